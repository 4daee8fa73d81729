/*
 * Drives the multiplexer electronics through the shared gMux. Prepare installs the multiplexer,
 * Detect tests it and marks the plate open, and StartAcquisition sets it measuring; ReadImageMux
 * then fetches the latest picture cell by cell, cleans it and copies it out. Reading depends on
 * that order, since it refuses a plate that is not open or not running.
 */
#include "muxlink.h"

#include "ghostcells.h"
#include "imagecleaning.h"
#include "library/base/globals.h"
#include "library/base/liblog.h"
#include "library/base/settings.h"
#include "platform/os/paths.h"
#include "platform/ui/msgbox.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace norv::link {

std::shared_ptr<mux::Multiplexer> gMux;

namespace {

// The 48 x 48 image, cut out of the 64 x 64 matrix with the columns mirrored.
constexpr int kMuxSide = 48;
// Leaves a border of 8 cells on each side: 8 + 48 + 8 = 64.
constexpr int kMuxFirst = 8;
constexpr int kMuxMaxFrequency = 150;

} // namespace

QString MuxLibraryPath() { return os::join(lib::gDataPath, kMuxLibraryFile); }

int TMuxLink::Prepare(int interfaceKind) const
{
    // Kind 2 is USB, as SetInterfaceKind numbers it; other kinds take the base class's
    // preparation.
    if (interfaceKind != 2)
        return TPlateLink::Prepare(interfaceKind);
    std::shared_ptr<mux::Multiplexer> multiplexer = mux::installedBackend();
    QString error;
    if (!multiplexer)
        multiplexer = mux::loadLibrary(MuxLibraryPath(), &error);
    // Replaced only once the new one is there, so that an open board keeps its library meanwhile.
    gMux = std::move(multiplexer);
    if (!gMux) {
        lib::DebugOut(error);
        ui::messageBox("HmMuxUsb load error", "NorvBox", ui::Buttons::Ok, ui::Icon::Error);
        return -4;
    }
    return 1;
}

int TMuxLink::Detect(TPlate& plate, db::Table&, const DetectControl&, bool wasOpen) const
{
    // Set before any test, so the plate carries these values even when detection fails.
    plate.ScaleImages = true;
    plate.MaxFrequency = kMuxMaxFrequency;
    plate.ElectronicsCode = kSnxElectronicsCode;
    // A board that was already open is neither tested again nor has its ghost table reloaded.
    if (wasOpen) {
        plate.Opened = true;
        return 1;
    }
    if (!gMux)
        return DetectFailure(plate, -1, "La bibliothèque du multiplexeur n'est pas chargée.");
    const int result = gMux->muxTest() == 0 ? 1 : -5;
    if (result == 1)
        plate.LoadGhostTable();
    plate.Opened = result == 1;
    if (result != 1)
        return DetectFailure(plate, result, "L'électronique du multiplexeur ne répond pas.");
    return 1;
}

int TMuxLink::Presence(TPlate&, const DetectControl&) const { return gMux && gMux->muxTest() == 0 ? 1 : 0; }

int TMuxLink::ReadImage(TPlate& plate, std::uint8_t* destination, int) const
{
    // The multiplexer's own refusal, so that a closed board never passes for an image.
    return ReadImageMux(plate, destination);
}

int TMuxLink::ReadImageMux(TPlate& plate, std::uint8_t* destination)
{
    if (!plate.Opened || !gMux)
        return -1;
    if (!plate.Running)
        return -3;
    std::int32_t pictures = 0;
    gMux->muxGetPictures(&pictures);
    const int cellCount = plate.CellCount;
    // Bounds the copy by both sizes: a plate with fewer than 2304 cells gets the first ones, a
    // larger one gets zeros after them.
    const auto kept = std::size_t(std::min(cellCount, kMuxSide * kMuxSide));
    // No picture yet is a success with a blank image, not an error.
    if (pictures <= 0) {
        if (destination)
            std::memset(destination, 0, std::size_t(cellCount));
        return 1;
    }
    if (!destination)
        return 1;
    std::array<std::uint8_t, kMuxSide * kMuxSide> image;
    for (int i = kMuxFirst; i < kMuxFirst + kMuxSide; ++i) {
        for (int j = kMuxFirst; j < kMuxFirst + kMuxSide; ++j) {
            std::uint8_t value = 0;
            // Column mirroring: j = 8 reads matrix column 55 and j = 55 reads column 8. `value`
            // starts at 0 for each cell, so a call that writes nothing gives an empty cell.
            gMux->muxGetWert(0, i, mux::kMatrixSide - 1 - j, &value);
            image[std::size_t((i - kMuxFirst) * kMuxSide + (j - kMuxFirst))] = value;
        }
    }
    const int cells = kMuxSide * kMuxSide;
    // The mask comes before the faint-image test, so that cells under the positioner's pins cannot
    // keep an otherwise empty image alive.
    ClearBlocks(image.data(), kMuxSide, kMuxSide, MuxPositionerMask(lib::gSettings.positioneur));
    if (LargestCell(image.data(), cells) < kFaintImageLimit)
        image.fill(0);
    const GhostSwitches& filters = gGhostSwitches;
    if (filters.filtered) {
        if (filters.columnFilter())
            ColumnFilter(image.data(), kMuxSide, kMuxSide);
        if (filters.diagonalFilter())
            DiagonalFilter(image.data(), kMuxSide, kMuxSide);
        if (filters.ghostFilter())
            ApplyGhostFilter(image.data(), cells, plate.GhostList);
        // Tested again because the filters may have removed the cells that held the image above
        // the limit.
        if (LargestCell(image.data(), cells) < kFaintImageLimit)
            image.fill(0);
    }
    std::memcpy(destination, image.data(), kept);
    if (std::size_t(cellCount) > kept)
        std::memset(destination + kept, 0, std::size_t(cellCount) - kept);
    return 1;
}

int TMuxLink::StartAcquisition(TPlate& plate, int, int, bool, int) const
{
    // gMux is used without a test here: TPlate::StartAcquisition checks Ready() before it calls
    // this.
    if (gMux->muxOpen() != 0)
        return -4;
    gMux->muxSetPictures(0);
    plate.Running = true;
    gMux->muxMeasure();
    return 1;
}

int TMuxLink::StopAcquisition(TPlate& plate) const
{
    // Without this setting the board goes on measuring and Running stays true, so the next
    // TPlate::StartAcquisition returns 1 at once. The result is 1 either way.
    if (lib::gSettings.stopAcquiContinue) {
        plate.Running = false;
        if (gMux)
            gMux->muxClose();
    }
    return 1;
}

} // namespace norv::link
