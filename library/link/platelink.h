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

    // What the runs ask of the electronics, in place of telling the families apart.
    // Each read asks the board for one image, so the reads set the pace (driver boards).
    virtual bool PacedByReads() const { return false; }
    // The board records a foot or a sequence in its own memory and the run downloads it afterwards
    // (radio boards); no continuous acquisition is started for it.
    virtual bool RecordsOnBoard() const { return false; }
    // The rate the board really runs at when `asked` is asked of it.
    virtual int RunFrequency(int asked) const { return asked; }
    // Frames arrive unasked and a read gives the newest one received, which may be missing or
    // partial right after a start (radio boards).
    virtual bool SendsFramesUnasked() const { return false; }
    // Waits at most `ms` for the next bytes of live frames; false when none came or the board does
    // not tell (pumping messages on the GUI thread).
    virtual bool WaitForFrame(int ms) const { return false; }
    // One continuous acquisition runs through all the steps of a walk: the first step starts it and
    // none stops it (the multiplexer).
    virtual bool RunsThroughSteps() const { return false; }
    // A started acquisition is to be stopped when a continuous read or a failed run ends (the
    // multiplexer and the radio boards).
    virtual bool StopsAfterRun() const { return false; }
    // The walkway board, whose runs, continuous mode and live reading are the walkway floor's.
    virtual bool WalkwayBoard() const { return false; }
    // The board carries the posturology load cells: they are recorded with the images, measured
    // empty and calibrated on the board.
    virtual bool HasLoadCells(const TPlate& plate) const { return false; }
    // The board sleeps on request and leaves its network when the library closes.
    virtual bool Sleeps(const TPlate& plate) const { return false; }
    // The board keeps a Wi-Fi network name and channel.
    virtual bool HasWifiSettings(const TPlate& plate) const { return false; }
    // The board is reached over Wi-Fi now, where missed frames are no sign of a lost plate.
    virtual bool OnWifi(const TPlate& plate) const { return false; }
    // The download of a sequence shows a running count while it lasts.
    virtual bool CountsDownload(const TPlate& plate) const { return false; }
};

// The link of a plate type (any value: types without electronics get the link that opens nothing).
const TPlateLink& LinkOf(int plateType);

// Records why a detection failed, for the operator, and gives its code.
int DetectFailure(TPlate& plate, int code, const QString& why);
// Detects the configured plate again (the presence tests of the families): Detect's result.
int RedetectConfiguredPlate(const DetectControl& control);

} // namespace norv::link
