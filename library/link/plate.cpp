// The plate unit: the model table, the plate state of the process, table loads with their geometry
// rules, the noise filter choice, versions, the plate's life with the library, and the plate
// operations that its family's link carries out.
#include "plate.h"

#include "bxen15.h"
#include "muxlink.h"
#include "platelink.h"
#include "vhmlink.h"
#include "library/base/datamodule.h"
#include "library/base/liblog.h"
#include "library/base/settings.h"
#include "platform/db/table.h"
#include "platform/ini/inifile.h"

#include <atomic>

namespace norv::link {

// Order matters: a name's place plus one is the plate type, so BXEN15, at index 14, is type 15.
// Inserting a name in the middle would shift the types after it.
const char* const kModelNames[kModelCount] = {"KOR38",   "KOR19",  "NIVA",     "NIVAPCI",  "KOR38PCI", "KOR19PCI",
                                              "SNX4848S", "HM40",   "VHM48SNX", "ORNEL64",  "VHM40PCB", "LUMBRA",
                                              "ORNEL128", "VHM64PCB", "BXEN15", "K40"};

int gInterfaceKind = -1;
int gModelIndex = -1;
int gWalkModules = 1;
int gWalkGeneration = 1;
std::uint8_t gWalkThreshold = 0;
std::array<std::uint8_t, 4> gOffsetLevels{};
std::array<std::uint8_t, 4> gElectrodeLevels{};
std::array<std::uint8_t, 4> gOffsetLevels2{};
std::array<std::uint8_t, 4> gElectrodeLevels2{};
std::uint8_t gDownloadMode = 0;
std::unique_ptr<TPlate> gPlate;

namespace {

// The process-wide flag behind PlateUse, created on first use and so independent of the order in
// which globals are initialised.
std::atomic<bool>& plateInUse()
{
    static std::atomic<bool> inUse{false};
    return inUse;
}

// These types have their images left unscaled, and GetFilter gives them their own filter setting.
bool unscaledType(int type)
{
    return type == kTypeKor38 || type == kTypeKor19 || type == kTypeKor38Pci || type == kTypeKor19Pci;
}

// The BXEN15 matrices by cell count.
struct RadioGeometry {
    int cells;
    int code; // 0: 15, or 17 when the settings expect a board of type 17
    std::uint16_t columns, rows;
    float pitchX, pitchY;
};
// Cell counts must stay distinct, since LoadById finds the matrix by its count alone: 3872 cells
// can only mean 44 x 88.
constexpr RadioGeometry kRadioGeometries[] = {
    {1600, 19, 40, 40, 10.0f, 10.0f},
    {2304, 0, 48, 48, 8.0f, 8.0f},
    {3872, 19, 44, 88, 11.3f, 10.0f},
    {4096, 21, 64, 64, 7.81f, 7.81f},
};

} // namespace

// The settings file is read at each call, so a changed code takes effect without a restart.
int ConfiguredBoardCode() { return IniFile(lib::SettingsFilePath()).readInteger("PLATE", "CODE", 15); }

// Stores the kind as well as returning it; unknown text resets it to -1 rather than keeping the
// previous one.
int SetInterfaceKind(const QString& text)
{
    const QString t = text.toUpper();
    gInterfaceKind = t == "USB" ? 2 : t == "WIFI" ? 3 : -1;
    return gInterfaceKind;
}

// Compares in upper case, so the case of the name does not matter. The result is 1-based, and an
// unknown name leaves gModelIndex at -1.
int FindModelIndex(const QString& name)
{
    const QString upper = name.toUpper();
    gModelIndex = -1;
    for (int i = 0; i < kModelCount; ++i)
        if (upper == kModelNames[i])
            gModelIndex = i + 1;
    return gModelIndex;
}

// Copies the open and running state along with the geometry. CellCount is worked out again from
// the copied sides, and members not listed here, such as GhostList and the versions, keep their
// values.
void TPlate::Assign(const TPlate& o)
{
    PlateType = o.PlateType;
    Name = o.Name;
    ValMax = o.ValMax;
    NbCapX = o.NbCapX;
    NbCapY = o.NbCapY;
    DimCapX = o.DimCapX;
    DimCapY = o.DimCapY;
    Handle = o.Handle;
    InfoHandle = o.InfoHandle;
    Opened = o.Opened;
    ScaleImages = o.ScaleImages;
    MaxFrequency = o.MaxFrequency;
    ReadTimeout = o.ReadTimeout;
    Running = o.Running;
    ElectronicsCode = o.ElectronicsCode;
    CellCount = std::uint16_t(NbCapX * NbCapY);
}

// Takes the row the table currently stands on, so the caller must have located it. Opened is reset
// and the electronics code starts as the plate type; detection or LoadById may refine it.
void TPlate::LoadFromRow(const db::Table& row)
{
    PlateType = row.asInteger("ID_Pla");
    Name = row.asString("Name").left(20);
    ValMax = std::uint8_t(row.asInteger("ValMax"));
    NbCapX = std::uint16_t(row.asInteger("NbCapX"));
    NbCapY = std::uint16_t(row.asInteger("NbCapY"));
    DimCapX = float(row.asFloat("DimCapX"));
    DimCapY = float(row.asFloat("DimCapY"));
    CellCount = std::uint16_t(NbCapX * NbCapY);
    MaxFrequency = 100;
    Opened = false;
    ElectronicsCode = PlateType;
    ScaleImages = !unscaledType(PlateType);
}

bool TPlate::LoadById(int id, db::Table& plates)
{
    // The caller's CellCount is an input: it tells which matrix a recording was made with. It must
    // be saved here because LoadFromRow overwrites it.
    const std::uint16_t kept = CellCount;
    if (!plates.isOpen() || !plates.locate("ID_Pla", id))
        return false;
    LoadFromRow(plates);
    // Refused after the row was loaded, so on this failure the plate already holds the row's
    // values; when the row is not found it stays unchanged.
    if (PlateType <= 0 || PlateType > kModelCount)
        return false;
    if (PlateType == kTypeLumbra && NbCapY > 0 && kept > NbCapX * NbCapY && kept % NbCapY == 0) {
        // A walkway recording keeps the width of the board it was taken on, two modules too.
        CellCount = kept;
        // For example, with 48 rows and a table width of 64, a kept count of 6144 gives 128
        // columns.
        NbCapX = std::uint16_t(kept / NbCapY);
    } else if (PlateType == kTypeBxen15) {
        // A kept count of 2304 gives 48 x 48 at 8 mm, with code 17 or 15 by the settings. A count
        // absent from the table, such as 0, leaves the geometry and code of the row.
        for (const RadioGeometry& g : kRadioGeometries) {
            if (g.cells != kept)
                continue;
            ElectronicsCode = g.code != 0 ? g.code : (ConfiguredBoardCode() == 17 ? 17 : 15);
            NbCapX = g.columns;
            NbCapY = g.rows;
            DimCapX = g.pitchX;
            DimCapY = g.pitchY;
        }
        // Recomputed from the chosen sides, so an unknown kept count is not carried over.
        CellCount = std::uint16_t(NbCapX * NbCapY);
    }
    return true;
}

std::uint8_t TPlate::GetFilter() const
{
    if (unscaledType(PlateType))
        return std::uint8_t(lib::gSettings.filter);
    if (PlateType == kTypeSnx4848s)
        return std::uint8_t(lib::gSettings.usbFilter);
    return std::uint8_t(lib::gSettings.vhmFilter);
}

// Gives the centre of the cell, measured from the middle of the plate; pitches are in mm, hence
// the 0.1. With 48 columns of 8 mm, column 0 is at -18.8 cm and column 47 at +18.8 cm.
double TPlate::ColToCm(double column) const
{
    return ((column - NbCapX * 0.5) * DimCapX + DimCapX * 0.5) * 0.1;
}

// The sign is turned so that row 0 has the largest value: +18.8 cm for 48 rows of 8 mm.
double TPlate::RowToCm(double row) const
{
    return -((row - NbCapY * 0.5) * DimCapY + DimCapY * 0.5) * 0.1;
}

// Looked up from PlateType at each call, so a change of type switches the family at once. The
// links' methods are const and get the plate as an argument when they need its state.
const TPlateLink& TPlate::Link() const { return LinkOf(PlateType); }
bool TPlate::PacedByReads() const { return Link().PacedByReads(); }
bool TPlate::RecordsOnBoard() const { return Link().RecordsOnBoard(); }
int TPlate::RunFrequency(int asked) const { return Link().RunFrequency(asked); }
bool TPlate::SendsFramesUnasked() const { return Link().SendsFramesUnasked(); }
bool TPlate::WaitForFrame(int ms) const { return Link().WaitForFrame(ms); }
bool TPlate::RunsThroughSteps() const { return Link().RunsThroughSteps(); }
bool TPlate::StopsAfterRun() const { return Link().StopsAfterRun(); }
bool TPlate::WalkwayBoard() const { return Link().WalkwayBoard(); }
bool TPlate::HasLoadCells() const { return Link().HasLoadCells(*this); }
bool TPlate::Sleeps() const { return Link().Sleeps(*this); }
bool TPlate::HasWifiSettings() const { return Link().HasWifiSettings(*this); }
bool TPlate::OnWifi() const { return Link().OnWifi(*this); }
bool TPlate::CountsDownload() const { return Link().CountsDownload(*this); }

// Goes to the driver-board link whatever the plate type, unlike the calls below that choose by
// family.
int TPlate::OpenDriverBoard() { return TVhmLink::OpenDriverBoard(*this); }
// These pass straight to the link without testing Opened; any such check is up to the link.
int TPlate::Close() { return Link().Close(*this); }
int TPlate::SleepAndDisconnect() { return Link().SleepAndDisconnect(*this); }
int TPlate::GoToSleep() { return Link().GoToSleep(*this); }
int TPlate::ReadBoardByte(int which) { return Link().ReadBoardByte(*this, which); }
int TPlate::ReadBoardThreshold() { return Link().ReadBoardThreshold(*this); }
int TPlate::ReadIdentBlock(std::uint8_t* destination) { return Link().ReadIdentBlock(*this, destination); }

int TPlate::ReadLoadCellCoefficients(float coefficients[4], QString* date)
{
    return Link().ReadLoadCellCoefficients(coefficients, date);
}

// For callers that need just the result code; the values read are dropped.
int TPlate::ReadLoadCellCoefficients()
{
    float coefficients[4] = {};
    QString date;
    return ReadLoadCellCoefficients(coefficients, &date);
}

int TPlate::MeasureEmptyPlate(int values[4]) { return Link().MeasureEmptyPlate(values); }
int TPlate::SetWifiParams(const QByteArray& name, int channel) { return Link().SetWifiParams(name, channel); }
int TPlate::ReadWifiParams() { return Link().ReadWifiParams(*this); }

int TPlate::ReadImage(std::uint8_t* destination, int count) { return Link().ReadImage(*this, destination, count); }
// Bypasses the choice by type, so the image comes from the multiplexer whatever PlateType says.
int TPlate::ReadImageMux(std::uint8_t* destination) { return TMuxLink::ReadImageMux(*this, destination); }
int TPlate::TriggerScan() { return Link().TriggerScan(*this); }
int TPlate::DrainImages() { return Link().DrainImages(*this); }

int TPlate::StartAcquisition(int frequency, int kind, bool loadCells, int imageCount)
{
    // Starting twice is harmless to the caller but the new frequency, kind and image count are
    // ignored: the current run goes on.
    if (Running) {
        lib::DebugOut("start_acquisition_continue 1");
        return 1;
    }
    // Ready() is tested here so that a link's StartAcquisition can use its device directly, as
    // TMuxLink does with gMux.
    if (!Opened || !Link().Ready()) {
        lib::DebugOut("start_acquisition_continue -3");
        return -3;
    }
    return Link().StartAcquisition(*this, frequency, kind, loadCells, imageCount);
}

int TPlate::StopAcquisition()
{
    // Running is not tested, so a stop also reaches the link when no run is under way.
    if (!Opened || !Link().Ready()) {
        lib::DebugOut("stop_acq_continue -3");
        return -3;
    }
    return Link().StopAcquisition(*this);
}

int TPlate::ReadEndOfAcquisition(int& counter1, int& counter2, std::uint32_t& byteCount)
{
    if (!Opened)
        return -1;
    return Link().ReadEndOfAcquisition(*this, counter1, counter2, byteCount);
}

int TPlate::DownloadRecording(int imageCount, std::uint32_t byteCount, std::uint8_t* loadCells, std::uint8_t* images,
                              const TransferControl& control)
{
    if (!Opened)
        return -1;
    return Link().DownloadRecording(*this, imageCount, byteCount, loadCells, images, control);
}

int TPlate::GetVersions(std::int32_t& fpga, std::int32_t& firmware) const
{
    // Both versions must be known; a negative one means not read. On -1 the two outputs are left
    // as they were.
    if (!Opened || FpgaVersion < 0 || FirmwareVersion < 0)
        return -1;
    fpga = FpgaVersion;
    firmware = FirmwareVersion;
    return 1;
}

// exchange sets the flag and returns its former value in one step, so of two threads arriving
// together just one sees false and acquires the plate.
PlateUse::PlateUse() : acquired_(!plateInUse().exchange(true)) {}

PlateUse::~PlateUse()
{
    // A refused PlateUse must not clear the flag, or it would release the plate while its holder
    // still uses it.
    if (acquired_)
        plateInUse() = false;
}

int LoadConfiguredPlate(const QString& name, const DetectControl& control)
{
    if (!gPlate || !lib::gMain)
        return -1;
    // Held until the function returns, so the whole detection is covered. A second caller gets
    // kPlateBusy at once instead of waiting.
    PlateUse use;
    if (!use)
        return kPlateBusy;
    const int result = gPlate->Detect(name, lib::gMain->TPla, control);
    if (result != 1)
        lib::LogLine(QString("Plaque non détectée (%1) : %2").arg(result).arg(gPlate->DetectMessage));
    return result;
}

void FinalizePlateUnit()
{
    // The board is closed first, because Close works through the family's link; the plate and then
    // the link devices gBXEN15 and gMux are released after it.
    if (gPlate && gPlate->Opened)
        gPlate->Close();
    gPlate.reset();
    gBXEN15.reset();
    gMux.reset();
    lib::LogLine("finalization - Plate");
}

} // namespace norv::link
