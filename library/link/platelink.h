#pragma once
// The electronics behind a plate. Each family of electronics (the multiplexer, the VHM driver
// boards, the walkway board, the radio boards) implements this interface once; the plate keeps its
// model, its geometry and its catalogue and hands every electronics operation to the link of its
// plate type. Families without electronics in this library get a link that opens nothing.
//
// A link holds no state of its own: what a family keeps open lives in the plate (driver-board
// handles) or in the process-wide link objects of the family (the radio link, the multiplexer).
// Results are the plate operations' codes (plate.h).
#include "plate.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace norv::db {
class Table;
}

namespace norv::link {

class TPlateLink {
public:
    virtual ~TPlateLink() = default;

    // Prepares the link for the interface kind (2 USB, 3 Wi-Fi) before detection: 1, -1 (no link
    // of this family on that interface, the operator is told) or -4.
    virtual int Prepare(int interfaceKind) const;
    // True when electronics found open at a new detection of the same model are kept as they are.
    virtual bool KeepsOpenElectronics() const { return false; }
    // Opens the electronics of `plate`, whose catalogue row is loaded; `wasOpen` when they were
    // kept open. Detect's codes; the reason of a failure goes to DetectFailure.
    virtual int Detect(TPlate& plate, db::Table& plates, const DetectControl& control, bool wasOpen) const = 0;
    // Closes what an earlier detection left open, before a new one.
    virtual void Release(TPlate& plate) const {}
    // NBTestPresencePlate's answer; may close and detect the plate again.
    virtual int Presence(TPlate& plate, const DetectControl& control) const { return -9; }
    virtual int Close(TPlate& plate) const { return 0; }
    virtual int SleepAndDisconnect(TPlate& plate) const { return 1; }
    virtual int GoToSleep(TPlate& plate) const { return -1; }

    // Images and acquisition control.
    virtual int ReadImage(TPlate& plate, std::uint8_t* destination, int count) const { return -1; }
    virtual int TriggerScan(TPlate& plate) const { return -1; }
    virtual int DrainImages(TPlate& plate) const { return -1; }
    // False when the family's link object is missing, so that nothing can be started or stopped.
    virtual bool Ready() const { return true; }
    virtual int StartAcquisition(TPlate& plate, int frequency, int kind, bool loadCells, int imageCount) const { return 1; }
    virtual int StopAcquisition(TPlate& plate) const { return 1; }
    virtual int ReadEndOfAcquisition(TPlate& plate, int& counter1, int& counter2, std::uint32_t& byteCount) const
    {
        return -3;
    }
    virtual int DownloadRecording(TPlate& plate, int imageCount, std::uint32_t byteCount, std::uint8_t* loadCells,
                                  std::uint8_t* images, const TransferControl& control) const
    {
        return -3;
    }
    // Images a second of one scan request (NBScanSpeed), 0 when the family is not read by scans.
    virtual int ScanSpeed() const { return 0; }
    // True when BuildGhostList can search this family's ghost cells.
    virtual bool SearchesGhosts() const { return false; }

    // Board identity and calibration.
    virtual int ReadBoardByte(TPlate& plate, int which) const { return -1; }
    virtual int ReadBoardThreshold(TPlate& plate) const { return 2; }
    virtual int ReadIdentBlock(TPlate& plate, std::uint8_t* destination) const { return -1; }
    virtual int ReadLoadCellCoefficients(float coefficients[4], QString* date) const { return -1; }
    virtual int MeasureEmptyPlate(int values[4]) const { return -1; }
    virtual int SetWifiParams(const QByteArray& name, int channel) const { return -1; }
    virtual int ReadWifiParams(TPlate& plate) const { return -1; }
};

// The link of a plate type (any value: types without electronics get the link that opens nothing).
const TPlateLink& LinkOf(int plateType);

// Records why a detection failed, for the operator, and gives its code.
int DetectFailure(TPlate& plate, int code, const QString& why);
// Detects the configured plate again (the presence tests of the families): Detect's result.
int RedetectConfiguredPlate(const DetectControl& control);

} // namespace norv::link
