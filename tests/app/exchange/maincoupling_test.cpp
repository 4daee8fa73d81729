// The main window's doors to coupled programs: a patient file left by a practice program at the
// first showing, the remote control's button and indicator, the companion program's notice.
#include "appenv.h"

#include "app/core/define.h"
#include "app/core/terminate.h"
#include "app/core/theme.h"
#include "app/data/datamodule.h"
#include "app/dialogs/options.h"
#include "app/exchange/exchangeout.h"
#include "app/exports/linkedprograms.h"
#include "app/exchange/remotecontrol.h"
#include "app/pages/acquisition/acquisitioncommands.h"
#include "app/pages/acquisition/acquisitionpage.h"
#include "app/shell/norvmain.h"
#include "app/shell/startforms.h"
#include "support/testenv.h"

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocalServer>
#include <QToolButton>
#include <QtEndian>
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

using namespace norv::app;

namespace {

// Each test calls start() itself, after SetUp has made the database, because the settings differ
// from test to test and must be on disk before the windows are built.
struct MainCoupling : ::testing::Test {
    norv::test::AppEnv env;
    std::unique_ptr<TF_Data> data;
    std::unique_ptr<StartForms> forms;

    void SetUp() override { env.makeDatabase(); }
    // The windows go first, since they work on the data module, then the global pointer, then the
    // module. CompanionLink and the terminate state are globals too and would leak into the next
    // test.
    void TearDown() override
    {
        forms.reset();
        F_Data = nullptr;
        data.reset();
        CompanionLink = false;
        ClearTerminate();
    }
    // The text is appended after the [Main] entries, so further settings must open with their own
    // section header, as "[Ports]" does below.
    void start(const QByteArray& settings)
    {
        env.write("qoral.ini", "[Main]\nOneShot=0\n" + settings);
        env.initDefine();
        InitTheme();
        data = std::make_unique<TF_Data>();
        F_Data = data.get();
        forms = std::make_unique<StartForms>();
    }
};

TEST_F(MainCoupling, APatientFileLeftInThePrivateLinkFolderIsOpenedAtTheFirstShowing)
{
    start("");
    // Patient files pass through this folder: group and others may not write in it, and others may
    // not read it.
    EXPECT_EQ(QFileInfo(LinkPath).permissions() & (QFile::WriteGroup | QFile::WriteOther | QFile::ReadOther), 0);
    norv::test::writeFile(LinkPath + "EXCHANGE.TXT", "A\r\nBernard\r\nLéa\r\n03/04/1985\r\n2\r\n55\r\n165\r\n#\r\n");
    norv::test::showMainWindow();
    // The file is removed once taken in, so a later start does not import the same patient again.
    EXPECT_FALSE(QFileInfo::exists(LinkPath + "EXCHANGE.TXT"));
    // The surname is stored in capitals, the first name as it came.
    EXPECT_EQ(F_Data->tPat.asString("NOM"), "BERNARD");
    EXPECT_EQ(F_Data->tPat.asString("PRENOM"), "Léa");
}

TEST_F(MainCoupling, RemoteButtonAndIndicator)
{
    int master = -1, slave = -1;
    char name[256] = {};
    // A pseudo-terminal plays the serial port, and the [Ports] entry maps COM3 to its path. COM5
    // has no entry, which makes it the port that fails.
    ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    start("[Ports]\nCOM3=" + QByteArray(name) + "\n");
    TAcquisitionPage* acq = fmNorvMain->TS_Mesure;
    // click() does nothing on a disabled button, so the button is enabled by hand.
    acq->B_Remote->setEnabled(true);
    auto lit = [&] { return acq->shPortOpen->property("portOpen").toBool(); };

    // A port that does not open pops the button back up, with the reason.
    fmOptions->Port->setText("5");
    env.boxes.clear();
    acq->B_Remote->click();
    EXPECT_FALSE(acq->B_Remote->isChecked());
    EXPECT_FALSE(lit());
    ASSERT_EQ(env.boxes.size(), 1);
    EXPECT_TRUE(env.boxes[0].startsWith("TCOMPORT : cannot open COM5\r"));

    fmOptions->Port->setText("3");
    acq->B_Remote->click();
    EXPECT_TRUE(acq->B_Remote->isChecked());
    EXPECT_TRUE(lit());
    // The button is a toggle: the second click closes the port and puts the indicator out.
    acq->B_Remote->click();
    EXPECT_FALSE(lit());
    EXPECT_FALSE(fmNorvMain->TS_Mesure->Commands()->Remote->IsOpen());
    ::close(slave);
    ::close(master);
}

TEST_F(MainCoupling, TheCompanionGetsTheRecordAndTheMessage)
{
    start("");
    // A socket left behind by a run that crashed would make listen() fail, so it is removed first.
    QLocalServer::removeServer(OutsideWindowServer(kCompanionWindow));
    QLocalServer server;
    ASSERT_TRUE(server.listen(OutsideWindowServer(kCompanionWindow)));
    ASSERT_TRUE(F_Data->tPat.append() && F_Data->tPat.setValue("NOM", "PETIT") &&
                F_Data->tPat.setValue("SEXE", "M") && F_Data->tPat.post());

    // Without the companion coupling nothing is written.
    NotifyCompanion('A', F_Data->tPat);
    EXPECT_FALSE(QFileInfo::exists(LinkPath + "ExchangeOut.txt"));

    CompanionLink = true;
    NotifyCompanion('M', F_Data->tPat);
    const QByteArray out = norv::test::readFile(LinkPath + "ExchangeOut.txt");
    EXPECT_TRUE(out.startsWith("M\r\nPETIT\r\n"));
    EXPECT_TRUE(out.endsWith("#\r\n"));

    const QByteArray got = norv::test::receivedWindowMessage(server);
    // The message is 12 bytes, little-endian: the message number in the first four, then a zero.
    // The last four are not checked.
    ASSERT_EQ(got.size(), 12);
    EXPECT_EQ(qFromLittleEndian<std::uint32_t>(got.constData()), kMsgCoupling);
    EXPECT_EQ(qFromLittleEndian<std::int32_t>(got.constData() + 4), 0);
}

} // namespace
