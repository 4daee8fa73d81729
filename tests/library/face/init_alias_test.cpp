// NBInit takes its alias as a name of the aliases file: a text that reads as a path is refused
// like an alias that does not exist, before anything is created.
#include "library/base/globals.h"
#include "norvbox.h"
#include "support/libfixture.h"

#include <QDir>
#include <QDirIterator>

namespace {

using namespace norv;
using InitAlias = test::LibraryFixture;

QStringList Entries(const QString& folder)
{
    QStringList out;
    for (QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
         it.hasNext();)
        out << it.next();
    out.sort();
    return out;
}

TEST_F(InitAlias, APathIsRefusedAsAMissingAliasBeforeAnythingIsCreated)
{
    // Relative paths would land beside the working folder: make it one of the test's own.
    const QString work = QDir(folder()).filePath("work");
    ASSERT_TRUE(QDir().mkpath(work));
    const QString savedCurrent = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(work));
    const QStringList before = Entries(folder());
    for (const QString& alias : {QString("../elsewhere"), QString("sub/dir"), QDir(folder()).filePath("abs"),
                                 QString(".."), QString("a..b"), QString("NOPE")}) {
        boxes_.clear();
        EXPECT_EQ(NBInit(0, 77, alias.toUtf8().constData(), 3), -3) << qPrintable(alias);
        EXPECT_EQ(boxes_.value(0), "NBInit : Base de données introuvable : " + alias);
        EXPECT_EQ(lib::gInitAllowed, 1);
        EXPECT_EQ(Entries(folder()), before) << qPrintable(alias);
    }
    QDir::setCurrent(savedCurrent);
    EXPECT_EQ(init(), -5); // the known alias still opens
}

} // namespace
