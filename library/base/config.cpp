/*
 * Keeps the display switches as single global bytes reached through one number-to-byte table, so a
 * host can set them by number while other code reads the globals directly. Two snapshots copy
 * chosen switch bytes aside and write them back; each has a single slot, so a save must come
 * before its restore and a second save replaces the first. The rest turns settings into values
 * ready for use: posture constants read from the settings file, and unit labels, formats and
 * factors picked from the stored unit choices.
 */
#include "config.h"

#include "datamodule.h"
#include "globals.h"
#include "liblog.h"
#include "platetypes.h"
#include "settings.h"
#include "platform/ini/inifile.h"

#include <QFile>
#include <cmath>

namespace norv::lib {

// Holds 0, 2, 4 or 8 when set through Config, not a plain on/off value.
std::uint8_t gDrawQuality = 0;
std::uint8_t gSwitch3, gSwitch4, gSwitch5, gSwitch6, gSwitch7, gSwitch8, gSwitch9, gSwitch10, gSwitch11,
    gSwitch12, gSwitch13, gSwitch14, gSwitch15, gSwitch16, gSwitch17, gSwitch18, gSwitch19, gSwitch20,
    gSwitch21, gSwitch22, gSwitch23, gSwitch24, gSwitch26, gSwitch27, gSwitch28, gSwitch29, gSwitch30,
    gSwitch31;
std::uint8_t gCoPTicks = 1;
std::uint8_t gShowImageCount = 1;

// Multipliers from the base units: g/cm² for pressure, cm² for area and mm for length; 1 leaves a
// value in its base unit.
float gUnitFactorPressure = 1.0f;
float gUnitFactorArea = 1.0f;
float gUnitFactorLength = 1.0f;
UnitLabels gUnitLabels;

namespace {

// Bytes of switches 1..31; 1, 2 and 25 share the quality byte.
std::uint8_t* const kSwitchBytes[kSwitchCount + 1] = {
    nullptr,    &gDrawQuality, &gDrawQuality, &gSwitch3,  &gSwitch4,  &gSwitch5,  &gSwitch6,  &gSwitch7,
    &gSwitch8,  &gSwitch9,     &gSwitch10,    &gSwitch11, &gSwitch12, &gSwitch13, &gSwitch14, &gSwitch15,
    &gSwitch16, &gSwitch17,    &gSwitch18,    &gSwitch19, &gSwitch20, &gSwitch21, &gSwitch22, &gSwitch23,
    &gSwitch24, &gDrawQuality, &gSwitch26,    &gSwitch27, &gSwitch28, &gSwitch29, &gSwitch30, &gSwitch31};

// A snapshot is the list of bytes it covers and their saved values (all off until taken).
template <std::size_t N>
struct Snapshot {
    // N must equal the number of addresses listed: a shorter list leaves null pointers that take()
    // and restore() would dereference.
    std::uint8_t* bytes[N];
    std::uint8_t saved[N] = {};

    void take()
    {
        for (std::size_t i = 0; i < N; ++i)
            saved[i] = *bytes[i];
    }
    void restore() const
    {
        for (std::size_t i = 0; i < N; ++i)
            *bytes[i] = saved[i];
    }
};

Snapshot<17> gHostSnapshot{{&gDrawQuality, &gCellRectangles, &gCellFullSize, &gCoPIconWhole, &gCoPIconLeft,
                            &gCoPIconRight, &gMaxIcon, &gCoPTracePlate, &gCoPTraceFoot1, &gCoPTraceFoot2,
                            &gMaxPath, &gIsoLabels, &gIsoContour, &gImageLabel, &gOverlays, &gShowImageCount,
                            &gPeakRatioBand}};

// Covers the host snapshot's 17 bytes and six more, among them the frame decoration, heel lines
// and CoP ticks. The two keep separate saved values, so one can be taken while the other is
// pending.
Snapshot<23> gDrawSnapshot{{&gDrawQuality, &gCellRectangles, &gCellFullSize, &gCoPIconWhole, &gCoPIconLeft,
                            &gCoPIconRight, &gMaxIcon, &gCoPTracePlate, &gCoPTraceFoot1, &gCoPTraceFoot2,
                            &gMaxPath, &gIsoLabels, &gIsoContour, &gImageLabel, &gOverlays, &gFrameDecoration,
                            &gMeasureMarks, &gHeelLines, &gPositionGuide, &gLoadShares, &gPeakRatioBand,
                            &gShowImageCount, &gCoPTicks}};

} // namespace

void InitDisplaySwitches()
{
    gDrawQuality = 0;
    for (int n = 3; n <= kSwitchCount; ++n)
        if (n != kSwitchQuality8)
            *kSwitchBytes[n] = 0;
    // Has to follow the clearing loop, which would zero any of these bytes that is also in the
    // switch table.
    for (std::uint8_t* on : {&gCoPIconWhole, &gCoPIconLeft, &gCoPIconRight, &gMaxIcon, &gCoPTracePlate,
                             &gCoPTraceFoot1, &gCoPTraceFoot2, &gMaxPath, &gOverlays, &gFrameDecoration,
                             &gMeasureMarks, &gJoinedTraces, &gPlatformTrace})
        *on = 1;
    gCoPTicks = 1;
    gShowImageCount = 1;
}

// Null for a number outside the table, so callers must check. The quality switches yield the same
// shared byte, and writing through the pointer skips the translation to 2, 4 or 8 that Config
// does.
std::uint8_t* SwitchByte(int n) { return n >= 1 && n <= kSwitchCount ? kSwitchBytes[n] : nullptr; }

// Returns 1 when the switch was set and -1 when the number is out of range. Only the low 16 bits
// of the number and the low 8 bits of the value count: 65539 addresses switch 3, and a value of
// 256 turns a switch off.
int Config(std::int32_t switchNumber, std::int32_t on)
{
    const int n = std::uint16_t(switchNumber);
    const std::uint8_t value = std::uint8_t(on);
    if (n < 1 || n > kSwitchCount)
        return -1;
    // The quality levels exclude each other because they share one byte: the last call wins, and
    // turning any of them off gives 0, even if another level was set.
    switch (n) {
    case kSwitchQuality2: gDrawQuality = value ? 2 : 0; break;
    case kSwitchQuality4: gDrawQuality = value ? 4 : 0; break;
    case kSwitchQuality8: gDrawQuality = value ? 8 : 0; break;
    default: *kSwitchBytes[n] = value; break;
    }
    return 1;
}

void SaveConfig() { gHostSnapshot.take(); }
void RestoreConfig() { gHostSnapshot.restore(); }
void SaveDrawSwitches() { gDrawSnapshot.take(); }
void RestoreDrawSwitches() { gDrawSnapshot.restore(); }

// A plate type without a case here gets no filter.
FilterSetting FilterSettingForThreshold(int plateType)
{
    switch (plateType) {
    case link::kTypeSnx4848s: return FilterSetting::UsbFilter;
    case link::kTypeKor38:
    case link::kTypeKor38Pci: return FilterSetting::Filter;
    case link::kTypeVhm48Snx:
    case link::kTypeVhm40Pcb:
    case link::kTypeLumbra:
    case link::kTypeVhm64Pcb: return FilterSetting::VhmFilter;
    default: return FilterSetting::None;
    }
}

// Masking keeps a negative low half from spilling its sign bits into the high one: low -1 and high
// 2 give 0x0002FFFF.
std::int32_t PackHalves(int low, int high)
{
    return std::int32_t((std::uint32_t(low) & 0xFFFFu) | ((std::uint32_t(high) & 0xFFFFu) << 16));
}

// The file holds whole hundredths, so 55 becomes 0.55. Without a file the current settings stay;
// with one, a missing key takes the default given here.
void ConfigConstPost()
{
    const QString path = resolvePath(gDataPath, kSettingsFileName);
    if (!QFile::exists(path))
        return;
    const IniFile ini(path);
    gSettings.cgTaille = ini.readInteger("POSTURO", "CG_Taille", 55) * 0.01;
    gSettings.cfPied = ini.readInteger("POSTURO", "CF_Pied", 40) * 0.01;
    gSettings.axePied = ini.readInteger("POSTURO", "Axe_Pied", 23) * 0.01;
}

// The two choices are independent, and an unknown value leaves its group of labels and factors as
// it was. For example, 100 g/cm² shows as 9.8 in KPa and 0.98 in N/cm², which is why the formats
// gain decimals as the factor shrinks.
void ApplyUnitLabels(int unitPressure, int mesureSystem)
{
    UnitLabels& u = gUnitLabels;
    switch (unitPressure) {
    case 0:
        u.pressure = Tr(QStringLiteral("g/cm²"));
        gUnitFactorPressure = 1.0f;
        u.pressureFormat = QStringLiteral("%5.0f");
        break;
    case 1:
        u.pressure = Tr(QStringLiteral("KPa"));
        gUnitFactorPressure = 0.09807f;
        u.pressureFormat = QStringLiteral("%4.1f");
        break;
    case 2:
        u.pressure = Tr(QStringLiteral("N/cm²"));
        gUnitFactorPressure = 0.009807f;
        u.pressureFormat = QStringLiteral("%4.2f");
        break;
    default: break;
    }
    switch (mesureSystem) {
    case 0:
    case 2: // mixed is labelled as metric
        u.surface = Tr(QStringLiteral("cm²"));
        gUnitFactorArea = 1.0f;
        u.surfaceFormat = QStringLiteral("%5.0f");
        gUnitFactorLength = 1.0f;
        u.pathFormat = QStringLiteral("%3.1f");
        u.postLength = Tr(QStringLiteral("mm"));
        u.postArea = Tr(QStringLiteral("mm²"));
        u.postSpeed = Tr(QStringLiteral("mm/s"));
        u.longLength = Tr(QStringLiteral("cm"));
        break;
    case 1:
        u.surface = Tr(QStringLiteral("in²"));
        gUnitFactorArea = 0.155f;
        u.surfaceFormat = QStringLiteral("%3.2f");
        // Inches per millimetre, while the area factor above is square inches per square
        // centimetre: a length of 100 becomes 3.94, an area of 100 becomes 15.50.
        gUnitFactorLength = 0.03937f;
        u.pathFormat = QStringLiteral("%2.2f");
        u.postLength = Tr(QStringLiteral("in"));
        u.postArea = Tr(QStringLiteral("in²"));
        u.postSpeed = Tr(QStringLiteral("in/s"));
        u.longLength = Tr(QStringLiteral("x10in"));
        break;
    default: break;
    }
}

// Reads the settings at the time of the call, so it must run after they are loaded and again when
// a unit choice changes.
void InitUnitLabels() { ApplyUnitLabels(gSettings.unitPressure, gSettings.mesureSystem); }

} // namespace norv::lib
