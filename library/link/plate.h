#pragma once
// The configured pressure plate: its model (a row of the plate catalogue), its sensor geometry, the
// handles of the open link, and how the configured model is recognised and its electronics opened
// (detection). Everything the electronics do goes to the link of the plate's family (platelink.h).
//
// Threads: every operation runs on the caller's thread, normally the host's GUI thread, and the
// ones that wait pump its messages. Operations that wait take `PlateUse`, so that a host call that
// arrives meanwhile finds the plate busy instead of racing with them.
#include "library/base/platetypes.h"
#include "driverboardrequests.h"
#include "transferprogress.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace norv::db {
class Table;
}

namespace norv::link {

constexpr int kModelCount = 16;
// Model names by plate type 1..16.
extern const char* const kModelNames[kModelCount];

// Result of an operation refused because another one is using the plate.
constexpr int kPlateBusy = -7;

extern int gInterfaceKind; // 2 USB, 3 WIFI, -1 other
extern int gModelIndex;    // 1..16 or -1

// Walkway board values, set by the walkway detection (and to one module by the driver boards).
extern int gWalkModules;
extern int gWalkGeneration;          // 2 for the large-memory boards, else 1
extern std::uint8_t gWalkThreshold;
// Level sets of 4 bytes: offsets, electrodes, second offsets, second electrodes.
extern std::array<std::uint8_t, 4> gOffsetLevels;
extern std::array<std::uint8_t, 4> gElectrodeLevels;
extern std::array<std::uint8_t, 4> gOffsetLevels2;
extern std::array<std::uint8_t, 4> gElectrodeLevels2;
extern std::uint8_t gDownloadMode;

int SetInterfaceKind(const QString& text);
int FindModelIndex(const QString& name);
// Prepares the electronics link of the interface and model: 1, -1 or -4.
int InitInterface();
// Section PLATE key CODE of the settings file (default 15): the radio board type expected.
int ConfiguredBoardCode();

// What a detection that waits tells its caller, and how the caller stops it.
struct DetectProgress {
    QString step;       // what is awaited, for the operator (French)
    int elapsedMs = 0;
    int totalMs = 0;
};
struct DetectControl {
    std::function<void(const DetectProgress&)> progress;
    std::function<bool()> cancelled;
};

// A ghost cell: its index and up to four neighbour indexes (-1 when absent).
using GhostCell = std::array<std::int32_t, 5>;

class TPlateLink;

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
    DriverHandle Handle;     // driver boards: pipe 0
    DriverHandle InfoHandle; // walkway board: pipe 1
    std::vector<GhostCell> GhostList;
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
    // Why the last detection failed, for the operator (French); empty after a success.
    QString DetectMessage;

    void Assign(const TPlate& other);
    // Fills the fields from the current row of a plate catalogue table.
    void LoadFromRow(const db::Table& row);
    // Loads the catalogue row of `id` and applies the geometry rules; false when there is none.
    bool LoadById(int id, db::Table& plates);
    // Finds the model in the catalogue and opens its electronics: 1 found and open; -1 not found,
    // no electronics, not openable or cancelled; -3 radio link not opened; -4 Wi-Fi board silent;
    // -5 multiplexer test failed; -10 wrong board type; -24 identification unreadable.
    int Detect(const QString& name, db::Table& plates, const DetectControl& control = {});
    // Noise threshold setting of the plate's family.
    std::uint8_t GetFilter() const;

    // The link of the plate's family.
    const TPlateLink& Link() const;
    // The link's answers about the electronics (platelink.h).
    bool PacedByReads() const;
    bool RecordsOnBoard() const;
    int RunFrequency(int asked) const;
    bool SendsFramesUnasked() const;
    bool WaitForFrame(int ms) const;
    bool RunsThroughSteps() const;
    bool StopsAfterRun() const;
    bool WalkwayBoard() const;
    bool HasLoadCells() const;
    bool Sleeps() const;
    bool HasWifiSettings() const;
    bool OnWifi() const;
    bool CountsDownload() const;
    // The model's images carry no noise to cut before a foot is found (the HM40).
    bool UsesNoiseThreshold() const { return PlateType != kTypeHm40; }

    // Opens the driver board on Handle: its matrix size, else 0 or less.
    int OpenDriverBoard();
    // Closes the electronics of the plate's type: driver boards and walkway board 1 when the
    // handles closed; radio boards 1 (the link is freed); other types 0.
    int Close();
    // Puts an open Wi-Fi radio board to sleep and leaves its network: the sleep answer; else 1.
    int SleepAndDisconnect();
    // Puts the radio electronics to sleep and keeps the link; the link's answer, -1 without one.
    int GoToSleep();

    // Board identity and calibration.
    int ReadBoardByte(int which);
    int ReadBoardThreshold();
    int ReadIdentBlock(std::uint8_t* destination);
    // The two versions of the open electronics: 1, or -1 when they are not open or did not answer.
    int GetVersions(std::int32_t& fpga, std::int32_t& firmware) const;
    // Coefficients left, right, front, fourth and the calibration date: the link's read result.
    int ReadLoadCellCoefficients(float coefficients[4], QString* date);
    // Reads them for the platform that uses them.
    int ReadLoadCellCoefficients();
    // Empty-plate load cells left, right, front, 0: the link's result.
    int MeasureEmptyPlate(int values[4]);
    // The network name (at most 15 bytes kept) and channel of a Wi-Fi radio board.
    int SetWifiParams(const QByteArray& name, int channel);
    // Reads WifiName and WifiChannel: the last read's count, or a negative code.
    int ReadWifiParams();

    // Ghost cells: the list and filter switches of section snx4848s; BuildGhostList finds the
    // cells of an empty multiplexer plate and writes them there (the number written, -1 when the
    // acquisition did not start or the plate has no multiplexer).
    void LoadGhostTable();
    int BuildGhostList();

    // Image reads (plateimages.cpp). `destination` holds `count` images of CellCount bytes (driver
    // boards) or one image. 1 read; -1 other type or missing link; -2 no data yet; -3 count of 5
    // or more; -4 time-out. ReadImageMux: 1; -1 not open; -3 not running.
    int ReadImage(std::uint8_t* destination, int count);
    int ReadImageMux(std::uint8_t* destination);
    // Driver boards: asks for one image, or reads and drops two waiting images. 1, else -1.
    int TriggerScan();
    int DrainImages();

    // Continuous and deferred acquisition (plateacquisition.cpp). Kind 0 immediate, 1 deferred,
    // 2 deferred with download. 1 started; -3 not open; -4 multiplexer refused; a radio board's
    // negative answer when it refused the start (the plate is then not running).
    int StartAcquisition(int frequency, int kind, bool loadCells, int imageCount);
    int StopAcquisition();
    // End of a deferred radio-board measure (platedownload.cpp): 1 with the board's counters and
    // byte count; -1 not open or not ended yet; -3 no deferred measure on this electronics.
    int ReadEndOfAcquisition(int& counter1, int& counter2, std::uint32_t& byteCount);
    // Receives the recording and extracts at most `imageCount` images of CellCount bytes (and 6
    // load-cell bytes each when `loadCells` is given): the number of images extracted; -1 not
    // open; -3 not a radio board; -4 no byte to receive.
    int DownloadRecording(int imageCount, std::uint32_t byteCount, std::uint8_t* loadCells, std::uint8_t* images,
                          const TransferControl& control = {});

    // Walkway board (walkwayrequests.cpp, walkwaytransfer.cpp). 1 or -1.
    int ReadLevels();
    int WriteLevels(int mode, int frequency);
    int SetAcqParams(int imageCount, int frequency, int deferredCode, int mode);
    int SetMode(int value);
    int InitAcqui();
    int ReadStatus(WalkStatus& status);
    int ReadSizes(WalkSizes& sizes);
    // Reads the info block (pipe 1) and the data block (pipe 0) of a walkway recording. Both are
    // received in whole pieces of 256 bytes: `data` must hold the data size rounded up to 256,
    // `info` the info size. Off the GUI thread, with progress. 1, else -1 (pipes drained).
    int LumboReadData(std::uint32_t infoSize, std::uint32_t dataSize, std::span<std::uint8_t> data,
                      std::span<std::uint8_t> info, const TransferControl& control = {});

    // Centimetres of a 0-based, possibly fractional, sensor column from the plate's vertical centre
    // line (positive to the right), and of a row from its horizontal centre line (positive upwards).
    double ColToCm(double column) const;
    double RowToCm(double row) const;

private:
    void closeBeforeDetect();
};

extern std::unique_ptr<TPlate> gPlate;

// Marks gPlate as used by one operation; a second one meanwhile gets false (and kPlateBusy).
class PlateUse {
public:
    PlateUse();
    ~PlateUse();
    PlateUse(const PlateUse&) = delete;
    PlateUse& operator=(const PlateUse&) = delete;
    explicit operator bool() const { return acquired_; }

private:
    bool acquired_;
};

// Loads gPlate from the catalogue of the data module by model name and opens its electronics:
// Detect's result, or kPlateBusy.
int LoadConfiguredPlate(const QString& name, const DetectControl& control = {});
// The presence test of the configured plate (re-detecting it when it was lost).
int TestPlatePresence(const DetectControl& control = {});
// Library unload: closes and frees the plate and its links.
void FinalizePlateUnit();

} // namespace norv::link
