/*
 * Gives each library test a temporary program folder with a practice database, the alias ZRDATA
 * pointing to it and a default settings file. Message boxes go to an answerer that records their
 * text and returns boxAnswer_, so no test waits for a user. Tests may rewrite the settings or add
 * plates before they call init, and teardown closes whatever was left open.
 */
#include "libfixture.h"

#include "app/data/newdatabase.h"
#include "library/base/globals.h"
#include "library/face/lifecycle.h"
#include "library/face/norvbox.h"
#include "platform/db/database.h"
#include "platform/db/table.h"
#include "platform/os/paths.h"
#include "support/testenv.h"

namespace norv::test {

void LibraryFixture::SetUp()
{
    ASSERT_TRUE(dir_.isValid());
    qputenv("NORV_HOME", dir_.path().toUtf8());
    lib::SetProgramFolder(dir_.path());
    answerer_ = std::make_unique<ui::ScopedAnswerer>([this](const ui::Box& b) {
        boxes_ << b.text;
        return boxAnswer_;
    });
    QString error;
    ASSERT_TRUE(app::CreatePracticeDatabase(dataFolder(), &error)) << qPrintable(error);
    ASSERT_TRUE(db::Aliases().add("ZRDATA", dataFolder()));
    writeSettings("[PLATE]\nInterface=USB\nNAME=BXEN15\n");
}

void LibraryFixture::TearDown()
{
    // A library still initialised is cancelled and exited before its database connection is
    // closed. The answerer goes last, so boxes raised during the exit are still answered.
    if (!lib::gInitAllowed) {
        lib::gCancel = 1;
        NBExit();
    }
    db::closeConnection(dataFolder());
    answerer_.reset();
}

void LibraryFixture::writeSettings(const QByteArray& text) { writeFile(os::join(folder(), "NORVBOX.INI"), text); }

void LibraryFixture::addPlate(int id, const QString& name, int nbX, int nbY, double dimX, double dimY)
{
    db::Table t(dataFolder(), "Plates");
    ASSERT_TRUE(t.open());
    ASSERT_TRUE(t.append());
    t.setValue("ID_Pla", id);
    t.setValue("Name", name);
    t.setValue("ValMax", 255);
    t.setValue("NbCapX", nbX);
    t.setValue("NbCapY", nbY);
    t.setValue("DimCapX", dimX);
    t.setValue("DimCapY", dimY);
    ASSERT_TRUE(t.post()) << qPrintable(t.lastError());
}

QString LibraryFixture::folder() const { return dir_.path(); }
QString LibraryFixture::dataFolder() const { return os::join(dir_.path(), "DATA"); }
QString LibraryFixture::log() const { return QString::fromUtf8(readFile(os::join(folder(), "_norvbox.log"))); }
int LibraryFixture::init(int options) { return NBInit(0, 77, "ZRDATA", options); }

} // namespace norv::test
