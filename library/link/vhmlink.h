#pragma once
// The VHM driver boards (VHM48SNX, VHM40PCB, VHM64PCB): one pipe behind the driver, one image per
// scan request, cleaned by the rules of each model.
#include "platelink.h"

namespace norv::link {

class TVhmLink final : public TPlateLink {
public:
    int Prepare(int interfaceKind) const override;
    int Detect(TPlate& plate, db::Table& plates, const DetectControl& control, bool wasOpen) const override;
    int Presence(TPlate& plate, const DetectControl& control) const override;
    int Close(TPlate& plate) const override;
    int ReadImage(TPlate& plate, std::uint8_t* destination, int count) const override;
    int TriggerScan(TPlate& plate) const override;
    int DrainImages(TPlate& plate) const override;
    int ScanSpeed() const override { return 100; }
    bool PacedByReads() const override { return true; }
    int ReadBoardByte(TPlate& plate, int which) const override;
    int ReadBoardThreshold(TPlate& plate) const override;
    int ReadIdentBlock(TPlate& plate, std::uint8_t* destination) const override;

    // Opens the board on the plate's Handle: its matrix size, else 0 or less.
    static int OpenDriverBoard(TPlate& plate);
};

// Takes the versions a driver board answers on `pipe` into the plate (nothing when it does not).
void TakeDriverVersions(TPlate& plate, const DriverHandle& pipe);

} // namespace norv::link
