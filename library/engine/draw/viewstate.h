#pragma once
// What the drawings keep about a recording's view between two calls: zoom and pan, the offsets and
// scale of the centre-of-pressure drawings, the drawing tools, the underlay images and the buffers
// reused from frame to frame. The drawing owns it; each recording object has its own, made on first
// use and dropped with the recording object.
#include <QImage>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace norv::engine {

class TAcqui;
struct TDrawBuffers;

constexpr int kToolFlagCount = 9;

struct TViewState {
    float Zoom = 100; // percent
    std::int32_t PanX = 0;
    std::int32_t PanY = 0;
    // Centre-of-pressure drawings.
    std::uint16_t ShiftX = 0;
    std::uint16_t ShiftY = 0;
    float DrawScale = 1.0f;
    float ToolValue = 0;
    // TraceEllipse, TraceGrid, (unused), TraceAxes, TraceSensors, TraceEllipseAxis,
    // TraceFootPictures, TraceGuide, TraceNorm.
    std::array<std::uint8_t, kToolFlagCount> ToolFlags{0, 0, 0, 1, 0, 0, 0, 0, 0};
    // Left and right foot pictures; exist only between NBInit and NBExit in posturology mode.
    std::array<std::unique_ptr<QImage>, 2> FootPicture;
    // Maximum images of foot 1 and foot 2 resampled at quality GlobalQuality for the underlay of
    // the pressure view; GlobalStep picks the one the step view lays under a step (0 or 1).
    std::array<std::vector<std::uint8_t>, 2> GlobalImage;
    // The maximum images GlobalImage was made from: a new run may replace them without a load.
    std::array<std::vector<std::uint8_t>, 2> GlobalSource;
    std::uint8_t GlobalQuality = 0;
    std::uint8_t GlobalStep = 0;
    std::uint8_t NormOverlay = 0; // norm areas over a coupled view (NBDrawMultiCG)
    std::uint8_t StepNumber = 0;  // step shown by the step view
    std::uint8_t CurrentView = 0; // view of the last NBDraw
    // Buffers the drawings reuse from one frame to the next.
    std::shared_ptr<TDrawBuffers> DrawBuffers;

    // A newly loaded recording is shown whole again.
    void ResetFraming();
};

// The view of a recording object, made on first use.
TViewState& ViewOf(const TAcqui& acqui);
// Drops the view of a recording object that goes away (TAcqui::ForgetView).
void ForgetViewOf(const TAcqui& acqui);
// A recording was loaded into the object: its view starts whole again (StorageHooks::RecordingLoaded).
void ResetFramingOf(TAcqui& acqui);

// The pressure at a pixel of a drawing of drawWidth x drawHeight, through the view's zoom and pan:
// -5 for an image number refused by CheckImageNumber (which shows its box), -1 outside the grid,
// else the host's pressure unit (0 for an empty cell).
float ValueAtPixel(const TAcqui& acqui, int n, int foot, int x, int y, int drawWidth, int drawHeight);

} // namespace norv::engine
