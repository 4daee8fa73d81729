#pragma once
// The configured pressure plate: its model (a row of the plate catalogue), its sensor geometry and
// the electronics behind it.
#include <QString>
#include <cstdint>
#include <memory>

namespace norv::db {
class Table;
}

namespace norv::link {

constexpr int kModelCount = 16;
// Model names by plate type 1..16.
extern const char* const kModelNames[kModelCount];

extern int gInterfaceKind; // 2 USB, 3 WIFI, -1 other
extern int gModelIndex;    // 1..16 or -1

int SetInterfaceKind(const QString& text);
int FindModelIndex(const QString& name);
// Prepares the electronics link of the interface and model: 1, -1 or -4.
int InitInterface();

class TPlate {
public:
    std::int32_t PlateType = 0;
    std::int32_t ElectronicsCode = 0;
    std::uint8_t ValMax = 0;
    std::uint16_t NbCapX = 0;
    std::uint16_t NbCapY = 0;
    float DimCapX = 0;
    float DimCapY = 0;
    std::uint16_t CellCount = 0;
    QString Name;
    std::uint8_t Threshold = 0;
    bool Running = false;
    bool Opened = false;
    std::int32_t MaxFrequency = 100;
    bool ScaleImages = true;
    std::int32_t ReadTimeout = 0;
    QString WifiName;
    std::int32_t WifiChannel = 0;
    // What the electronics reported when they were opened; the links fill these and the parameter
    // dialogs offer their choices from them.
    std::int32_t FpgaVersion = -1;     // major x 100 + minor, -1 unknown
    std::int32_t FirmwareVersion = -1; // the same; the second version of walkway boards
    bool NewFirmware = false;          // radio electronics: firmware 1.31 or later
    bool LargeMemory = false;          // walkway electronics of the second generation

    void Assign(const TPlate& other);
    // Fills the fields from the current row of a plate catalogue table.
    void LoadFromRow(const db::Table& row);
    bool LoadById(int id, db::Table& plates);
    // 1 found and open; -1 not found, no electronics or not openable (other codes by family).
    int Detect(const QString& name, db::Table& plates);
    // Puts linked electronics to sleep; negative when they did not acknowledge.
    int SleepAndDisconnect();
    void Close();
    // Reads the platform load-cell coefficients from the board (three-load-cell boards).
    int ReadLoadCellCoefficients();
    // Centimetres of a 0-based, possibly fractional, sensor column from the plate's vertical centre
    // line (positive to the right), and of a row from its horizontal centre line (positive upwards).
    double ColToCm(double column) const;
    double RowToCm(double row) const;
    // The two versions of the open electronics: 1, or -1 when they are not open or did not answer.
    int GetVersions(std::int32_t& fpga, std::int32_t& firmware) const;
    // Puts the radio electronics to sleep and keeps the link; the link's answer.
    int GoToSleep();
};

extern std::unique_ptr<TPlate> gPlate;

// Loads gPlate from the catalogue of the data module by model name and opens its electronics.
bool LoadConfiguredPlate(const QString& name);

} // namespace norv::link
