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

// The switches by number, as the host gives them to NBConfig.
enum DisplaySwitch : int {
    kSwitchQuality2 = 1,
    kSwitchQuality4 = 2,
    kSwitchCellRectangles = 3,
    kSwitchCellFullSize = 4,
    kSwitchCoPIconWhole = 5,
    kSwitchCoPIconLeft = 6,
    kSwitchCoPIconRight = 7,
    kSwitchMaxIcon = 8,
    kSwitchCoPTracePlate = 9,
    kSwitchCoPTraceFoot1 = 10,
    kSwitchCoPTraceFoot2 = 11,
    kSwitchMaxPath = 12,
    kSwitchIsoLabels = 13,
    kSwitchIsoContour = 14,
    kSwitchImageLabel = 15,
    kSwitchOverlays = 16,
    kSwitchFrameDecoration = 17,
    kSwitchMaxUnderlay = 18,
    kSwitchCellOutlines = 19,
    kSwitchMeasureMarks = 20,
    kSwitchJoinedTraces = 21,
    kSwitchHeelLines = 22,
    kSwitchPositionGuide = 23,
    kSwitchLoadShares = 24,
    kSwitchQuality8 = 25,
    kSwitchPlatformTrace = 26,
    kSwitchPhaseBar = 27,
    kSwitchGreyPictures = 28,
    kSwitchForceTrace = 29,
    kSwitchPeakRatioBand = 30,
    kSwitchRiskBands = 31,
};

// The switches' bytes by what they show.
inline constinit std::uint8_t& gCellRectangles = gSwitch3; // sensor cells as rectangles; off: ellipses
inline constinit std::uint8_t& gCellFullSize = gSwitch4; // every loaded cell at full size; off: sized by its colour
inline constinit std::uint8_t& gCoPIconWhole = gSwitch5; // centre-of-pressure icon of the whole image
inline constinit std::uint8_t& gCoPIconLeft = gSwitch6; // centre-of-pressure icon of the left half
inline constinit std::uint8_t& gCoPIconRight = gSwitch7; // centre-of-pressure icon of the right half
inline constinit std::uint8_t& gMaxIcon = gSwitch8; // maximum icon
inline constinit std::uint8_t& gCoPTracePlate = gSwitch9; // plate trace; axes of static prints
inline constinit std::uint8_t& gCoPTraceFoot1 = gSwitch10; // trace of the first foot or left half
inline constinit std::uint8_t& gCoPTraceFoot2 = gSwitch11; // trace of the second foot or right half
inline constinit std::uint8_t& gMaxPath = gSwitch12; // path of the maximum; maxima geometry of static prints
inline constinit std::uint8_t& gIsoLabels = gSwitch13; // zone labels of the iso-pressure view
inline constinit std::uint8_t& gIsoContour = gSwitch14; // contour of the loaded area in the iso-pressure view
inline constinit std::uint8_t& gImageLabel = gSwitch15; // image label (and time)
inline constinit std::uint8_t& gOverlays = gSwitch16; // overlays of the views; trace of the walkway foot views
inline constinit std::uint8_t& gFrameDecoration = gSwitch17; // frame decoration; dotted centre line
inline constinit std::uint8_t& gMaxUnderlay = gSwitch18; // maximum-image footprint under the current image
inline constinit std::uint8_t& gCellOutlines = gSwitch19; // cell outlines
inline constinit std::uint8_t& gMeasureMarks = gSwitch20; // measuring-tool marks
inline constinit std::uint8_t& gJoinedTraces = gSwitch21; // traces joined by lines; off: single points
inline constinit std::uint8_t& gHeelLines = gSwitch22; // heel lines and heel ruler
inline constinit std::uint8_t& gPositionGuide = gSwitch23; // position guide
inline constinit std::uint8_t& gLoadShares = gSwitch24; // load shares
inline constinit std::uint8_t& gPlatformTrace = gSwitch26; // centre-of-pressure trace of the posturology platform
inline constinit std::uint8_t& gPhaseBar = gSwitch27; // step phase bar
inline constinit std::uint8_t& gGreyPictures = gSwitch28; // grey scale for saved pictures
inline constinit std::uint8_t& gForceTrace = gSwitch29; // force trace of the platform samples
inline constinit std::uint8_t& gPeakRatioBand = gSwitch30; // peak ratio band on maximum images
inline constinit std::uint8_t& gRiskBands = gSwitch31; // risk bands in yellow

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
