/*
 * Checks how the library fills its global settings from NORVBOX.INI and the neighbouring host
 * files, and how it saves them again. A typical test writes a file into the fixture's folder,
 * calls init and then compares lib::gSettings, the plate name or the message boxes gathered in
 * boxes_. Tests that load several files in turn call NBExit before the next init, since the
 * settings and plate are process-wide state. The last tests cover what depends on that start-up:
 * window messages, the dictionary language and the log, along with a small number parser.
 */
#include "library/base/datamodule.h"
#include "library/base/globals.h"
#include "library/base/hostmessages.h"
#include "library/base/liblog.h"
#include "library/base/settings.h"
#include "library/link/plate.h"
#include "library/face/norvbox.h"
#include "platform/ini/inifile.h"
#include "platform/os/paths.h"
#include "platform/winmsg/winmsg.h"
#include "support/libfixture.h"
#include "support/testenv.h"

#include <QCoreApplication>
#include <QLocale>

using namespace norv;
using norv::test::LibraryFixture;

using Settings = LibraryFixture;

TEST_F(Settings, FileWithoutKeysGivesTheDefaults)
{
    writeSettings("");
    init();
    const lib::LibrarySettings d; // the defaults
    const auto& s = lib::gSettings;
    EXPECT_EQ(s.readTimeout, 5);
    // The processor check may have written its own overlap during init, so the expected value is
    // taken from the file, and from the defaults when the key is absent.
    EXPECT_EQ(s.overlap, IniFile(lib::SettingsFilePath()).readInteger("cpu", "overlap", d.overlap));
    EXPECT_EQ(s.lastUser, 99);
    EXPECT_EQ(s.charset, -1);
    EXPECT_EQ(s.code, 15);
    EXPECT_EQ(s.nbScan, 10);
    EXPECT_DOUBLE_EQ(s.dynDuration, 1.0);
    EXPECT_EQ(s.dynNbImgMax, 200);
    EXPECT_EQ(s.percentRisk, 8);
    EXPECT_DOUBLE_EQ(s.posDuration, 51.2);
    EXPECT_EQ(s.posNbImgMax, 512);
    EXPECT_DOUBLE_EQ(s.cgTaille, 0.55);
    EXPECT_DOUBLE_EQ(s.axePied, 0.23);
    EXPECT_EQ(s.pc1, 75);
    EXPECT_EQ(s.freqAcq40Hz, 25);
    EXPECT_TRUE(s.stopAcquiContinue);
    EXPECT_TRUE(s.cgOn);
    EXPECT_FALSE(s.broadcast);
    EXPECT_EQ(s.rescaleTarget, 255);
    EXPECT_EQ(s.minCellHalf, 1);
    EXPECT_EQ(s.oldDate1, QDate::currentDate());
    // the processor check wrote its defaults on this first run
    const IniFile ini(lib::SettingsFilePath());
    // The other processor keys are compared if overlap was written, so the test also passes where
    // the check leaves the file alone.
    if (ini.valueExists("cpu", "overlap")) {
        EXPECT_EQ(ini.readInteger("cpu", "read_timeout", 0), 5);
        EXPECT_EQ(ini.readInteger("cpu", "read_draw_timeout", 0), 5);
        EXPECT_TRUE(ini.readString("cpu", "intel_type").startsWith("family_"));
    }
    // the interface is empty: one warning
    EXPECT_TRUE(boxes_.contains("Unknown Plate Interface - Interface inconnue : "));
}

TEST_F(Settings, ValuesReadFromTheFile)
{
    // Each case gives the file text, a check on the loaded settings and a name printed on failure.
    // PercentRisk=85 must load as 8, and Duration=25s is refused whole, giving the default 51.2
    // and not 25. The ratios are compared with products such as 35 * 0.01 because exact equality
    // needs the same double, which the literal 0.35 need not be.
    const struct {
        const char* text;
        std::function<bool(const lib::LibrarySettings&)> check;
        const char* what;
    } cases[] = {
        {"[DYNAMIC]\nPercentRisk=85", [](auto& s) { return s.percentRisk == 8; }, "risk divided by 10"},
        {"[POSTURO]\nDuration=25,6", [](auto& s) { return s.posDuration == 25.6; }, "comma accepted"},
        {"[POSTURO]\nDuration=25.6", [](auto& s) { return s.posDuration == 25.6; }, "point"},
        {"[POSTURO]\nDuration=25s", [](auto& s) { return s.posDuration == 51.2; }, "unparsable posturo"},
        {"[DYNAMIC]\nDuration=abc", [](auto& s) { return s.dynDuration == 1.0; }, "unparsable dynamic"},
        {"[posturo]\nCG_Taille=60\nCF_Pied=35", [](auto& s) { return s.cgTaille == 60 * 0.01 && s.cfPied == 35 * 0.01; }, "ratios"},
        {"[cpu]\noverlap=0\nread_timeout=9", [](auto& s) { return s.overlap == 0 && s.readTimeout == 9; }, "cpu"},
        {"[Main]\nBROADCAST=2\nLastUser=4", [](auto& s) { return s.broadcast && s.lastUser == 4; }, "bool non-zero"},
        {"[config]\nUnitPressure=1\nMesureSystem=2\nPositioneur=1",
         [](auto& s) { return s.unitPressure == 1 && s.mesureSystem == 2 && s.positioneur == 1; }, "config"},
        {"[SNX4848S]\nStopAcquiContinue=0", [](auto& s) { return !s.stopAcquiContinue; }, "snx section"},
        {"[Old]\nflag1=1", [](auto& s) { return !s.oldFlag1; }, "drift flag only for types 7 and 9"},
        {"[cpu]\nHyperTh=1", [](auto& s) { return s.hyperTh; }, "HyperTh for plates other than 15 and 16"},
        {"[IsoPression]\nPC1=80\nPC2=60\nPC3=40", [](auto& s) { return s.pc1 == 80 && s.pc2 == 60 && s.pc3 == 40; }, "iso"},
    };
    // The case text comes first in the file. In the cpu case this puts overlap=0 ahead of the
    // overlap=1 in the second [cpu] section, and the first value has to win.
    for (const auto& c : cases) {
        // a model with no catalogue row: no detection, plate type 0
        writeSettings(QByteArray(c.text) + "\n[cpu]\noverlap=1\n[PLATE]\nInterface=USB\nNAME=KOR38\n");
        init();
        EXPECT_TRUE(c.check(lib::gSettings)) << c.what;
        NBExit();
    }
}

TEST_F(Settings, HostSettingsCentreOptionsAreTrueOnlyForTrue)
{
    // The two values differ in case alone: "True" switches the option on, while "true" counts as
    // false.
    norv::test::writeFile(os::join(folder(), "KavTor.INI"),
                          "[Options]\ncbCenterDyn_Checked=True\ncbCenterSta_Checked=true\n");
    init();
    EXPECT_TRUE(lib::gSettings.centerDyn);
    EXPECT_FALSE(lib::gSettings.centerSta);
}

TEST_F(Settings, FormerPlateNamesAreMapped)
{
    // The interface and the old name are in lower case here, and the name must still be mapped to
    // BXEN15.
    writeSettings("[PLATE]\nInterface=usb\nNAME=dravo4\n");
    init();
    EXPECT_EQ(lib::gPlateName, "BXEN15");
    EXPECT_FALSE(lib::gSettings.walkwayFormerName);
    NBExit();
    writeSettings("[PLATE]\nInterface=USB\nNAME=ORNEL100\n");
    init();
    EXPECT_EQ(lib::gPlateName, "LUMBRA");
    // Both names are mapped, but this one also sets the flag that the first load left false.
    EXPECT_TRUE(lib::gSettings.walkwayFormerName);
    EXPECT_TRUE(boxes_.isEmpty());
}

TEST_F(Settings, UnknownInterfaceAndModelWarn)
{
    writeSettings("[PLATE]\nInterface=Serial\nNAME=NOSUCH\n");
    // The exact list fixes the order of the two warnings as well: interface first, with the value
    // found in the file, then the model without its name.
    EXPECT_EQ(init(), -5);
    EXPECT_EQ(boxes_, QStringList({"Unknown Plate Interface - Interface inconnue : Serial",
                                   "Unknown Plateform - Plateforme inconnue"}));
}

TEST_F(Settings, MultipleWithNoAnsweringElectronicsWritesTheDefaultBoard)
{
    writeSettings("[PLATE]\nInterface=USB\nMULTIPLE=1\nNAME=K40\n");
    init();
    // Opened after init because the library rewrites these keys: the K40 given above must be
    // replaced both in the file and in memory.
    const IniFile ini(lib::SettingsFilePath());
    EXPECT_EQ(ini.readString("PLATE", "Name"), "BXEN15");
    EXPECT_EQ(ini.readInteger("PLATE", "Code", 0), 19);
    EXPECT_EQ(lib::gPlateName, "BXEN15");
}

TEST_F(Settings, CodeIsReadOnlyForRadioBoards)
{
    // Both files hold CODE=88. K40 takes it, while VHM48SNX must show the default 15, which also
    // proves that the 88 of the first load is not carried over.
    writeSettings("[PLATE]\nInterface=USB\nNAME=K40\nCODE=88\n");
    init();
    EXPECT_EQ(lib::gSettings.code, 88);
    NBExit();
    writeSettings("[PLATE]\nInterface=USB\nNAME=VHM48SNX\nCODE=88\n");
    init();
    EXPECT_EQ(lib::gSettings.code, 15);
}

TEST_F(Settings, NoiseThresholdFollowsThePlateType)
{
    // The three filter keys hold different values, so the threshold tells which one was used: 4
    // comes from UsbFilter, 31 from Filter and 6 from vhmFilter.
    const struct {
        const char* name;
        int threshold;
    } cases[] = {{"SNX4848S", 4}, {"K40", 31}, {"VHM48SNX", 6}, {"BXEN15", 6}};
    for (const auto& c : cases) {
        writeSettings(QByteArray("[PLATE]\nInterface=USB\nFilter=31\nUsbFilter=4\nvhmFilter=6\nNAME=") + c.name);
        init();
        EXPECT_EQ(lib::gNoiseThreshold, c.threshold) << c.name;
        NBExit();
    }
}

TEST_F(Settings, MissingFileAsksUntilCancelledThenTakesDefaults)
{
    const QString path = os::join(folder(), "NORVBOX.INI");
    QFile::remove(path);
    int asked = 0;
    // Answers the boxes in the operator's place. The file never appears, so answering Ok each time
    // would keep the question coming back; the first request gets Ok and the second gets Cancel,
    // which ends the wait.
    ui::ScopedAnswerer a([&](const ui::Box& b) {
        if (b.text.startsWith("Please find the file \"NORVBOX.INI\""))
            ++asked;
        if (asked == 2)
            return int(ui::Cancel);
        return int(ui::Ok);
    });
    init();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(lib::gSettings.posFreq, 100);
    EXPECT_EQ(lib::gSettings.nbScan, 10);
    // the first-run processor check did not write the file in the operator's place
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(Settings, MissingFilePutInPlaceWhileAskedIsRead)
{
    const QString path = os::join(folder(), "NORVBOX.INI");
    QFile::remove(path);
    int asked = 0;
    ui::ScopedAnswerer a([&](const ui::Box& b) {
        if (b.text.startsWith("Please find the file \"NORVBOX.INI\"")) {
            ++asked;
            // The file is created while the box is still open, so it exists when Ok makes the
            // library look again. NBSCAN=7 differs from the default 10, which shows that the file
            // was really read.
            writeSettings("[PLATE]\nInterface=USB\nNAME=BXEN15\n[STATIC]\nNBSCAN=7\n");
        }
        return int(ui::Ok);
    });
    init();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(lib::gSettings.nbScan, 7);
}

TEST_F(Settings, SaveWritesThePointAndRoundsTheDynamicDurationToEven)
{
    // French writes a decimal comma, so 25.6 would be saved as "25,6" if the default locale were
    // used. The locale is process-wide and is put back at the end.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    // Halves go to the even neighbour: 1.5 and 2.5 both give 2, and 3.5 gives 4. Rounding halves
    // up would write 3 for 2.5.
    for (auto [dyn, written] : {std::pair{1.5, 2}, {2.5, 2}, {3.5, 4}}) {
        lib::gSettings.dynDuration = dyn;
        lib::gSettings.posDuration = 25.6;
        lib::gSettings.filter = 12;
        NBSaveIni();
        const IniFile ini(lib::SettingsFilePath());
        EXPECT_EQ(ini.readInteger("DYNAMIC", "Duration", 0), written) << dyn;
        EXPECT_EQ(ini.readString("POSTURO", "Duration"), "25.6");
        EXPECT_EQ(ini.readInteger("PLATE", "Filter", 0), 12);
    }
    // what was written reads back the same
    init();
    EXPECT_DOUBLE_EQ(lib::gSettings.posDuration, 25.6);
    QLocale::setDefault(QLocale::c());
}

TEST_F(Settings, AcquisitionEventsArePostedOnlyWithVideoAndBroadcastOnlyWhenSet)
{
    writeSettings("[PLATE]\nInterface=USB\nNAME=BXEN15\n[Main]\nBROADCAST=1\n");
    // The host is the window handed to NBInit, while the other window can be reached by broadcast
    // alone.
    QObject host, other;
    std::vector<std::uint32_t> toHost, toOther;
    winmsg::Window h(&host, [&](std::uint32_t m, winmsg::Param, winmsg::Param) {
        toHost.push_back(m);
        return winmsg::Param(0);
    });
    winmsg::Window o(&other, [&](std::uint32_t m, winmsg::Param, winmsg::Param) {
        toOther.push_back(m);
        return winmsg::Param(0);
    });
    NBInit(0, h.handle(), "ZRDATA", 3);
    const auto impact = winmsg::registerWindowMessage("zr_impact");
    lib::NotifyAcquisitionEvent(lib::kMsgImpact, false, 1, 500);
    // Posted messages arrive through the event loop, so the absence of 32548 at the host means
    // something only after it has run.
    QCoreApplication::processEvents();
    EXPECT_EQ(toOther, std::vector<std::uint32_t>{impact});
    // Counts 32548 alone, because the host may receive the broadcast message too.
    EXPECT_EQ(std::count(toHost.begin(), toHost.end(), 32548u), 0);
    lib::NotifyAcquisitionEvent(lib::kMsgImpact, true, 1, 500);
    ASSERT_TRUE(norv::test::waitFor([&] { return std::count(toHost.begin(), toHost.end(), 32548u) == 1; }));
}

// The fraction is dropped, not rounded, and in "1,2.3" the comma ends the number before the point
// is reached. Text without a number throws instead of giving 0, so a caller has to handle the
// exception.
TEST(LibLog, ParseIntPartStopsAtTheFirstSeparator)
{
    EXPECT_EQ(lib::ParseIntPart("42,5"), 42);
    EXPECT_EQ(lib::ParseIntPart("38.5"), 38);
    EXPECT_EQ(lib::ParseIntPart("1,2.3"), 1);
    EXPECT_EQ(lib::ParseIntPart("40"), 40);
    EXPECT_THROW(lib::ParseIntPart("abc"), std::invalid_argument);
    EXPECT_THROW(lib::ParseIntPart(""), std::invalid_argument);
}

TEST_F(Settings, LanguageSelectsTheDictionary)
{
    // Language holds a Windows language number, where 9 is English. It has to be converted to the
    // dictionary's own number 1, which selects section [1].
    norv::test::writeFile(os::join(folder(), "qoral.INI"), "[Main]\nLanguage=9\n");
    norv::test::writeFile(os::join(folder(), "Norvbox.mld"), "[1]\nFermer=Close\n[3]\nFermer=Fermer\n");
    init();
    EXPECT_EQ(lib::gMain->IvMainDico.language(), 1);
    EXPECT_EQ(lib::Tr("Fermer"), "Close");
    // A text missing from the dictionary comes back unchanged.
    EXPECT_EQ(lib::Tr("Inconnu"), "Inconnu");
    const std::pair<int, int> map[] = {{6, 10}, {7, 6}, {12, 3}, {2052, 15}, {31, 14}, {99, 1}};
    for (auto [windows, number] : map)
        EXPECT_EQ(lib::Dictionary::LanguageNumber(windows), number) << windows;
}

TEST_F(Settings, DeletedLogStopsLogging)
{
    init();
    // Removed after init, so the next line is logged by a running library. LogLine must not create
    // the file again.
    QFile::remove(os::join(folder(), "_norvbox.log"));
    lib::LogLine("after");
    EXPECT_FALSE(QFile::exists(os::join(folder(), "_norvbox.log")));
}
