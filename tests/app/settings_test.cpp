// The program's settings read once at start, from settings files as a practice has them.
#include "appenv.h"

#include "app/core/applog.h"
#include "app/core/agendasettings.h"
#include "app/core/define.h"
#include "app/exchange/linkexports.h"
#include "app/pages/agenda/param.h"
#include "platform/ini/inifile.h"
#include "support/testenv.h"

#include <QDir>
#include <QFileInfo>
#include <QSpinBox>
#include <gtest/gtest.h>

using namespace norv::app;
using norv::test::AppEnv;

// With no file the values differ from those of a file that leaves the keys out: CreateAlias,
// OneShot and Expert are false here and true in the next test.
TEST(Settings, NoFileGivesTheDefaultsAfterOneMessage)
{
    AppEnv env;
    env.initDefine();
    // An ASSERT, because the lines below index the first box.
    ASSERT_EQ(env.boxes.size(), 1);
    EXPECT_TRUE(env.boxes[0].startsWith("Fichier de configuration absent qoral.ini\n")) << qPrintable(env.boxes[0]);
    EXPECT_TRUE(env.boxes[0].contains("norv99 --seed DOSSIER"));
    EXPECT_EQ(IniName, "qoral.ini");
    EXPECT_EQ(AliasName, "ZRDATA");
    EXPECT_EQ(Language, 12);
    EXPECT_EQ(AgeAdulte, 14);
    EXPECT_FALSE(CreateAlias);
    EXPECT_FALSE(OneShot);
    EXPECT_FALSE(Expert);
    EXPECT_FALSE(BackupDue);
    // Language is 12 here too, yet no login is required. A file that says Language=12 does require
    // one, as the login test shows.
    EXPECT_FALSE(LoginRequired);
    EXPECT_EQ(HintHidePause, 0);
    EXPECT_TRUE(env.library.phases.isEmpty()); // nothing read, nothing passed on
    // The log is left to the start-up; the link folder falls back under the program's data folder.
    EXPECT_FALSE(QFileInfo::exists(LogPath()));
    EXPECT_EQ(LinkPath, env.dir() + "DATA/link/");
    EXPECT_TRUE(QFileInfo(LinkPath).isDir());
}

// The file holds a few keys only, so each expectation is either a value read from it or the
// default of a key it lacks.
TEST(Settings, AFileGivesItsValuesAndTheOthersTheirDefaults)
{
    AppEnv env;
    // The name is in capitals and the file is still found.
    env.write("QORAL.INI", "[Main]\nTempsEtiquette=3\n[Options]\nPhase1=25\nLink=1\n[zrLink]\nLinkPath=/srv/link\n");
    env.initDefine();
    EXPECT_TRUE(env.boxes.isEmpty());
    EXPECT_TRUE(CreateAlias);
    EXPECT_TRUE(OneShot);
    EXPECT_TRUE(Expert);
    EXPECT_TRUE(BackupDue); // SaveIndex 1 >= SaveFreq 1
    // The key counts in thousands of the variable's unit: 3 * 1000 = 3000.
    EXPECT_EQ(HintHidePause, 3000);
    // Only the first phase is given. The other two, 60 and 20, are defaults, and the library
    // receives the whole list.
    EXPECT_EQ(env.library.phases, (QList<int>{25, 60, 20}));
    EXPECT_EQ(LinkFlags, 4);
    // The path is written without a closing slash and comes back with one, so a file name can be
    // appended to it directly.
    EXPECT_EQ(LinkPath, "/srv/link/");
    // This folder does not follow LinkPath: without a key of its own it stays under the program's
    // folder.
    EXPECT_EQ(ExtDir, env.dir() + "link/");
    EXPECT_TRUE(QFileInfo(ExtDir).isDir());
    EXPECT_EQ(WifiSleepTime, 0); // no library settings file: not read
}

// The file contains nothing but a language, so the alias follows from which file is found, not
// from a key in it.
TEST(Settings, TheMakersOtherSettingsFileChoosesTheOtherAlias)
{
    AppEnv env;
    env.write("kavtor.ini", "[Main]\nLanguage=7\n");
    env.initDefine();
    EXPECT_EQ(IniName, "kavtor.ini");
    EXPECT_EQ(AliasName, "NORVPEL");
    EXPECT_EQ(Language, 7);
}

// Language 12 requires the login even with ShowLog=0. With language 7 it depends on ShowLog, and a
// missing key counts as no.
TEST(Settings, FrenchAlwaysAsksForTheLogin)
{
    const struct {
        const char* text;
        bool login;
    } cases[] = {
        {"[Main]\nLanguage=12\nShowLog=0\n", true},
        {"[Main]\nLanguage=7\n", false},
        {"[Main]\nLanguage=7\nShowLog=1\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A new environment for each case, so that the settings file of the case before plays no
        // part.
        AppEnv env;
        env.write("qoral.ini", c.text);
        env.initDefine();
        EXPECT_EQ(LoginRequired, c.login);
    }
}

// A backup is due when SaveIndex has reached SaveFreq and SaveActive is not 0: 0 is below 1, so
// not due; 5 would be enough but the backup is switched off; 2 reaches 2, so due.
TEST(Settings, BackupDueFromTheCounter)
{
    const struct {
        const char* options;
        bool due;
    } cases[] = {
        {"SaveIndex=0\nSaveFreq=1\n", false},
        {"SaveIndex=5\nSaveActive=0\n", false},
        {"SaveIndex=2\nSaveFreq=2\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        AppEnv env;
        env.write("qoral.ini", QByteArray("[Options]\n") + c.options);
        env.initDefine();
        EXPECT_EQ(BackupDue, c.due);
    }
}

// Of the values tried only jpg is accepted, in either case, and the extension keeps the case it
// was written in. Png and a missing key both fall back to .bmp.
TEST(Settings, ImageFormat)
{
    const struct {
        const char* value;
        const char* ext;
    } cases[] = {{"jpg", ".jpg"}, {"JPG", ".JPG"}, {"png", ".bmp"}, {"bmp", ".bmp"}, {nullptr, ".bmp"}};
    for (const auto& c : cases) {
        // The trace names the extension because the last case has no value to name.
        SCOPED_TRACE(c.ext);
        AppEnv env;
        env.write("qoral.ini", c.value ? QByteArray("[External]\nimg_format=") + c.value + "\n" : QByteArray("[Main]\n"));
        env.initDefine();
        EXPECT_EQ(ImgExt, c.ext);
    }
}

// Values below 1 are raised to 1, so 0 and -4 both give 1, while 7 is kept. When the library's
// file exists but lacks the key the result is 10; without that file it stays 0, as an earlier test
// checks.
TEST(Settings, WifiSleepTimeIsAtLeastOneMinute)
{
    const struct {
        const char* library;
        int minutes;
    } cases[] = {{"[wifi]\nsleep_time=0\n", 1}, {"[wifi]\nsleep_time=-4\n", 1}, {"[wifi]\nsleep_time=7\n", 7},
                 {"[plate]\ninterface=WiFi\n", 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.library);
        AppEnv env;
        env.write("qoral.ini", "[Main]\n");
        env.write("NORVBOX.INI", c.library);
        env.initDefine();
        EXPECT_EQ(WifiSleepTime, c.minutes);
        EXPECT_EQ(WifiServerName, "plate_svr_1");
        // The expected value is taken from the case's own text: true for the last case, which
        // names the interface, and false for the three others.
        EXPECT_EQ(WifiInterface, QByteArray(c.library).contains("WiFi"));
    }
}

TEST(Settings, LogKeepsLinesOnlyWhileItExists)
{
    AppEnv env;
    env.write("qoral.ini", "[Main]\n");
    env.write("_appli.log", "old run\r\n");
    env.initDefine();
    EXPECT_EQ(norv::test::readFile(LogPath()), QByteArray("old run\r\n")); // the start-up empties it
    // Resetting leaves an existing but empty file, which is what lets the two lines below be
    // written. The old run's line must be gone from the result.
    ResetLog();
    WriteLog("un");
    WriteLog("deux");
    EXPECT_EQ(norv::test::readFile(LogPath()), QByteArray("un\r\ndeux\r\n"));
    QFile::remove(LogPath());
    // Writing must not create the file again: once it has been removed, the line is dropped.
    WriteLog("trois");
    EXPECT_FALSE(QFileInfo::exists(LogPath()));
}

// A seeded folder names its file qoral.INI: every reader and writer finds that one file.
TEST(Settings, OneFileWhateverItsCaseForTheAgendaAndTheStabilogram)
{
    AppEnv env;
    env.write("qoral.INI", "[Agenda]\ndebutj=07:30\nfinj=20:00\nexamCourt=20\n"
                           "[Gostavel]\nExePath=Stab/run\nImportPath=Stab/In\n");
    env.initDefine();
    ReloadAgendaSettings();
    EXPECT_EQ(AgendaSettings().DebutJ, "07:30");
    EXPECT_EQ(AgendaSettings().FinJ, "20:00");
    EXPECT_EQ(AgendaSettings().ExamCourt, 20);
    // Both paths are relative in the file and come back resolved against the program's folder.
    const TKelvaro k = ReadKelvaroPaths();
    EXPECT_EQ(k.exePath, env.path("Stab/run"));
    EXPECT_EQ(k.importPath, env.path("Stab/In"));

    TfmParam param;
    param.SetSettings(nullptr, {});
    // The driver plays the operator while ShowModal runs. It is static, so it is cleared after
    // use; otherwise it would also act on a dialog opened by a later test.
    TfmParam::Driver = [](TfmParam& p) {
        p.longD->setValue(90);
        p.nOkClick();
    };
    EXPECT_EQ(param.ShowModal(), 1);
    TfmParam::Driver = nullptr;
    // A QDir name filter ignores case unless told otherwise, so this lists every spelling of the
    // name. A single entry shows that the dialog wrote into the existing file instead of adding
    // qoral.ini beside it.
    EXPECT_EQ(QDir(env.dir()).entryList({"qoral.ini"}, QDir::Files), QStringList{"qoral.INI"});
    // The settings are held in memory, so they are read again to see what the dialog wrote. The
    // start of the day, left alone in the dialog, must survive the save.
    ReloadAgendaSettings();
    EXPECT_EQ(AgendaSettings().ExamLong, 90);
    EXPECT_EQ(AgendaSettings().DebutJ, "07:30");
}

// A folder where an older version left a second file under the exact name: its values, the later
// ones, join the practice's file, and that one file stays.
TEST(Settings, ASecondCopyUnderAnotherCaseIsFoldedIntoTheFirst)
{
    AppEnv env;
    env.write("qoral.INI", "; the practice's\n[Main]\nTempsEtiquette=3\n[Agenda]\ndebutj=09:00\nfinj=18:00\n");
    env.write("qoral.ini", "[Agenda]\ndebutj=07:30\n");
    env.initDefine();
    EXPECT_EQ(QDir(env.dir()).entryList({"qoral.ini"}, QDir::Files), QStringList{"qoral.INI"});
    EXPECT_EQ(HintHidePause, 3000);
    const norv::IniFile ini(SettingsPath());
    // Both files give debutj and the second one wins, 07:30 over 09:00. Only the first gives finj,
    // so its 18:00 must outlive the merge.
    EXPECT_EQ(ini.readString("Agenda", "debutj"), "07:30");
    EXPECT_EQ(ini.readString("Agenda", "finj"), "18:00");
}
