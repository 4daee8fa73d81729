#pragma once
// The SNX4848S electronics: a 64 x 64 multiplexer reached through its maker's library (or the
// multiplexer installed in its place), read as a 48 x 48 image cut out of the middle of its matrix.
#include "platelink.h"
#include "platform/mux/mux.h"

#include <memory>

namespace norv::link {

// The maker's library file in the program's folder.
constexpr const char* kMuxLibraryFile = "libHmMuxUSB.so";

// The multiplexer of the configured SNX4848S plate on USB (prepared before detection); null
// otherwise.
extern std::shared_ptr<mux::Multiplexer> gMux;

// Path of the multiplexer library in the program's folder.
QString MuxLibraryPath();

class TMuxLink final : public TPlateLink {
public:
    int Prepare(int interfaceKind) const override;
    bool KeepsOpenElectronics() const override { return true; }
    int Detect(TPlate& plate, db::Table& plates, const DetectControl& control, bool wasOpen) const override;
    int Presence(TPlate& plate, const DetectControl& control) const override;
    int ReadImage(TPlate& plate, std::uint8_t* destination, int count) const override;
    bool Ready() const override { return gMux != nullptr; }
    int StartAcquisition(TPlate& plate, int frequency, int kind, bool loadCells, int imageCount) const override;
    int StopAcquisition(TPlate& plate) const override;
    bool SearchesGhosts() const override { return true; }
    bool RunsThroughSteps() const override { return true; }
    bool StopsAfterRun() const override { return true; }

    // The latest picture as a 48 x 48 image (CellCount bytes written): 1; -1 not open; -3 not
    // running.
    static int ReadImageMux(TPlate& plate, std::uint8_t* destination);
};

} // namespace norv::link
