// Seeding a data folder for a plate model, and the command line that asks for it.
#include "appenv.h"

#include "app/data/seed.h"
#include "library/base/platetypes.h"
#include "library/base/settings.h"
#include "library/forms/paramdynrules.h"
#include "platform/db/database.h"
#include "platform/ini/inifile.h"
#include "platform/os/filemodes.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace norv::app;

// Runs the seeding against real temporary folders and reads back what it left: ini values, the
// database alias, files, permissions. Tests that seed successfully in this process then close the
// connection held under the folder's DATA path, before the temporary folder is deleted. The later
// tests cover refusal of an unknown plate, the built program run as a separate process, and the
// parser of its arguments, which needs no disk.
TEST(Seed, WritesThePlateOfTheCatalogueWithItsSimulator)
{
    // The lower-case "vhm48snx" must come back as "VHM48SNX": the lookup ignores case and the
    // catalogue's spelling is what gets written.
    const struct {
        QString plate;
        QString name;
        int code;
        int variant = 0; // the walkway goes with its own product variant
    } cases[] = {
        {kDefaultPlate, "BXEN15", 15}, {"K40", "K40", 16},         {"vhm48snx", "VHM48SNX", 15},
        {"SNX4848S", "SNX4848S", 15}, {"LUMBRA", "LUMBRA", 15, 2}, {"VHM64PCB", "VHM64PCB", 15},
        {"VHM40PCB", "VHM40PCB", 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(qPrintable(c.plate));
        QTemporaryDir dir;
        QString error;
        // A failed ASSERT leaves the whole test, so the plates after this one are not tried.
        ASSERT_TRUE(SeedDataFolder(dir.path(), c.plate, &error)) << qPrintable(error);
        const norv::IniFile ini(dir.filePath("NORVBOX.INI"));
        EXPECT_EQ(ini.readString("PLATE", "NAME"), c.name);
        EXPECT_EQ(ini.readInteger("PLATE", "CODE", 0), c.code);
        EXPECT_EQ(ini.readString("PLATE", "Interface"), "USB");
        EXPECT_EQ(ini.readInteger("PLATE", "Simulator", 0), 1);
        // The fallback of -1 tells a missing key from a written 0, which is the expected variant
        // of every plate here but LUMBRA.
        EXPECT_EQ(norv::IniFile(dir.filePath("qoral.INI")).readInteger("Edition", "Variant", -1), c.variant);
        EXPECT_EQ(norv::db::Aliases(dir.path()).path(kDefaultAlias), dir.filePath("DATA"));
        EXPECT_TRUE(QDir(dir.filePath("data.sav")).exists()) << "the default backup folder, so no warning at start";
        EXPECT_TRUE(QFileInfo::exists(dir.filePath("Default.html"))) << "the home page's news while offline";
        for (const char* legend : {"CPEI.html", "CPEI_EN.html"})
            EXPECT_TRUE(QFileInfo::exists(dir.filePath(legend))) << legend;
        norv::db::closeConnection(dir.filePath("DATA"));
    }
    // The table above has one row per catalogue name, so a plate added to the catalogue fails here
    // until it gets its row.
    EXPECT_EQ(SeedPlateNames().size(), 7);
}

TEST(Seed, TheDynamicFrequencyIsOneTheListOffersForEveryPlate)
{
    namespace link = norv::link;
    const struct {
        QString plate;
        int type;
    } cases[] = {{"BXEN15", link::kTypeBxen15},   {"K40", link::kTypeK40},           {"VHM48SNX", link::kTypeVhm48Snx},
                 {"SNX4848S", link::kTypeSnx4848s}, {"VHM64PCB", link::kTypeVhm64Pcb}, {"VHM40PCB", link::kTypeVhm40Pcb}};
    for (const auto& c : cases) {
        QTemporaryDir dir;
        ASSERT_TRUE(SeedDataFolder(dir.path(), c.plate, nullptr));
        const norv::IniFile ini(dir.filePath("NORVBOX.INI"));
        // The seeded frequency is written once, without knowing the firmware, so it has to be in
        // the list for both.
        for (bool newFirmware : {false, true}) {
            SCOPED_TRACE(qPrintable(c.plate + (newFirmware ? " 1.31" : "")));
            norv::lib::LibrarySettings settings;
            settings.dynFreq = ini.readInteger("DYNAMIC", "Freq", 0);
            norv::lib::ParamDynRules rules;
            rules.FillFrequencies({c.type, ini.readInteger("PLATE", "CODE", 0), newFirmware}, settings);
            // Once 100 Hz, which the radio plates' list does not offer: the list showed nothing.
            EXPECT_GE(rules.selected, 0);
        }
        norv::db::closeConnection(dir.filePath("DATA"));
    }
}

TEST(Seed, ANewPracticeIsReadableByItsUserAlone)
{
    QTemporaryDir dir;
    // This subfolder does not exist yet, so the seeding creates it and its own permissions are
    // tested too.
    const QString folder = dir.filePath("practice");
    const unsigned previous = norv::os::restrictNewFilesToUser();
    QString error;
    const bool seeded = SeedDataFolder(folder, kDefaultPlate, &error);
    // Restored before the assertion: a failed ASSERT returns at once and would leave the
    // restriction on for the tests that follow.
    norv::os::restoreNewFileModes(previous);
    ASSERT_TRUE(seeded) << qPrintable(error);
    norv::db::closeConnection(QDir(folder).filePath("DATA"));
    int seen = 0;
    // Hidden entries and subfolders are walked as well, but the iterator does not return the
    // starting folder, which is tested after the loop.
    for (QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
         it.hasNext();) {
        const QFileInfo entry(it.next());
        ++seen;
        // Any single bit of this mask fails the entry: mode 0600 passes, 0640 fails on ReadGroup.
        const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        EXPECT_FALSE(entry.permissions() & others) << qPrintable(entry.filePath());
    }
    // Without this count an empty folder would pass, since the loop would have tested nothing.
    EXPECT_GT(seen, 3);
    EXPECT_FALSE(QFileInfo(folder).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup));
}

TEST(Seed, RefusesAnUnknownModelAndWritesNothing)
{
    // An empty name is refused like an unknown one; it does not fall back to the default plate.
    for (const QString plate : {"KOR38", "XYZ", ""}) {
        SCOPED_TRACE(qPrintable(plate));
        QTemporaryDir dir;
        const QString folder = dir.filePath("data");
        QString error;
        EXPECT_FALSE(SeedDataFolder(folder, plate, &error));
        EXPECT_TRUE(error.startsWith("Modèle de plateforme inconnu")) << qPrintable(error);
        // None of the refused names contains "K40", so finding it shows that the message lists
        // models that can be used.
        EXPECT_TRUE(error.contains("K40"));
        EXPECT_FALSE(QFileInfo::exists(folder));
    }
}

TEST(Seed, TheCommandWritesInItsDataFolderAloneNeverBesideTheProgram)
{
    // The program in a folder of its own (linked, not copied: it is large), started without NORV_HOME.
    QTemporaryDir program(QFileInfo(NORV99_BINARY).absolutePath() + "/seedprogram-XXXXXX");
    ASSERT_TRUE(program.isValid());
    const QString binary = program.filePath("norv99");
    // A hard link works only within one file system, hence the temporary folder beside the real
    // binary; where linking fails, a copy does the same job.
    if (::link(QFile::encodeName(NORV99_BINARY).constData(), QFile::encodeName(binary).constData()) != 0) {
        ASSERT_TRUE(QFile::copy(NORV99_BINARY, binary));
    }
    QTemporaryDir data;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("NORV_HOME");
    // The second run starts from the same program folder, so it also shows that the first left
    // nothing there.
    for (const QString folder : {"one", "two"}) {
        SCOPED_TRACE(qPrintable(folder));
        QProcess seed;
        seed.setProcessEnvironment(env);
        seed.setWorkingDirectory(data.path());
        seed.start(binary, {"--seed", data.filePath(folder)});
        // Up to two minutes, in milliseconds, as the whole program has to start and seed a folder.
        ASSERT_TRUE(seed.waitForFinished(120000));
        EXPECT_EQ(seed.exitCode(), 0) << seed.readAllStandardError().toStdString();
        EXPECT_TRUE(QFileInfo::exists(data.filePath(folder + "/_norvbox.log")));
        EXPECT_TRUE(QFileInfo::exists(data.filePath(folder + "/DATA")));
        // The listing must be exactly the binary; hidden files are included so that a dot file
        // would show too.
        EXPECT_EQ(QDir(program.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList{"norv99"});
    }
}

TEST(Seed, CommandLine)
{
    // Parsing stops at the first error and keeps what it had read. In "--seed --plate K40" the
    // option is not taken for a folder, so the folder stays empty and the plate stays the default,
    // although K40 follows.
    const struct {
        QStringList args;
        bool seed;
        bool help;
        QString folder;
        QString plate;
        bool error;
    } cases[] = {
        {{}, false, false, {}, kDefaultPlate, false},
        {{"--help"}, false, true, {}, kDefaultPlate, false},
        {{"--seed", "run"}, true, false, "run", kDefaultPlate, false},
        {{"--seed", "run", "--plate", "K40"}, true, false, "run", "K40", false},
        {{"--seed"}, true, false, {}, kDefaultPlate, true},
        {{"--seed", "--plate", "K40"}, true, false, {}, kDefaultPlate, true},
        {{"--seed", "run", "--plate"}, true, false, "run", kDefaultPlate, true},
        {{"--seed", "run", "--other"}, true, false, "run", kDefaultPlate, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(qPrintable(c.args.join(' ')));
        const SeedCommand got = ParseSeedCommand(c.args);
        EXPECT_EQ(got.seed, c.seed);
        EXPECT_EQ(got.help, c.help);
        EXPECT_EQ(got.folder, c.folder);
        EXPECT_EQ(got.plate, c.plate);
        // Only the presence of an error text is compared, so its wording can change freely.
        EXPECT_EQ(!got.error.isEmpty(), c.error);
    }
    for (const QString& name : SeedPlateNames())
        EXPECT_TRUE(SeedUsage().contains(name));
}
