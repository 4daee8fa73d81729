#pragma once
// The library's settings file "NORVBOX.INI" in the program folder: every value the frame reads at
// NBInit, the values written back, and the first-run processor check.
#include <QDate>
#include <QString>
#include <cstdint>

namespace norv {
class IniFile;
}

namespace norv::lib {

constexpr const char* kSettingsFileName = "NORVBOX.INI";

struct LibrarySettings {
    // cpu
    int readTimeout = 5;      // gReadTimeout
    int readDrawTimeout = 5;
    int overlap = 1;
    bool hyperTh = false;
    // CONFIG
    int unitPressure = 0;     // gUnitPressure
    int mesureSystem = 0;
    int positioneur = 0;
    int charset = -1;
    // Main
    int lastUser = 99;
    bool broadcast = false;   // gBroadcast
    bool saveSensor = false;  // gSaveSensor
    // PLATE
    QString interfaceName;
    QString name;
    bool multiple = false;
    int code = 15;
    int filter = 30;
    int usbFilter = 5;
    int vhmFilter = 7;
    bool ligneOff = false;
    bool walkwayFormerName = false; // the model was named by its former walkway name
    // STATIC
    int nbScan = 10;          // gStaticScans
    // DYNAMIC
    double dynDuration = 1.0;
    int dynNbImgMax = 200;
    int dynFreq = 100;
    int freqSlow = 30;
    int freqNorm = 60;
    int freqFast = 80;
    int freqRun = 100;
    int nbStart = 5;
    bool dynVideo = false;
    int percentRisk = 8;      // kept divided by 10
    int rotation = 0;
    // POSTURO
    double posDuration = 51.2;
    int posNbImgMax = 512;
    int posFreq = 100;        // gPosturoFreq
    int scanFact = 50;
    double cgTaille = 0.55;   // gCG_Taille
    double cfPied = 0.40;     // gCF_Pied
    double axePied = 0.23;    // gAxe_Pied
    bool posVideo = false;
    int nbInit = 1;
    bool endPosturo = false;
    bool cgOn = true;
    bool valEllipse = false;
    // IsoPression
    int pc1 = 75;
    int pc2 = 50;
    int pc3 = 30;
    // PlatePosturo
    int portComm = 0;
    int freqAcq5Hz = 45;
    int freqAcq40Hz = 25;
    bool visuRealTime = false; // gVisuRealTime
    // SNX4848S
    bool stopAcquiContinue = true;
    // Old
    bool oldFlag1 = false;
    QDate oldDate1;
    bool oldNoF = false;
    // host settings file, section Options
    bool centerDyn = false;
    bool centerSta = false;
    // set at every read
    int rescaleTarget = 255;
    int minCellHalf = 1;      // gMinCellHalf
};

extern LibrarySettings gSettings;
extern std::uint8_t gNoiseThreshold;
extern QString gPlateName;

QString SettingsFilePath();
// Full path of the host program's settings file: "kavtor.INI" when "kavtor.ini" exists, else
// "qoral.INI".
QString HostSettingsFilePath();

// While the file is missing, asks the operator to put it in place (OK looks again); Cancel asks
// the host to terminate. False when the file is still missing.
bool LocateSettingsFile();
// Reads every value (the defaults when the file is missing); 1 when the configured plate was
// loaded, -5 otherwise. Without `selectPlate` no plate is looked for (-5): SelectConfiguredPlate
// does it later.
int ReadLibrarySettings(bool selectPlate = true);
// The plate selection alone, on the settings already read: 1 when the configured plate was loaded,
// -5 otherwise; the values that follow the plate's type (noise threshold) are set again.
int SelectConfiguredPlate();
// The values that follow the type of the plate chosen.
void ApplyPlateType(int type);
// Writes the values that the host may change back to the file.
void SaveLibrarySettings();
// First run only: writes the defaults of section cpu.
void CheckProcessor();
// A short date of the settings files: the user's short format first, then the usual day-first and
// ISO forms, so that a file written under another locale reads back; invalid when none fits.
QDate ReadShortDate(const QString& text);
// Parses a duration written with "." (or ","); false when the whole text is no number.
bool ParseDuration(const QString& text, double* value);

// The plate selection that reading the settings runs between the plate keys and the filters. It
// needs the plate link and the forms, so the library's face installs it when the library loads;
// without it no plate is loaded (-5). It gives 1 when the configured plate was loaded, -5
// otherwise, and the type of the plate it chose.
struct SettingsHooks {
    using SelectPlateFn = int (*)(const IniFile& ini, LibrarySettings& s, int* plateType);
    static inline constinit SelectPlateFn SelectPlate = nullptr;
};

} // namespace norv::lib
