// The program from start to exit on a real practice database, the library played by a fake: the
// database check, the library's start, the single instance, the close and the backup.
#include "appenv.h"

#include "app/core/define.h"
#include "app/core/messages.h"
#include "app/core/terminate.h"
#include "app/data/datamodule.h"
#include "app/dialogs/about.h"
#include "app/dialogs/loginpassword.h"
#include "app/exchange/selectpat.h"
#include "app/pages/patient/patientpage.h"
#include "app/shell/norvmain.h"
#include "app/shell/singleinstance.h"
#include "app/shell/startup.h"
#include "platform/db/database.h"
#include "platform/db/table.h"
#include "platform/ini/inifile.h"
#include "support/testenv.h"

#include <QDir>
#include <QFileInfo>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace norv::app;

namespace {
// A practice folder with its database and a fake library. A test writes qoral.ini, sets what the
// fake library answers, then calls run, as often as it likes: each call is a full start and exit
// on the same folder, so settings and counters carry over from one to the next.
struct Program : ::testing::Test {
    norv::test::AppEnv env;
    bool loopRan = false;
    // Taken as the loop begins; -1 means that the start window does not exist. Like the flag below
    // it is not reset by run, so it is only meaningful when loopRan is true.
    int progressInLoop = 0;
    bool allFormsInLoop = false;

    QString password = "pw"; // what the login at start is answered; empty cancels it
    int logins = 0;

    // The practice has its administrator, with the password "pw".
    void SetUp() override
    {
        env.makeDatabase();
        const QString folder = env.path("DATA");
        {
            // The inner block destroys the table before the connection under it is closed, and the
            // program then opens the database for itself.
            norv::db::Table users(folder, "Users");
            ASSERT_TRUE(users.open() && users.append() && users.setValue("NOM", "ADMIN") &&
                        users.setValue("PASS_WD", HashPassword("pw")) && users.post());
        }
        norv::db::closeConnection(folder);
    }
    // A failed start leaves the request to terminate set. It is global, so it would otherwise
    // reach the next test.
    void TearDown() override { ClearTerminate(); }

    // Starts the program; its loop closes the main window (the question answered as `env` says).
    int run(const std::function<void()>& inLoop = {})
    {
        // The settings are read before the answerer below exists, so a message about a missing
        // file goes to the environment's own answerer.
        env.initDefine();
        loopRan = false;
        logins = 0;
        // Boxes as the environment answers them; the login's password as the test says.
        norv::ui::ScopedAnswerer answerer(
            [&](const norv::ui::Box& box) {
                // The answer to a question is looked up when the box appears, so a test can change
                // it while the program is running.
                env.boxes << box.text;
                return box.buttons == norv::ui::Buttons::Ok ? int(norv::ui::Ok) : env.confirmAnswer;
            },
            [&](const QString&, const QString& prompt, QString& value) {
                // The name is typed in lower case although it is stored as ADMIN, so the login has
                // to accept either. Every other prompt counts as the password's; returning false
                // for an empty one is the cancel.
                if (prompt == "Utilisateur") {
                    value = "admin";
                    return true;
                }
                ++logins;
                value = password;
                return !password.isEmpty();
            });
        StartupOptions options;
        // The guard against a second instance is tied to this folder, the same one the instance
        // test uses for its own objects.
        options.instanceFolder = env.dir();
        // Stands in for the event loop. The 0 it returns does not prove that it ran, since a
        // refused or cancelled login also ends with 0; the tests look at loopRan for that.
        options.runLoop = [&] {
            loopRan = true;
            progressInLoop = F_About ? F_About->Progress() : -1;
            allFormsInLoop = fmSelectPat != nullptr && F_Data != nullptr;
            // The loop first lets the plate detection that follows the window's showing end.
            EXPECT_TRUE(norv::test::waitFor([] { return !fmNorvMain->PlateDetecting(); }));
            // A test that passes its own steps has to close the window itself.
            if (inLoop)
                inLoop();
            else
                fmNorvMain->close();
            return 0;
        };
        return RunProgram(options);
    }
    // Reads the file afresh at each call; -1 tells a missing counter from one that is 0.
    int saveIndex() { return norv::IniFile(env.path("qoral.ini")).readInteger("Options", "SaveIndex", -1); }
};
} // namespace

// Two of the results, -5 and -2, share one message. Each case is a complete start, and the forms'
// pointers must be null after each of them.
TEST_F(Program, DatabaseCheckFailureShowsItsMessageAndEnds)
{
    env.write("qoral.ini", "[Main]\nOneShot=0\n");
    const struct {
        int result;
        const char* text;
    } cases[] = {
        {-5, "Tables de la base de données absentes. Le logiciel ne peut être lancé."},
        {-2, "Tables de la base de données absentes. Le logiciel ne peut être lancé."},
        {-4, "Version des tables incompatible ! Veuillez faire la mise à jour de la base de données."},
        {-1, "Information BDE : alias ZRDATA introuvable !"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        env.library.checkResult = c.result;
        EXPECT_EQ(run(), kStartFailed);
        EXPECT_FALSE(loopRan);
        EXPECT_EQ(env.boxes, QStringList{QString::fromUtf8(c.text)});
        EXPECT_EQ(env.library.checkedAlias, "ZRDATA");
        EXPECT_TRUE(TerminateRequested());
        EXPECT_FALSE(DbVersionOk);
        EXPECT_EQ(F_Data, nullptr);
        EXPECT_EQ(fmNorvMain, nullptr);
    }
    // Checked once for all the cases: a start that stops at the database check has no library to
    // close.
    EXPECT_EQ(env.library.exits, 0);
}

TEST_F(Program, RunsThenClosesOnConfirmationAndSavesTheLibrarysSettings)
{
    env.write("qoral.ini", "[Main]\nLanguage=12\n[Options]\nSaveActive=0\n");
    env.library.lastUser = 7;
    // The closes are tried in the order of their obstacles: the question cancelled, a patient
    // being edited, the library refusing, and at last nothing in the way.
    run([&] {
        EXPECT_TRUE(fmNorvMain->isVisible());
        EXPECT_TRUE(AcqEnabled);
        env.confirmAnswer = norv::ui::Cancel;
        fmNorvMain->close();
        EXPECT_TRUE(fmNorvMain->isVisible());
        EXPECT_EQ(env.library.exits, 0);

        env.confirmAnswer = norv::ui::Ok;
        // The enabled button is all that the close needs to take the patient as being edited, so
        // no real edit is started.
        fmNorvMain->TS_Patient->B_Pat_OK->setEnabled(true); // a patient being edited
        fmNorvMain->close();
        EXPECT_TRUE(fmNorvMain->isVisible());
        EXPECT_EQ(env.boxes.last(), "Mode édition activé ... Vous devez valider ou annuler !");
        fmNorvMain->TS_Patient->B_Pat_OK->setEnabled(false);

        env.library.exitResult = -1; // the library refuses to close: the window stays
        fmNorvMain->close();
        EXPECT_TRUE(fmNorvMain->isVisible());
        env.library.exitResult = 1;
        fmNorvMain->close();
        EXPECT_FALSE(fmNorvMain->isVisible());
        EXPECT_TRUE(fmNorvMain->Context().Closing);
    });
    EXPECT_TRUE(loopRan);
    EXPECT_TRUE(allFormsInLoop);
    EXPECT_EQ(progressInLoop, 100);
    // One call refused with -1 and one accepted with 1. The cancelled close and the one during
    // editing stopped before the library was asked.
    EXPECT_EQ(env.library.exits, 2);
    // Saved by the accepted close only, not by the refused one.
    EXPECT_EQ(env.library.savedIni, 1);
    EXPECT_EQ(env.library.userGiven, 7);
    EXPECT_EQ(F_Data, nullptr);
    EXPECT_EQ(fmNorvMain, nullptr);
    EXPECT_EQ(saveIndex(), 0); // no backup folder: the counter starts again
}

// The database is there from SetUp, so it is the missing settings file alone that stops the start.
TEST_F(Program, FolderWithoutSettingsSaysHowToMakeOneAndFails)
{
    EXPECT_EQ(run(), kStartFailed);
    EXPECT_FALSE(loopRan);
    ASSERT_FALSE(env.boxes.isEmpty());
    EXPECT_TRUE(env.boxes[0].contains("norv99 --seed DOSSIER")) << qPrintable(env.boxes.join('|'));
}

// Unlike -1, which keeps the window open, -9 only adds a message: the close goes on and the
// settings are still saved.
TEST_F(Program, PlateThatDoesNotAnswerAtExitStillCloses)
{
    env.write("qoral.ini", "[Options]\nSaveActive=0\n");
    env.library.exitResult = -9;
    run();
    EXPECT_TRUE(env.boxes.contains("La plateforme ne répond pas. Enlever la batterie"));
    EXPECT_EQ(env.library.savedIni, 1);
}

// Only -5 is tolerated here, with acquisitions switched off; -3 ends the start. The second run
// follows a complete first one, so it also shows that nothing of that run is left over.
TEST_F(Program, LibraryStartResults)
{
    env.write("qoral.ini", "[Main]\nOneShot=0\n");
    env.library.initResult = -5; // no plate: the program runs without acquisitions
    run();
    EXPECT_TRUE(loopRan);
    EXPECT_FALSE(AcqEnabled);
    EXPECT_TRUE(env.boxes.contains("Plate forme podo non détectée. Veuillez redémarrer la plate-forme avant de relancer."));

    env.library.initResult = -3; // anything else ends it
    EXPECT_EQ(run(), kStartFailed);
    EXPECT_FALSE(loopRan);
    EXPECT_EQ(env.boxes, QStringList{"Erreur DLL NorvBox code : -3"});
    EXPECT_EQ(fmNorvMain, nullptr);
}

TEST_F(Program, SecondInstanceBringsTheFirstToTheFrontAndEnds)
{
    // Held until the end of the test, so it plays the running program for both runs below.
    SingleInstance first(env.dir());
    ASSERT_TRUE(first.Acquire());
    int activations = 0;
    QObject::connect(&first, &SingleInstance::activateRequested, [&] { ++activations; });
    {
        SingleInstance second(env.dir());
        EXPECT_FALSE(second.Acquire());
        EXPECT_TRUE(second.ActivateRunning());
    }
    // The request arrives through the event loop, so the count has to be waited for.
    EXPECT_TRUE(norv::test::waitFor([&] { return activations == 1; }));

    env.write("qoral.ini", "[Main]\nOneShot=1\n");
    // Gives the log a known content, so that a second instance emptying it would show.
    env.write("_appli.log", "first instance\r\n");
    // Finding another instance is a normal end, so the result is 0 and not kStartFailed.
    EXPECT_EQ(run(), 0);
    EXPECT_FALSE(loopRan);
    EXPECT_TRUE(env.boxes.isEmpty()); // ends without a word
    EXPECT_TRUE(norv::test::waitFor([&] { return activations == 2; }));
    EXPECT_EQ(norv::test::readFile(env.path("_appli.log")), "first instance\r\n"); // its log untouched

    // The first instance still holds the guard; OneShot=0 is what lets this run go ahead.
    env.write("qoral.ini", "[Main]\nOneShot=0\n[Options]\nSaveActive=0\n");
    run();
    EXPECT_TRUE(loopRan); // without the guard two instances run
    EXPECT_EQ(norv::test::readFile(env.path("_appli.log")), "fin\r\n"); // a run starts its own log
}

// The alias names a folder other than the program's "DATA": that folder is the one backed up.
TEST_F(Program, BackupEverySecondExitAndAFailedOneStaysDue)
{
    const QString save = env.path("save");
    ASSERT_TRUE(QDir().mkpath(save));
    env.makeDatabase("PRACTICE");
    ASSERT_TRUE(norv::db::Aliases(env.dir()).add("ZRDATA", env.path("PRACTICE")));
    {
        // This patient is added to the folder behind the alias only, so finding the name in the
        // copy proves which database was saved.
        norv::db::Table pat(env.path("PRACTICE"), "Patient");
        ASSERT_TRUE(pat.open() && pat.append());
        pat.setValue("NOM", "MARTIN");
        ASSERT_TRUE(pat.post());
    }
    norv::db::closeConnection(env.path("PRACTICE"));
    norv::test::writeFile(env.path("PRACTICE/Documents/lettre.txt"), "Cher confrère");
    // The counter starts due, 1 against a frequency of 1. The four runs then take it from 1 to 0
    // with a copy, from 0 to 1 without one, leave it at 1 when the copy fails, and bring it back
    // to 0 with a copy.
    env.write("qoral.ini", QString("[Main]\nCreateAlias=0\n[Options]\nSaveActive=1\nSaveFreq=1\nSaveIndex=1\nSaveDir=%1\n")
                               .arg(save)
                               .toUtf8());
    const QString copy = save + "/norv.sqlite";

    run();
    ASSERT_TRUE(QFileInfo(copy).isFile());
    EXPECT_EQ(norv::test::readFile(save + "/Documents/lettre.txt"), "Cher confrère");
    {
        norv::db::Table saved(save, "Patient");
        ASSERT_TRUE(saved.open());
        EXPECT_EQ(saved.asString("NOM"), "MARTIN");
    }
    // The connection is closed before the copy is removed below, because some platforms refuse to
    // delete a file that is open.
    norv::db::closeConnection(save);
    EXPECT_EQ(saveIndex(), 0);

    // With the first copy gone, a file found after the next run could only come from that run.
    ASSERT_TRUE(QFile::remove(copy));
    run();
    EXPECT_FALSE(QFileInfo::exists(copy)); // the second exit makes none
    EXPECT_EQ(saveIndex(), 1);

    // Writing a file below the copy's path makes a folder of that name, and one that is not empty,
    // so the database file cannot take its place.
    norv::test::writeFile(copy + "/blocker", "x"); // the copy cannot be put in place
    run();
    EXPECT_TRUE(env.boxes.last().startsWith("Echec... ")) << qPrintable(env.boxes.join('|'));
    EXPECT_EQ(saveIndex(), 1); // still due

    // Once the obstacle is gone the next exit makes the copy at once, because the counter was left
    // at 1.
    ASSERT_TRUE(QDir(copy).removeRecursively());
    run();
    EXPECT_TRUE(QFileInfo(copy).isFile());
    EXPECT_EQ(saveIndex(), 0);
}

TEST_F(Program, ARefusedPasswordShowsNothingButItsRefusalAndStopsWhatWasStartedMeanwhile)
{
    env.write("qoral.ini", "[Main]\nLanguage=12\n[Options]\nSaveActive=0\n");
    password = "not the password";
    // A refusal ends with 0, as a cancel does, and not with the result of a failed start.
    EXPECT_EQ(run(), 0);
    EXPECT_FALSE(loopRan);
    EXPECT_EQ(fmNorvMain, nullptr);
    ASSERT_FALSE(env.boxes.isEmpty());
    EXPECT_EQ(env.boxes.first(), Msg(64955)) << "the refusal says what it always said";
    // The forms built while the first check ran started the library; none of them is left.
    EXPECT_NE(env.library.initFlags, -1);
    EXPECT_EQ(env.library.exits, 1);
    EXPECT_EQ(fmSelectPat, nullptr);
}

TEST_F(Program, TheLoginAtStartGuardsTheWindowAndACancelEndsQuietly)
{
    env.write("qoral.ini", "[Main]\nLanguage=12\n[Options]\nSaveActive=0\n");
    // An empty password makes the answerer in run cancel the prompt. Unlike a wrong password, this
    // leaves the library untouched.
    password.clear();
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(logins, 1);
    EXPECT_FALSE(loopRan);
    EXPECT_EQ(fmNorvMain, nullptr);
    EXPECT_EQ(env.library.initFlags, -1); // the library was never started

    password = "pw";
    EXPECT_EQ(run(), 0);
    // The count is reset at each run, so this is one prompt for the second start and not a total.
    EXPECT_EQ(logins, 1);
    EXPECT_TRUE(loopRan);
}
