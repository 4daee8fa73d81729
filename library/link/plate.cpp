#include "plate.h"

#include "library/frame/datamodule.h"
#include "platform/db/table.h"

namespace norv::link {

const char* const kModelNames[kModelCount] = {"KOR38",   "KOR19",  "NIVA",     "NIVAPCI",  "KOR38PCI", "KOR19PCI",
                                              "SNX4848S", "HM40",   "VHM48SNX", "ORNEL64",  "VHM40PCB", "LUMBRA",
                                              "ORNEL128", "VHM64PCB", "BXEN15", "K40"};

int gInterfaceKind = -1;
int gModelIndex = -1;
std::unique_ptr<TPlate> gPlate;

int SetInterfaceKind(const QString& text)
{
    const QString t = text.toUpper();
    gInterfaceKind = t == "USB" ? 2 : t == "WIFI" ? 3 : -1;
    return gInterfaceKind;
}

int FindModelIndex(const QString& name)
{
    const QString upper = name.toUpper();
    gModelIndex = -1;
    for (int i = 0; i < kModelCount; ++i)
        if (upper == kModelNames[i])
            gModelIndex = i + 1;
    return gModelIndex;
}

int InitInterface() { return gModelIndex > 0 ? 1 : -1; }

void TPlate::Assign(const TPlate& o)
{
    PlateType = o.PlateType;
    Name = o.Name;
    ValMax = o.ValMax;
    NbCapX = o.NbCapX;
    NbCapY = o.NbCapY;
    DimCapX = o.DimCapX;
    DimCapY = o.DimCapY;
    Opened = o.Opened;
    ScaleImages = o.ScaleImages;
    MaxFrequency = o.MaxFrequency;
    ReadTimeout = o.ReadTimeout;
    Running = o.Running;
    ElectronicsCode = o.ElectronicsCode;
    CellCount = std::uint16_t(NbCapX * NbCapY);
}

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
    ScaleImages = !(PlateType == 1 || PlateType == 2 || PlateType == 5 || PlateType == 6);
}

bool TPlate::LoadById(int id, db::Table& plates)
{
    if (id <= 0 || id > kModelCount || !plates.isOpen() || !plates.locate("ID_Pla", id))
        return false;
    LoadFromRow(plates);
    return true;
}

int TPlate::Detect(const QString& name, db::Table& plates)
{
    *this = TPlate(); // nothing of an earlier detection survives
    if (FindModelIndex(name) < 0 || !plates.isOpen() || !plates.locate(QStringList{"Name"}, {name}, true))
        return -1;
    LoadFromRow(plates);
    // No electronics family is wired in yet: the plate is known but cannot be opened.
    return -1;
}

int TPlate::SleepAndDisconnect()
{
    Opened = false;
    return 1;
}

void TPlate::Close()
{
    Opened = false;
    Running = false;
}

int TPlate::ReadLoadCellCoefficients() { return Opened ? 1 : -1; }

double TPlate::ColToCm(double column) const
{
    return ((column - NbCapX * 0.5) * DimCapX + DimCapX * 0.5) * 0.1;
}

double TPlate::RowToCm(double row) const
{
    return -((row - NbCapY * 0.5) * DimCapY + DimCapY * 0.5) * 0.1;
}

int TPlate::GetVersions(std::int32_t& fpga, std::int32_t& firmware) const
{
    if (!Opened || FpgaVersion < 0 || FirmwareVersion < 0)
        return -1;
    fpga = FpgaVersion;
    firmware = FirmwareVersion;
    return 1;
}

int TPlate::GoToSleep() { return Opened ? 1 : -1; }

bool LoadConfiguredPlate(const QString& name)
{
    if (!gPlate || !lib::gMain)
        return false;
    return gPlate->Detect(name, lib::gMain->TPla) == 1;
}

} // namespace norv::link
