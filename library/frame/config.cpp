/*
 * Holds the display switches, the configuration codes and the unit labels as global state behind
 * the host's calls. Config writes one switch byte through a pointer table; SetConfiguration passes
 * the low codes on to it and handles the others itself, while GetConfiguration reads back the
 * threshold, the versions and the plate geometry. Two separate snapshots save and restore chosen
 * groups of switches. The labels and factors come from the unit settings and are rebuilt when the
 * language changes.
 */
#include "config.h"

#include "datamodule.h"
#include "globals.h"
#include "libforms.h"
#include "liblog.h"
#include "settings.h"
#include "library/engine/acqui.h"
#include "library/link/plate.h"
#include "platform/ini/inifile.h"

#include <QFile>
#include <cmath>

namespace norv::lib {

std::uint8_t gDrawQuality = 0;
std::uint8_t gSwitch3, gSwitch4, gSwitch5, gSwitch6, gSwitch7, gSwitch8, gSwitch9, gSwitch10, gSwitch11,
    gSwitch12, gSwitch13, gSwitch14, gSwitch15, gSwitch16, gSwitch17, gSwitch18, gSwitch19, gSwitch20,
    gSwitch21, gSwitch22, gSwitch23, gSwitch24, gSwitch26, gSwitch27, gSwitch28, gSwitch29, gSwitch30,
    gSwitch31;
std::uint8_t gCoPTicks = 1;
std::uint8_t gShowImageCount = 1;

// Factors from g/cm², cm² and mm to the displayed units; ApplyUnitLabels sets them together with
// the labels and formats, so that a number and its unit agree.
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
    // Exactly N pointers must be listed: a shorter list would leave null entries, which take and
    // restore would dereference.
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

// SaveConfig must come before RestoreConfig, which would otherwise write zeros, even to
// gShowImageCount, whose default is 1. Switches 17 to 24, 26 to 29 and 31 and gCoPTicks are not
// covered and keep their current values.
Snapshot<17> gHostSnapshot{{&gDrawQuality, &gSwitch3, &gSwitch4, &gSwitch5, &gSwitch6, &gSwitch7, &gSwitch8,
                            &gSwitch9, &gSwitch10, &gSwitch11, &gSwitch12, &gSwitch13, &gSwitch14, &gSwitch15,
                            &gSwitch16, &gShowImageCount, &gSwitch30}};

// Covers the host list plus switches 17, 20, 22, 23 and 24 and gCoPTicks. Its saved values are its
// own, so a draw save does not disturb what the host saved.
Snapshot<23> gDrawSnapshot{{&gDrawQuality, &gSwitch3, &gSwitch4, &gSwitch5, &gSwitch6, &gSwitch7, &gSwitch8,
                            &gSwitch9, &gSwitch10, &gSwitch11, &gSwitch12, &gSwitch13, &gSwitch14, &gSwitch15,
                            &gSwitch16, &gSwitch17, &gSwitch20, &gSwitch22, &gSwitch23, &gSwitch24, &gSwitch30,
                            &gShowImageCount, &gCoPTicks}};

// nearbyint follows the current rounding mode, by default ties to even: 2.5 gives 2 and 3.5 gives
// 4.
int roundHalfEven(double v) { return int(std::nearbyint(v)); }

} // namespace

void InitDisplaySwitches()
{
    gDrawQuality = 0;
    // Starts at 3 and skips 25 because entries 1, 2 and 25 are the quality byte, already cleared.
    for (int n = 3; n <= kSwitchCount; ++n)
        if (n != 25)
            *kSwitchBytes[n] = 0;
    for (std::uint8_t* on : {&gSwitch5, &gSwitch6, &gSwitch7, &gSwitch8, &gSwitch9, &gSwitch10, &gSwitch11,
                             &gSwitch12, &gSwitch16, &gSwitch17, &gSwitch20, &gSwitch21, &gSwitch26})
        *on = 1;
    gCoPTicks = 1;
    gShowImageCount = 1;
}

// Null outside the switch range. For 1, 2 and 25 the caller gets the shared quality byte, where
// Config stores 0, 2, 4 or 8 rather than a plain flag.
std::uint8_t* SwitchByte(int n) { return n >= 1 && n <= kSwitchCount ? kSwitchBytes[n] : nullptr; }

int Config(std::int32_t switchNumber, std::int32_t on)
{
    // Only the low 16 bits select the switch: 65539 addresses switch 3, and -1 becomes 65535 and
    // is refused.
    const int n = std::uint16_t(switchNumber);
    const std::uint8_t value = std::uint8_t(on);
    if (n < 1 || n > kSwitchCount)
        return -1;
    switch (n) {
    // These three share one byte, so the last call wins: 1 on, then 2 on, leaves 4, and turning
    // off any of the three gives 0 whichever was on.
    case 1: gDrawQuality = value ? 2 : 0; break;
    case 2: gDrawQuality = value ? 4 : 0; break;
    case 25: gDrawQuality = value ? 8 : 0; break;
    default: *kSwitchBytes[n] = value; break;
    }
    return 1;
}

void SaveConfig() { gHostSnapshot.take(); }
void RestoreConfig() { gHostSnapshot.restore(); }
void SaveDrawSwitches() { gDrawSnapshot.take(); }
void RestoreDrawSwitches() { gDrawSnapshot.restore(); }

// Tells which stored threshold belongs to a plate type; setNoiseThreshold writes to that one.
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

std::int32_t PackHalves(int low, int high)
{
    // Unsigned masking keeps a negative low half from spilling into the high one. For example low
    // 48 and high 64 give 64 * 65536 + 48 = 4194352; a half above 65535 loses its upper bits.
    return std::int32_t((std::uint32_t(low) & 0xFFFFu) | ((std::uint32_t(high) & 0xFFFFu) << 16));
}

namespace {

void setLanguage(int language)
{
    if (gMain)
        gMain->IvMainDico.load(resolvePath(gDataPath, "Norvbox.mld"), language);
    // The labels are stored already translated, so they are rebuilt after the dictionary has
    // loaded; until then they would keep the former language.
    InitUnitLabels();
    if (gParamDyn)
        gParamDyn->RefreshTexts();
}

void setNoiseThreshold(std::int32_t value)
{
    // Only the low byte is kept, so 300 becomes 44. The global always changes; a settings field
    // changes only when the engine's plate type has one.
    gNoiseThreshold = std::uint8_t(value);
    const int type = engine::gAcqui ? engine::gAcqui->Plate.PlateType : 0;
    switch (FilterSettingForThreshold(type)) {
    case FilterSetting::UsbFilter: gSettings.usbFilter = gNoiseThreshold; break;
    case FilterSetting::Filter: gSettings.filter = gNoiseThreshold; break;
    case FilterSetting::VhmFilter: gSettings.vhmFilter = gNoiseThreshold; break;
    case FilterSetting::None: break;
    }
}

int geometry(int code)
{
    // Even codes read the link's plate and odd codes the engine's, which is why the cases below
    // come in pairs.
    const link::TPlate* plate = (code % 2 == 0) ? link::gPlate.get()
                                                : (engine::gAcqui ? &engine::gAcqui->Plate : nullptr);
    if (!plate)
        return -1;
    const double dimX = plate->DimCapX;
    const double dimY = plate->DimCapY;
    switch (code) {
    case 48:
    case 49: return plate->PlateType;
    case 50:
    // Y goes in the low half and X in the high half, here and in the cases below.
    case 51: return PackHalves(plate->NbCapY, plate->NbCapX);
    case 52:
    case 53: return PackHalves(roundHalfEven(dimY * 100.0), roundHalfEven(dimX * 100.0));
    // The pitch is rounded to hundredths before it is multiplied, whereas 56 and 57 round the
    // whole product: a pitch of 0.846 over 48 cells gives 85 * 48 = 4080 here and 41 there.
    case 54:
    case 55:
        return PackHalves(roundHalfEven(dimY * 100.0) * plate->NbCapY, roundHalfEven(dimX * 100.0) * plate->NbCapX);
    case 56:
    case 57: return PackHalves(roundHalfEven(plate->NbCapY * dimY), roundHalfEven(plate->NbCapX * dimX));
    default: return -1;
    }
}

} // namespace

int SetConfiguration(std::int32_t codeArg, std::int32_t value)
{
    const int code = std::uint16_t(codeArg);
    // Switches 29 to 31 are therefore not reachable through this function, and code 0 gets -1 from
    // Config.
    if (code <= 28)
        return Config(code, value);
    switch (code) {
    case 38:
        setLanguage(value);
        return 1;
    case 40:
        // The loaded recording would be reloaded here with the new threshold once recordings load.
        setNoiseThreshold(value);
        return 1;
    case 41: {
        if (!engine::gAcqui)
            return 1;
        float zoom = float(value);
        // A zoom outside 100 to 500 falls back to 100, not to the nearer limit: 600 gives 100.
        if (value < 100 || value > 500)
            zoom = 100.0f;
        engine::gAcqui->Zoom = zoom;
        DebugOut(QString::number(double(zoom)));
        return 1;
    }
    case 42:
        if (engine::gAcqui) {
            // Both halves are read as unsigned, 0 to 65535: 0x00050003 gives PanX 5 and PanY 3.
            engine::gAcqui->PanX = std::int32_t((std::uint32_t(value) >> 16) & 0xFFFFu);
            engine::gAcqui->PanY = std::int32_t(std::uint32_t(value) & 0xFFFFu);
        }
        return 1;
    case 47:
        // Other plate types, or no plate, are left alone and still report 1; only this type
        // returns the result of its own call.
        if (link::gPlate && link::gPlate->PlateType == link::kTypeBxen15) {
            DebugOut(" set sleep mode");
            return link::gPlate->GoToSleep();
        }
        return 1;
    case 58:
        gSettings.percentRisk = std::uint8_t(value);
        return 1;
    default: return -1;
    }
}

int GetConfiguration(std::int32_t codeArg)
{
    const int code = std::uint16_t(codeArg);
    switch (code) {
    case 39: return kInterfaceVersion;
    case 40: return gNoiseThreshold;
    case 45:
    case 46: {
        std::int32_t fpga = -1, firmware = -1;
        if (!link::gPlate || link::gPlate->GetVersions(fpga, firmware) != 1)
            return -1;
        return code == 45 ? fpga : firmware;
    }
    default: return code >= 48 && code <= 57 ? geometry(code) : -1;
    }
}

void ConfigConstPost()
{
    const QString path = resolvePath(gDataPath, kSettingsFileName);
    // Without the file the three settings keep their values; with it, a missing key takes its
    // default, so 55 becomes 0.55.
    if (!QFile::exists(path))
        return;
    const IniFile ini(path);
    gSettings.cgTaille = ini.readInteger("POSTURO", "CG_Taille", 55) * 0.01;
    gSettings.cfPied = ini.readInteger("POSTURO", "CF_Pied", 40) * 0.01;
    gSettings.axePied = ini.readInteger("POSTURO", "Axe_Pied", 23) * 0.01;
}

void ApplyUnitLabels(int unitPressure, int mesureSystem)
{
    UnitLabels& u = gUnitLabels;
    // The two switches are independent, and an unknown code leaves its group of labels, formats
    // and factors as it was. As a check of the factors, 1000 g/cm² is 98.07 kPa or 9.807 N/cm².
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

void InitUnitLabels() { ApplyUnitLabels(gSettings.unitPressure, gSettings.mesureSystem); }

} // namespace norv::lib
