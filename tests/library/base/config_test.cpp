/*
 * Checks the library's numbered switches, configuration codes, unit labels and noise filters by
 * setting them through the host's calls and reading back either the matching getter or the
 * process-wide globals behind it. Most tests use a fixture that puts those globals to known values
 * without starting the library; the last two start it, because they need its dialog, its language
 * file or its settings file. Steps within a test build on each other, since the state lives in
 * globals: unit codes, for instance, are only stored until a translation applies them.
 */
#include "library/engine/recording/acqui.h"
#include "library/base/config.h"
#include "library/face/configuration.h"
#include "library/base/datamodule.h"
#include "library/base/globals.h"
#include "library/forms/libforms.h"
#include "library/base/settings.h"
#include "library/link/bxen15.h"
#include "library/link/plate.h"
#include "library/face/norvbox.h"
#include "platform/ini/inifile.h"
#include "platform/os/paths.h"
#include "support/libfixture.h"
#include "support/testenv.h"
#include "library/engine/draw/viewstate.h"

#include <QComboBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace norv;
using namespace norv::lib;

namespace {

// Puts back what the tests change in the process-wide state.
class Config : public ::testing::Test {
protected:
    // The globals outlive a test, so they are reset before it, to start from known values, and
    // again after it, to leave nothing for tests of other fixtures.
    void SetUp() override { reset(); }
    void TearDown() override
    {
        reset();
        // Not part of reset, which also runs before the test and has no saved path to work with,
        // being static.
        gDataPath = savedDataPath_;
    }
    static void reset()
    {
        InitDisplaySwitches();
        gSettings = LibrarySettings{};
        gNoiseThreshold = 30;
        *link::gPlate = link::TPlate{};
        engine::gAcqui->Plate = link::TPlate{};
        ViewOf(*engine::gAcqui).Zoom = 100;
        ViewOf(*engine::gAcqui).PanX = ViewOf(*engine::gAcqui).PanY = 0;
        // The labels, formats and factors are globals of their own, so resetting gSettings does
        // not bring them back.
        ApplyUnitLabels(0, 0);
    }
    static QString format(void (*get)(char*, int32_t))
    {
        // A getter that writes nothing leaves this word behind, and the comparison with the
        // expected format fails.
        char text[16] = "untouched";
        get(text, sizeof text);
        return QString::fromUtf8(text);
    }

    // Taken when the fixture object is built, which happens anew for each test and before its body
    // can change the path.
    QString savedDataPath_ = gDataPath;
};

TEST_F(Config, SwitchDefaults)
{
    // The switches that start on; the others from 3 to 31 must start off.
    const int on[] = {5, 6, 7, 8, 9, 10, 11, 12, 16, 17, 20, 21, 26};
    for (int n = 3; n <= 31; ++n) {
        // 25 is skipped, and the loop starts at 3, because 1, 2 and 25 have no byte checked here:
        // together they set gDrawQuality.
        if (n == 25)
            continue;
        const bool expected = std::find(std::begin(on), std::end(on), n) != std::end(on);
        EXPECT_EQ(*SwitchByte(n) != 0, expected) << "switch " << n;
    }
    EXPECT_EQ(gDrawQuality, 0);
    EXPECT_EQ(gCoPTicks, 1);
    EXPECT_EQ(gShowImageCount, 1);
}

TEST_F(Config, SwitchNumbersAndValues)
{
    // 0 and 32 are the nearest numbers outside the accepted 1 to 31.
    EXPECT_EQ(NBConfig(0, 1), -1);
    EXPECT_EQ(NBConfig(32, 1), -1);
    EXPECT_EQ(NBConfig(-1, 1), -1);

    // quality: 1 -> 2, 2 -> 4, 25 -> 8; any of them off clears it
    const struct {
        int sw, on, quality;
    } quality[] = {{1, 1, 2}, {2, 1, 4}, {25, 1, 8}, {1, 0, 0}, {2, 1, 4}, {25, 0, 0}, {65537, 1, 2}, {65538, 1, 4}};
    // The rows run in turn on one global. A switch turned on replaces the value and does not add
    // to it: after 1, 2 and 25 it is 8, not 14. Only the low 16 bits of the number select the
    // switch, so 65537 acts as 1 and 65538 as 2.
    for (const auto& q : quality) {
        EXPECT_EQ(NBConfig(q.sw, q.on), 1);
        EXPECT_EQ(gDrawQuality, q.quality) << q.sw << "," << q.on;
    }
    NBConfig(2, 1);
    // Switch 1 going off clears the quality even though switch 2 had set it.
    NBConfig(1, 0);
    EXPECT_EQ(gDrawQuality, 0);

    // the low byte is stored as it is
    EXPECT_EQ(NBConfig(19, 7), 1);
    EXPECT_EQ(gCellOutlines, 7);
    // 256 is not zero but its low byte is, so the switch ends up off.
    NBConfig(19, 256);
    EXPECT_EQ(gCellOutlines, 0);
    NBConfig(65536 + 31, 1);
    EXPECT_EQ(gRiskBands, 1);
}

TEST_F(Config, SetConfigurationReachesOnlySwitchesUpTo28)
{
    EXPECT_EQ(NBSetConfiguration(28, 1), 1);
    EXPECT_EQ(gGreyPictures, 1);
    // NBConfig takes 29 to 31 itself; through this call they are refused and the switch keeps its
    // value.
    EXPECT_EQ(NBSetConfiguration(29, 1), -1);
    EXPECT_EQ(gForceTrace, 0);
    EXPECT_EQ(NBSetConfiguration(0, 1), -1);
    EXPECT_EQ(NBSetConfiguration(2, 1), 1);
    EXPECT_EQ(gDrawQuality, 4);
}

TEST_F(Config, SnapshotsCoverTheirOwnSwitches)
{
    // every switch and the two drawing switches turned to a mark, the snapshot taken, all cleared
    auto setAll = [](std::uint8_t v) {
        for (int n = 3; n <= 31; ++n)
            if (n != 25)
                *SwitchByte(n) = v;
        gDrawQuality = v;
        gCoPTicks = gShowImageCount = v;
    };
    // 9 marks the host's snapshot and 5 the drawing one, so a value read later tells which of the
    // two it came from.
    setAll(9);
    NBSaveConfig();
    setAll(0);
    NBRestoreConfig();
    for (int n = 3; n <= 31; ++n) {
        if (n == 25)
            continue;
        // The host's snapshot holds 3 to 16 and 30; the rest stay at the zero set just before the
        // restore.
        const bool kept = (n <= 16) || n == 30;
        EXPECT_EQ(*SwitchByte(n), kept ? 9 : 0) << "host snapshot, switch " << n;
    }
    EXPECT_EQ(gDrawQuality, 9);
    EXPECT_EQ(gShowImageCount, 9);
    // The image count belongs to the host's snapshot but the CoP ticks do not, while the drawing
    // snapshot below keeps both.
    EXPECT_EQ(gCoPTicks, 0);

    setAll(5);
    SaveDrawSwitches();
    setAll(0);
    RestoreDrawSwitches();
    for (int n = 3; n <= 31; ++n) {
        if (n == 25)
            continue;
        // Compared with the host's snapshot this one adds 17, 20, 22, 23 and 24.
        const bool kept = n <= 17 || n == 20 || n == 22 || n == 23 || n == 24 || n == 30;
        EXPECT_EQ(*SwitchByte(n), kept ? 5 : 0) << "drawing snapshot, switch " << n;
    }
    EXPECT_EQ(gDrawQuality, 5);
    EXPECT_EQ(gShowImageCount, 5);
    EXPECT_EQ(gCoPTicks, 5);

    // the two are independent: restoring the host's one gives back its own values
    NBRestoreConfig();
    // The rectangles are in the host's snapshot and go back to 9. The decoration is not, so it
    // keeps the 5 that the drawing restore gave it.
    EXPECT_EQ(gCellRectangles, 9);
    EXPECT_EQ(gFrameDecoration, 5);
}

TEST_F(Config, ConfigurationCodes)
{
    EXPECT_EQ(NBGetConfiguration(39), 844);
    // Reading, like setting, looks only at the low 16 bits of the code.
    EXPECT_EQ(NBGetConfiguration(65536 + 39), 844);
    // Some of these can still be set: 41, 42, 47 and 58 accept a value but cannot be read back.
    // Code 39 is the reverse, readable and refused below when set.
    for (int code : {0, 38, 41, 42, 43, 44, 47, 58, 59, 1000})
        EXPECT_EQ(NBGetConfiguration(code), -1) << code;
    for (int code : {29, 30, 39, 43, 46, 48, 59, 1000})
        EXPECT_EQ(NBSetConfiguration(code, 1), -1) << code;

    const struct {
        int value;
        float zoom;
    } zooms[] = {{50, 100}, {600, 100}, {500, 500}, {100, 100}, {99, 100}, {501, 100}, {250, 250}};
    // 100 and 500 are taken as they are, so both bounds count as inside. A value too high ends at
    // 100 like one too low, not at the upper bound.
    for (const auto& z : zooms) {
        EXPECT_EQ(NBSetConfiguration(41, z.value), 1);
        EXPECT_EQ(ViewOf(*engine::gAcqui).Zoom, z.zoom) << z.value;
    }

    // The high half of the value is PanX and the low half PanY.
    EXPECT_EQ(NBSetConfiguration(42, 100 * 65536 + 50), 1);
    EXPECT_EQ(ViewOf(*engine::gAcqui).PanX, 100);
    EXPECT_EQ(ViewOf(*engine::gAcqui).PanY, 50);
    // As a signed number this value is negative; the halves must still be read as unsigned, giving
    // 65535 and not -1.
    NBSetConfiguration(42, std::int32_t(0xFFFF0001u));
    EXPECT_EQ(ViewOf(*engine::gAcqui).PanX, 65535);
    EXPECT_EQ(ViewOf(*engine::gAcqui).PanY, 1);

    // 0x109 is 265; only its low byte, 9, is kept.
    EXPECT_EQ(NBSetConfiguration(58, 0x109), 1);
    EXPECT_EQ(gSettings.percentRisk, 9);
}

TEST_F(Config, GeometryCodesPackTwoHalves)
{
    // even codes: the configured plate; odd codes: the loaded recording's
    link::TPlate& configured = *link::gPlate;
    // The two plates differ in every field, so a code that read the wrong one would give a wrong
    // number.
    configured.PlateType = 14;
    configured.NbCapX = 64;
    configured.NbCapY = 48;
    configured.DimCapX = 7.81f;
    configured.DimCapY = 8.0f;
    link::TPlate& recorded = engine::gAcqui->Plate;
    recorded.PlateType = 15;
    recorded.NbCapX = 44;
    recorded.NbCapY = 88;
    recorded.DimCapX = 11.3f;
    recorded.DimCapY = 10.0f;

    const struct {
        int code, low, high;
    } cases[] = {
        {50, 48, 64},   {51, 88, 44},                   // rows, columns
        {52, 800, 781}, {53, 1000, 1130},               // pitch in hundredths of mm
        {54, 800 * 48, 781 * 64}, {55, 1000 * 88, 1130 * 44}, // sides in hundredths of mm, 16 bits kept
        {56, 384, 500}, {57, 880, 497},                 // sides in mm: 64 x 7.81 = 499.84
    };
    // The low half is the row side and the high half the column side. Sides in whole mm are
    // rounded: 64 x 7.81 = 499.84 becomes 500, and 44 x 11.3 = 497.2 becomes 497.
    for (const auto& c : cases)
        EXPECT_EQ(NBGetConfiguration(c.code), PackHalves(c.low, c.high)) << c.code;
    EXPECT_EQ(NBGetConfiguration(48), 14);
    EXPECT_EQ(NBGetConfiguration(49), 15);
    // Written out as a sum so that one result is checked without the help of PackHalves.
    EXPECT_EQ(NBGetConfiguration(50), 48 + 64 * 65536);
    // a high half of 32768 or more makes the result negative, as the host reads it
    EXPECT_EQ(PackHalves(1, 0xFFFF), std::int32_t(0xFFFF0001u));
    // Each argument is cut to 16 bits before packing: 0x12345 leaves 0x2345, and 0x10002 leaves 2
    // for the high half.
    EXPECT_EQ(PackHalves(0x12345, 0x10002), 0x00022345);
    // 1130 x 44 = 49720 fits, 1000 x 88 = 88000 keeps its low 16 bits
    EXPECT_EQ(NBGetConfiguration(55) & 0xFFFF, 88000 & 0xFFFF);
}

TEST_F(Config, ElectronicsVersionsAndSleep)
{
    link::TPlate& plate = *link::gPlate;
    plate.PlateType = 15;
    plate.FpgaVersion = 102;
    plate.FirmwareVersion = 131;
    // The versions are already filled in above, yet they are given only once the plate is marked
    // open.
    EXPECT_EQ(NBGetConfiguration(45), -1); // not open
    EXPECT_EQ(NBSetConfiguration(47, 1), -1);
    plate.Opened = true;
    EXPECT_EQ(NBGetConfiguration(45), 102);
    EXPECT_EQ(NBGetConfiguration(46), 131);
    // Open is not enough for the sleep code: with plate type 15 it also needs the link object,
    // which is dropped here.
    link::gBXEN15.reset();
    EXPECT_EQ(NBSetConfiguration(47, 1), -1); // open, but no link to put to sleep
    plate.FirmwareVersion = -1; // did not answer
    EXPECT_EQ(NBGetConfiguration(46), -1);
    plate.PlateType = 9;
    plate.Opened = false;
    // The same closed state gave -1 for type 15 earlier; for type 9 the call succeeds without a
    // link.
    EXPECT_EQ(NBSetConfiguration(47, 1), 1); // nothing to put to sleep
}

TEST_F(Config, NoiseThresholdFollowsTheLoadedRecordingsPlateType)
{
    // the threshold code's own map: types 1 and 5 the general filter, 7 the USB filter, 9, 11,
    // 12 and 14 the VHM filter; every other type, 15 included, keeps its settings
    const struct {
        int type;
        FilterSetting setting;
    } cases[] = {{1, FilterSetting::Filter},     {5, FilterSetting::Filter},     {2, FilterSetting::None},
                 {6, FilterSetting::None},       {7, FilterSetting::UsbFilter},  {9, FilterSetting::VhmFilter},
                 {11, FilterSetting::VhmFilter}, {12, FilterSetting::VhmFilter}, {14, FilterSetting::VhmFilter},
                 {15, FilterSetting::None},      {16, FilterSetting::None},      {0, FilterSetting::None}};
    for (const auto& c : cases) {
        // Without this a 12 stored by an earlier row would still be there. The defaults 30, 5 and
        // 7 are what the checks expect of the filters a type does not touch.
        gSettings = LibrarySettings{};
        engine::gAcqui->Plate.PlateType = c.type;
        // The value is 268, whose low byte is 12. The threshold in use changes for every type in
        // the table, and only the saved filter depends on the type.
        EXPECT_EQ(NBSetConfiguration(40, 256 + 12), 1);
        EXPECT_EQ(gNoiseThreshold, 12);
        EXPECT_EQ(NBGetConfiguration(40), 12);
        EXPECT_EQ(gSettings.filter, c.setting == FilterSetting::Filter ? 12 : 30) << c.type;
        EXPECT_EQ(gSettings.usbFilter, c.setting == FilterSetting::UsbFilter ? 12 : 5) << c.type;
        EXPECT_EQ(gSettings.vhmFilter, c.setting == FilterSetting::VhmFilter ? 12 : 7) << c.type;
    }
}

TEST_F(Config, UnitTablesAndFormats)
{
    const struct {
        int unit;
        const char *text, *format;
        float factor;
    } pressure[] = {{0, "g/cm²", "%5.0f", 1.0f}, {1, "KPa", "%4.1f", 0.09807f}, {2, "N/cm²", "%4.2f", 0.009807f}};
    // The factors turn g/cm² into the shown unit: 100 g/cm² is 9.807 KPa or 0.9807 N/cm².
    for (const auto& p : pressure) {
        ApplyUnitLabels(p.unit, 0);
        EXPECT_EQ(gUnitLabels.pressure, QString::fromUtf8(p.text));
        EXPECT_EQ(gUnitLabels.pressureFormat, p.format);
        EXPECT_EQ(format(NBGetPressureFormat), p.format);
        EXPECT_EQ(gUnitFactorPressure, p.factor);
    }
    const struct {
        int system;
        const char *surface, *surfFormat, *pathFormat, *length, *area, *speed, *longLength;
        float areaFactor, lengthFactor;
    } systems[] = {
        {0, "cm²", "%5.0f", "%3.1f", "mm", "mm²", "mm/s", "cm", 1.0f, 1.0f},
        {1, "in²", "%3.2f", "%2.2f", "in", "in²", "in/s", "x10in", 0.155f, 0.03937f},
        {2, "cm²", "%5.0f", "%3.1f", "mm", "mm²", "mm/s", "cm", 1.0f, 1.0f}, // mixed labels as metric
    };
    // The factors start from cm² for areas and mm for lengths: 10 cm² is 1.55 in², and 100 mm is
    // 3.937 in.
    for (const auto& s : systems) {
        ApplyUnitLabels(0, s.system);
        const UnitLabels& u = gUnitLabels;
        EXPECT_EQ(u.surface, QString::fromUtf8(s.surface)) << s.system;
        EXPECT_EQ(format(NBGetSurfFormat), s.surfFormat) << s.system;
        EXPECT_EQ(format(NBGetPathFieldFormat), s.pathFormat) << s.system;
        EXPECT_EQ(u.postLength, s.length);
        EXPECT_EQ(u.postArea, QString::fromUtf8(s.area));
        EXPECT_EQ(u.postSpeed, s.speed);
        EXPECT_EQ(u.longLength, s.longLength);
        EXPECT_EQ(gUnitFactorArea, s.areaFactor);
        EXPECT_EQ(gUnitFactorLength, s.lengthFactor);
    }
    // a code outside its table leaves its own part alone
    ApplyUnitLabels(2, 1);
    // Unit 3 is unknown, so the pressure format of unit 2 stays, while system 0 is valid and
    // replaces the inch formats in the same call.
    ApplyUnitLabels(3, 0);
    EXPECT_EQ(gUnitLabels.pressureFormat, "%4.2f");
    EXPECT_EQ(gUnitLabels.surfaceFormat, "%5.0f");
    ApplyUnitLabels(0, -1);
    EXPECT_EQ(gUnitLabels.pressureFormat, "%5.0f");
    EXPECT_EQ(gUnitLabels.surfaceFormat, "%5.0f");

    // a short buffer gets a cut, terminated text
    char small[3];
    // Three bytes hold two characters and the closing zero.
    NBGetPressureFormat(small, sizeof small);
    EXPECT_STREQ(small, "%5");
}

TEST_F(Config, UnitCodesTakeEffectAtTheNextTranslation)
{
    NBSetUnitPressure(1);
    NBSetMesureSystem(1);
    NBSetPositioneur(2);
    NBSetLastUser(7);
    EXPECT_EQ(NBGetUnitPressure(), 1);
    EXPECT_EQ(NBGetMesureSystem(), 1);
    EXPECT_EQ(NBGetLastUser(), 7);
    EXPECT_EQ(gSettings.positioneur, 2);
    // The codes are stored by now, but the formats are still those that reset applied; only the
    // translation below brings in KPa and inches.
    EXPECT_EQ(format(NBGetPressureFormat), "%5.0f");
    EXPECT_EQ(format(NBGetSurfFormat), "%5.0f");
    EXPECT_EQ(NBTranslate(0), 1);
    EXPECT_EQ(format(NBGetPressureFormat), "%4.1f");
    EXPECT_EQ(format(NBGetSurfFormat), "%3.2f");
    NBSetUnitPressure(2);
    // Setting the language code translates too, so the unit 2 stored just before takes effect
    // without a call to NBTranslate.
    EXPECT_EQ(NBSetConfiguration(38, 3), 1);
    EXPECT_EQ(format(NBGetPressureFormat), "%4.2f");
}

TEST_F(Config, ConstPostRereadsThePosturologyConstantsWhenTheFileExists)
{
    QTemporaryDir dir;
    // The slash is needed in the path itself. TearDown puts the old path back.
    gDataPath = dir.path() + '/';
    // A mark of its own, unlike the 0.60 in the file, to show that a missing file leaves the
    // setting alone.
    gSettings.cgTaille = 0.1;
    NBConfigConstPost();
    EXPECT_DOUBLE_EQ(gSettings.cgTaille, 0.1); // no file: nothing

    test::writeFile(os::join(dir.path(), "Norvbox.INI"), "[POSTURO]\nCG_Taille=60\nAxe_Pied=20\n");
    NBConfigConstPost();
    // The file holds percentages and the settings fractions: 60 becomes 0.60 and 20 becomes 0.20.
    EXPECT_DOUBLE_EQ(gSettings.cgTaille, 0.60);
    EXPECT_DOUBLE_EQ(gSettings.cfPied, 0.40);
    EXPECT_DOUBLE_EQ(gSettings.axePied, 0.20);
}

using ConfigLibrary = test::LibraryFixture;

TEST_F(ConfigLibrary, LanguageCodeRetranslatesTheUnitsAndTheDynamicDialog)
{
    // Written before init so that the library finds it when it starts. The section number is the
    // language code, and each line maps a source text to its translation.
    test::writeFile(os::join(folder(), "Norvbox.mld"),
                    QString("[1]\ncm²=sq cm\nimg/s=fr/s\n").toUtf8());
    init(1);
    // An assertion, as the lines below go through this pointer.
    ASSERT_NE(gParamDyn, nullptr);
    EXPECT_EQ(gUnitLabels.surface, "cm²");
    EXPECT_TRUE(gParamDyn->cbType->itemText(0).endsWith(" img/s"));
    EXPECT_EQ(NBSetConfiguration(38, 1), 1);
    EXPECT_EQ(gUnitLabels.surface, "sq cm");
    EXPECT_TRUE(gParamDyn->cbType->itemText(0).endsWith(" fr/s"));
    // The file has no section for language 3, so the label returns to its source text.
    EXPECT_EQ(NBSetConfiguration(38, 3), 1);
    EXPECT_EQ(gUnitLabels.surface, "cm²");
}

TEST_F(ConfigLibrary, ThresholdOnARadioRecordingKeepsTheSavedFilters)
{
    init();
    const struct {
        int type;
        int vhmFilter;
    } cases[] = {{15, 7}, {9, 12}};
    for (const auto& c : cases) {
        // Set again for each row, or the 12 stored for type 9 could hide what another row does if
        // the order changed.
        gSettings.vhmFilter = 7;
        engine::gAcqui->Plate.PlateType = c.type;
        EXPECT_EQ(NBSetConfiguration(40, 12), 1);
        NBSaveIni();
        // Read from the file and not from gSettings, to check what was really saved. A missing key
        // would give 0, which is neither expected value.
        EXPECT_EQ(IniFile(SettingsFilePath()).readInteger("PLATE", "vhmFilter", 0), c.vhmFilter) << c.type;
    }
    // The reset of the Config fixture does not run for this one, so the changed plate type is
    // cleared by hand.
    engine::gAcqui->Plate = link::TPlate{};
}

} // namespace
