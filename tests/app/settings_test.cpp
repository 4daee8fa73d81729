// The program's settings read once at start, from settings files as a practice has them.
#include "appenv.h"

#include "app/core/applog.h"
#include "app/core/define.h"
#include "support/testenv.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace norv::app;
using norv::test::AppEnv;

TEST(Settings, NoFileGivesTheDefaultsAfterOneMessage)
{
    AppEnv env;
    env.initDefine();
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
    EXPECT_FALSE(LoginRequired);
    EXPECT_EQ(HintHidePause, 0);
    EXPECT_TRUE(env.library.phases.isEmpty()); // nothing read, nothing passed on
    // The log is left to the start-up; the link folder falls back under the program's data folder.
    EXPECT_FALSE(QFileInfo::exists(LogPath()));
    EXPECT_EQ(LinkPath, env.dir() + "DATA/link/");
    EXPECT_TRUE(QFileInfo(LinkPath).isDir());
}

TEST(Settings, AFileGivesItsValuesAndTheOthersTheirDefaults)
{
    AppEnv env;
    env.write("QORAL.INI", "[Main]\nTempsEtiquette=3\n[Options]\nPhase1=25\nLink=1\n[zrLink]\nLinkPath=/srv/link\n");
    env.initDefine();
    EXPECT_TRUE(env.boxes.isEmpty());
    EXPECT_TRUE(CreateAlias);
    EXPECT_TRUE(OneShot);
    EXPECT_TRUE(Expert);
    EXPECT_TRUE(BackupDue); // SaveIndex 1 >= SaveFreq 1
    EXPECT_EQ(HintHidePause, 3000);
    EXPECT_EQ(env.library.phases, (QList<int>{25, 60, 20}));
    EXPECT_EQ(LinkFlags, 4);
    EXPECT_EQ(LinkPath, "/srv/link/");
    EXPECT_EQ(ExtDir, env.dir() + "link/");
    EXPECT_TRUE(QFileInfo(ExtDir).isDir());
    EXPECT_EQ(WifiSleepTime, 0); // no library settings file: not read
}

TEST(Settings, TheMakersOtherSettingsFileChoosesTheOtherAlias)
{
    AppEnv env;
    env.write("kavtor.ini", "[Main]\nLanguage=7\n");
    env.initDefine();
    EXPECT_EQ(IniName, "kavtor.ini");
    EXPECT_EQ(AliasName, "NORVPEL");
    EXPECT_EQ(Language, 7);
}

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
        AppEnv env;
        env.write("qoral.ini", c.text);
        env.initDefine();
        EXPECT_EQ(LoginRequired, c.login);
    }
}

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

TEST(Settings, ImageFormat)
{
    const struct {
        const char* value;
        const char* ext;
    } cases[] = {{"jpg", ".jpg"}, {"JPG", ".JPG"}, {"png", ".bmp"}, {"bmp", ".bmp"}, {nullptr, ".bmp"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ext);
        AppEnv env;
        env.write("qoral.ini", c.value ? QByteArray("[External]\nimg_format=") + c.value + "\n" : QByteArray("[Main]\n"));
        env.initDefine();
        EXPECT_EQ(ImgExt, c.ext);
    }
}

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
    ResetLog();
    WriteLog("un");
    WriteLog("deux");
    EXPECT_EQ(norv::test::readFile(LogPath()), QByteArray("un\r\ndeux\r\n"));
    QFile::remove(LogPath());
    WriteLog("trois");
    EXPECT_FALSE(QFileInfo::exists(LogPath()));
}
