/*
 * Starts and ends the library through NBInit and NBExit and checks what each leaves behind: the
 * return code, the global objects, the open tables and the log. A start fills gMain and sets
 * gInitAllowed to 0, and another start is refused until NBExit has undone it, so tests that start
 * several times exit in between. NBCheckDBVersion needs no start; its tests alter the Version
 * table of the practice database with plain SQL and then call it by alias. The last test unloads
 * and reloads the library to compare the log before and after.
 */
#include "library/engine/recording/acqui.h"
#include "library/base/datamodule.h"
#include "library/base/globals.h"
#include "library/forms/libforms.h"
#include "library/base/liblog.h"
#include "library/face/lifecycle.h"
#include "library/face/norvbox.h"
#include "platform/db/database.h"
#include "platform/db/table.h"
#include "platform/os/paths.h"
#include "support/libfixture.h"
#include "support/testenv.h"
#include "library/engine/draw/viewstate.h"
#include "library/engine/mesure/mesureform.h"

#include <QLocale>
#include <QSqlQuery>

using namespace norv;
using norv::test::LibraryFixture;

using LifeCycle = LibraryFixture;

TEST_F(LifeCycle, InitTwiceRefusedAndWorksAgainAfterExit)
{
    // No plate electronics answer here: the library is usable without its plate.
    EXPECT_EQ(init(), -5);
    EXPECT_EQ(lib::gHostWnd, 77);
    // The -5 reports only the silent plate. The library is running, so the next start gets -2 and
    // NBExit still has something to close.
    EXPECT_EQ(lib::gInitAllowed, 0);
    EXPECT_EQ(init(), -2);
    EXPECT_EQ(NBExit(), 1);
    EXPECT_EQ(lib::gMain, nullptr);
    EXPECT_EQ(init(), -5);
    EXPECT_TRUE(lib::gMain->TAcq.isOpen());
    EXPECT_EQ(NBExit(), 1);
    // The local variable hides the method of the same name from its own initialiser on, hence
    // this->. Three starts were tried up to here but only two end lines are expected, as the
    // refused one does not get that far.
    const QString log = this->log();
    EXPECT_TRUE(log.startsWith("Norvbox V8.4.4\n"));
    EXPECT_EQ(log.count("NBInit --- end"), 2);
    EXPECT_TRUE(log.contains("Create Main\n"));
    EXPECT_TRUE(log.contains("NBExit - end function\n"));
}

TEST_F(LifeCycle, InitSetsTheAliasFolderFromTheAlias)
{
    // Cleared first, so that the path found afterwards can only come from the start.
    lib::gAliasPath.clear();
    init();
    EXPECT_EQ(lib::gAliasPath, dataFolder());
}

TEST_F(LifeCycle, OptionBitsChooseTheObjects)
{
    // options 0: coupled mode, the step table emptied, the measuring tool, no parameter dialogs
    {
        // Gives the start a row to remove. The block closes this table object before the library
        // opens the same table.
        db::Table step(dataFolder(), "TmpStep");
        ASSERT_TRUE(step.open());
        ASSERT_TRUE(step.append());
        step.setValue("NbImages", 3);
        ASSERT_TRUE(step.post());
    }
    init(0);
    EXPECT_EQ(lib::gParamDyn, nullptr);
    EXPECT_EQ(lib::gParamPos, nullptr);
    EXPECT_NE(lib::gAcqCouplage, nullptr);
    EXPECT_NE(engine::gToolMes, nullptr);
    EXPECT_TRUE(lib::gMain->tTmpStep.isOpen());
    EXPECT_TRUE(lib::gMain->tTmpStep.isEmpty());
    EXPECT_EQ(engine::gAcqui->Slots, 4);
    // Two streams for each of the 4 slots.
    EXPECT_EQ(engine::gAcqui->SlotStreamCount(), 8);
    EXPECT_EQ(lib::gReadingsEnabled, 100);
    NBExit();

    // a plate that needs the platform on its COM port (radio boards carry their own load cells)
    writeSettings("[PLATE]\nInterface=USB\nNAME=VHM48SNX\n");
    // bits 0 and 2: dynamic dialog, posturology mode, no step table and no measuring tool; the
    // platform does not answer, so bit 2 gives -6
    EXPECT_EQ(init(1 | 4), -6);
    EXPECT_NE(lib::gParamDyn, nullptr);
    EXPECT_NE(lib::gAcqPosturo, nullptr);
    EXPECT_EQ(engine::gToolMes, nullptr);
    EXPECT_FALSE(lib::gMain->tTmpStep.isOpen());
    EXPECT_EQ(engine::gAcqui->Slots, 8);
    EXPECT_NE(ViewOf(*engine::gAcqui).FootPicture[0], nullptr);
    NBExit();
    // NBExit drops the pictures but leaves gAcqui itself, which is still read here.
    EXPECT_EQ(ViewOf(*engine::gAcqui).FootPicture[0], nullptr);

    // bit 10 alone: the platform is initialised and its silence wins over the plate's
    EXPECT_EQ(init(1024), -6);
}

TEST_F(LifeCycle, SpecialAliasesOpenNoPosturologyTable)
{
    // Both aliases point at the same folder as ZRDATA, so any difference below comes from the
    // alias name alone.
    ASSERT_TRUE(db::Aliases().add("KESTRAMI", dataFolder()));
    ASSERT_TRUE(db::Aliases().add("TANDRILOKE", dataFolder()));
    for (const char* alias : {"KESTRAMI", "TANDRILOKE", "ZRDATA"}) {
        NBInit(0, 1, alias, 0);
        const bool ordinary = QString(alias) == "ZRDATA";
        EXPECT_EQ(lib::gMain->TPosturo.isOpen(), ordinary) << alias;
        EXPECT_EQ(engine::gAcqui->SlotStreamCount() == 0, !ordinary) << alias;
        // Without this exit the next alias would be refused with -2 and the checks would see the
        // objects of the previous one.
        NBExit();
    }
}

TEST_F(LifeCycle, MissingTableStopsInitWithMinusThreeAndClosesAgain)
{
    QSqlQuery(db::connectionForFolder(dataFolder())).exec("DROP TABLE RefValue");
    // Unlike -5 and -6, this code leaves nothing running: gMain is gone and a new start is allowed
    // without NBExit.
    EXPECT_EQ(init(), -3);
    ASSERT_FALSE(boxes_.isEmpty());
    EXPECT_TRUE(boxes_.last().startsWith("NBInit : "));
    EXPECT_TRUE(log().contains("Error code -3"));
    EXPECT_EQ(lib::gInitAllowed, 1);
    EXPECT_EQ(lib::gMain, nullptr);
}

TEST_F(LifeCycle, ExitDuringAnAcquisitionChangesNothing)
{
    init();
    // A gCancel of 0 stands for a running acquisition. It has to go back to 1 before the library
    // can be closed.
    lib::gCancel = 0;
    EXPECT_EQ(NBExit(), -1);
    EXPECT_NE(lib::gMain, nullptr);
    EXPECT_NE(lib::gProgress, nullptr);
    EXPECT_EQ(init(), -2);
    lib::gCancel = 1;
    EXPECT_EQ(NBExit(), 1);
}

TEST_F(LifeCycle, VersionFollowsTheUserLocale)
{
    char text[16];
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    NBGetVersion(text, sizeof text);
    EXPECT_STREQ(text, "8,44");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    NBGetVersion(text, sizeof text);
    EXPECT_STREQ(text, "8.44");
    // Room for two characters and the terminating zero, so the text is cut, not refused.
    char small[3];
    NBGetVersion(small, sizeof small);
    EXPECT_STREQ(small, "8.");
    EXPECT_EQ(NBTranslate(0), 1);
}

namespace {
void setVersion(const QString& folder, double v)
{
    QSqlQuery q(db::connectionForFolder(folder));
    q.prepare("UPDATE Version SET Version = ? WHERE Cle = 'Data'");
    q.addBindValue(v);
    ASSERT_TRUE(q.exec());
}
} // namespace

TEST_F(LifeCycle, DatabaseVersionRoundsHalvesToEven)
{
    // The version is compared as tenths with the 33 asked for. 3.25 gives 32.5, which rounds to
    // the even 32 and is too old, where rounding up would let it pass; 3.35 gives 33.5, rounds to
    // 34 and passes, since a newer database is accepted.
    const struct {
        double version;
        int expected;
    } cases[] = {{3.24, -4}, {3.25, -4}, {3.26, 1}, {3.3, 1}, {3.35, 1}, {2.0, -4}};
    for (const auto& c : cases) {
        setVersion(dataFolder(), c.version);
        EXPECT_EQ(NBCheckDBVersion("ZRDATA", 0, 33), c.expected) << c.version;
    }
}

TEST_F(LifeCycle, DatabaseCheckFailures)
{
    EXPECT_EQ(NBCheckDBVersion("ZRDATA", 0, 33), 1);
    EXPECT_EQ(lib::gAliasPath, dataFolder());
    EXPECT_EQ(NBCheckDBVersion("NOPE", 0, 33), -1);

    QSqlDatabase d = db::connectionForFolder(dataFolder());
    QSqlQuery q(d);
    // a listed table that is missing; its name is read as a value, never spliced into SQL
    ASSERT_TRUE(q.exec("INSERT INTO Version (Cle, NomTable) VALUES ('x', 'Gone''; DROP TABLE Data; --')"));
    // The doubled quote in the SQL above is one apostrophe in the stored name. No table has that
    // name, so the walk over the listed tables ends with -5.
    EXPECT_EQ(NBCheckDBVersion("ZRDATA", 0, 33), -5);
    EXPECT_TRUE(db::tableExists(d, "Data"));
    // the special alias skips the table walk
    ASSERT_TRUE(db::Aliases().add("KESTRAMI", dataFolder()));
    // The row naming the missing table is still there, and ZRDATA would get -5 on this same
    // folder.
    EXPECT_EQ(NBCheckDBVersion("KESTRAMI", 0, 33), 1);

    // The damage adds up from here. The missing table is still listed, yet the answer is -3, so
    // the version row is looked for before the tables are walked; the Version table itself goes
    // last because the other cases need it.
    ASSERT_TRUE(q.exec("DELETE FROM Version WHERE Cle = 'Data'"));
    EXPECT_EQ(NBCheckDBVersion("ZRDATA", 0, 33), -3);
    ASSERT_TRUE(q.exec("DROP TABLE Version"));
    EXPECT_EQ(NBCheckDBVersion("ZRDATA", 0, 33), -2);
}

TEST_F(LifeCycle, CreatedAliasPointsAtTheDataFolderOfTheProgram)
{
    ASSERT_TRUE(db::Aliases().add("OTHER", "/somewhere/else"));
    // The 1 has the alias set anew: OTHER exists but points elsewhere, and its path is replaced.
    EXPECT_EQ(NBCheckDBVersion("OTHER", 1, 33), 1); // the DATA folder holds the fixture's database
    EXPECT_EQ(db::Aliases().path("OTHER"), dataFolder());
    EXPECT_EQ(lib::gAliasPath, dataFolder());
    QTemporaryDir empty;
    qputenv("NORV_HOME", empty.path().toUtf8());
    lib::SetProgramFolder(empty.path());
    EXPECT_EQ(NBCheckDBVersion("OTHER", 1, 33), -2); // no database there yet
}

TEST_F(LifeCycle, EveryUnitSaysInTheLogThatItEndsWhenTheLibraryUnloads)
{
    lib::LibraryUnload();
    // Read between unload and load, so that the comparison further down can show that loading adds
    // nothing.
    const QString ended = log();
    lib::LibraryLoad();
    for (const char* line : {"00- finalization - PostComp", "01- finalization - Acquis", "03- finalization - Typedef",
                             "04- finalization - Main", "05- finalization - TH_Posturo", "06- finalization - TH_Couplage",
                             "07- finalization - Progress", "09 - finalization - ResPost", "11- finalization - Color",
                             "12- finalization - ToolMes", "13- finalization - Result", "14- finalization - Util",
                             "17- finalization - RealList", "xx- finalization - Postcomm", "finalization - Plate"})
        EXPECT_TRUE(ended.contains(QString::fromLatin1(line) + "\n")) << line;
    // Nothing is written at load: the log is made anew at its first line, the sampling threads'
    // units saying first that they start.
    EXPECT_EQ(log(), ended);
    // This first line after the load replaces the old log, which is why the finalization lines are
    // gone below.
    lib::LogLine("first");
    EXPECT_TRUE(log().contains("initialization - TH_Couplage\ninitialization - TH_Posturo\nfirst\n"));
    EXPECT_FALSE(log().contains("finalization"));
}
