#pragma once
// What the host tunes in the library's drawings and labels: the 31 display switches and their two
// snapshots, the numbered configuration codes, and the units with their texts, factors and number
// formats.
#include <QString>
#include <cstdint>

namespace norv::lib {

// Display switches: 0 off, any other value on. Switches 1, 2 and 25 are held as the drawing
// quality (the resampling factor 0, 2, 4 or 8 of the pressure image).
extern std::uint8_t gDrawQuality;
extern std::uint8_t gSwitch3, gSwitch4, gSwitch5, gSwitch6, gSwitch7, gSwitch8, gSwitch9, gSwitch10,
    gSwitch11, gSwitch12, gSwitch13, gSwitch14, gSwitch15, gSwitch16, gSwitch17, gSwitch18, gSwitch19,
    gSwitch20, gSwitch21, gSwitch22, gSwitch23, gSwitch24, gSwitch26, gSwitch27, gSwitch28, gSwitch29,
    gSwitch30, gSwitch31;
// Switches of the drawings that the host cannot set but the snapshots keep.
extern std::uint8_t gCoPTicks;       // ticks across the dynamic centre-of-pressure path
extern std::uint8_t gShowImageCount; // the image label of traces carries the image count

constexpr int kSwitchCount = 31;

// The defaults, set once when the library loads; NBInit and NBExit leave the switches alone.
void InitDisplaySwitches();
// 1, or -1 for a switch outside 1..31. Only the low 16 bits of the number and the low byte of the
// value count.
int Config(std::int32_t switchNumber, std::int32_t on);
// The byte that holds switch n (1..31; 1, 2 and 25 give the quality byte); nullptr otherwise.
std::uint8_t* SwitchByte(int n);

// The host's snapshot (NBSaveConfig / NBRestoreConfig) and the drawings' own; independent.
void SaveConfig();
void RestoreConfig();
void SaveDrawSwitches();
void RestoreDrawSwitches();


// Noise threshold code: which filter setting of the loaded recording's plate type follows the new
// threshold. Types without one keep their settings.
enum class FilterSetting { None, Filter, UsbFilter, VhmFilter };
FilterSetting FilterSettingForThreshold(int plateType);

// Packs two 16-bit halves as the configuration codes return them.
std::int32_t PackHalves(int low, int high);

// Re-reads the posturology constants when the settings file exists.
void ConfigConstPost();

// Units. The codes themselves live in gSettings (unitPressure, mesureSystem); these are their texts,
// factors and formats, rebuilt by InitUnitLabels.
extern float gUnitFactorPressure;
extern float gUnitFactorArea;
extern float gUnitFactorLength;

struct UnitLabels {
    QString pressure = QStringLiteral("g/cm²");
    QString pressureFormat = QStringLiteral("%5.0f");
    QString surface = QStringLiteral("cm²");
    QString surfaceFormat = QStringLiteral("%5.0f");
    QString pathFormat = QStringLiteral("%3.1f");
    QString postLength = QStringLiteral("mm");
    QString postArea = QStringLiteral("mm²");
    QString postSpeed = QStringLiteral("mm/s");
    QString longLength = QStringLiteral("cm");
};
extern UnitLabels gUnitLabels;

// Rebuilds the texts, factors and formats of a pressure unit and a measure system. A code outside
// its table leaves its own part as it was.
void ApplyUnitLabels(int unitPressure, int mesureSystem);
// The same from the current settings, texts in the dictionary's language.
void InitUnitLabels();

} // namespace norv::lib
