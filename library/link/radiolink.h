/*
 * Declares how the radio boards answer the common TPlateLink interface, from detection through a
 * run to the download of a recording. The class declares no data and its methods are const, so
 * what changes between calls lives in the TPlate passed in, in the caller's buffers or outside the
 * class. Capability answers are either constants for the whole link or tests of the plate's type.
 */
#pragma once
// The radio boards (BXEN15, K40): the process-wide link object TBXEN15 over USB (FTDI) or Wi-Fi,
// live frames, deferred measures and their download, board memory.
#include "platelink.h"

namespace norv::link {

class TRadioLink final : public TPlateLink {
public:
    int Prepare(int interfaceKind) const override;
    int Detect(TPlate& plate, db::Table& plates, const DetectControl& control, bool wasOpen) const override;
    void Release(TPlate& plate) const override;
    int Presence(TPlate& plate, const DetectControl& control) const override;
    int Close(TPlate& plate) const override;
    int SleepAndDisconnect(TPlate& plate) const override;
    int GoToSleep(TPlate& plate) const override;
    int ReadImage(TPlate& plate, std::uint8_t* destination, int count) const override;
    bool Ready() const override;
    // StopAcquisition is the counterpart; both report through an int, so the caller has to look at
    // the result.
    int StartAcquisition(TPlate& plate, int frequency, int kind, bool loadCells, int imageCount) const override;
    int StopAcquisition(TPlate& plate) const override;
    // radiodownload.cpp
    int ReadEndOfAcquisition(TPlate& plate, int& counter1, int& counter2, std::uint32_t& byteCount) const override;
    // The byteCount taken here has the same type and name as the one ReadEndOfAcquisition hands
    // back by reference. Load cells and images go to two separate caller buffers.
    int DownloadRecording(TPlate& plate, int imageCount, std::uint32_t byteCount, std::uint8_t* loadCells,
                          std::uint8_t* images, const TransferControl& control) const override;
    int ReadIdentBlock(TPlate& plate, std::uint8_t* destination) const override;
    // Takes no plate, like MeasureEmptyPlate and SetWifiParams; the caller's array must have room
    // for four floats.
    int ReadLoadCellCoefficients(float coefficients[4], QString* date) const override;
    int MeasureEmptyPlate(int values[4]) const override;
    int SetWifiParams(const QByteArray& name, int channel) const override;
    int ReadWifiParams(TPlate& plate) const override;
    bool RecordsOnBoard() const override { return true; }
    int RunFrequency(int asked) const override;
    bool SendsFramesUnasked() const override { return true; }
    bool WaitForFrame(int ms) const override;
    bool StopsAfterRun() const override { return true; }
    // The BXEN15 carries the load cells, sleeps, has Wi-Fi and counts its downloads; the K40 does
    // none of these.
    bool HasLoadCells(const TPlate& plate) const override { return plate.PlateType == kTypeBxen15; }
    bool Sleeps(const TPlate& plate) const override { return plate.PlateType == kTypeBxen15; }
    bool HasWifiSettings(const TPlate& plate) const override { return plate.PlateType == kTypeBxen15; }
    // Not settled by the plate type alone in this header, unlike its inline neighbours.
    bool OnWifi(const TPlate& plate) const override;
    bool CountsDownload(const TPlate& plate) const override { return plate.PlateType == kTypeBxen15; }

private:
    int detectUsb(TPlate& plate, db::Table& plates) const;
    // Takes the DetectControl that Detect receives; detectUsb does without it.
    int detectWifi(TPlate& plate, db::Table& plates, const DetectControl& control) const;
};

} // namespace norv::link
