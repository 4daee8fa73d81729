/*
 * Holds the views of recording objects in one process-wide map keyed by object address, and reads
 * the pressure under a pixel through such a view. The lookup makes a missing view, the reset goes
 * through that lookup, and forgetting erases the entry. The mutex covers the map alone, not the
 * view handed out, so a reference must not be used once its recording has been forgotten.
 */
#include "viewstate.h"

#include "drawbuffers.h"
#include "library/base/config.h"
#include "library/base/settings.h"
#include "library/engine/recording/acqui.h"
#include "library/engine/storage/recordingaccess.h"
#include "library/engine/storage/storagehooks.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <unordered_map>

namespace norv::engine {

namespace {

struct Views {
    std::mutex lock;
    std::unordered_map<const TAcqui*, std::unique_ptr<TViewState>> byRecording;
};

// Never destroyed: recording objects that outlive the library's other statics still forget their
// view through it.
Views& views()
{
    static Views* all = new Views;
    return *all;
}

} // namespace

void ForgetViewOf(const TAcqui& acqui)
{
    Views& v = views();
    // Declared outside the locked block, so the view with its images and buffers is destroyed
    // after the mutex is released.
    std::unique_ptr<TViewState> gone;
    {
        const std::lock_guard hold(v.lock);
        const auto it = v.byRecording.find(&acqui);
        if (it == v.byRecording.end())
            return;
        gone = std::move(it->second);
        v.byRecording.erase(it);
    }
}

void ResetFramingOf(TAcqui& acqui) { ViewOf(acqui).ResetFraming(); }

void TViewState::ResetFraming()
{
    Zoom = 100;
    PanX = 0;
    PanY = 0;
}

TViewState& ViewOf(const TAcqui& acqui)
{
    Views& v = views();
    const std::lock_guard hold(v.lock);
    std::unique_ptr<TViewState>& view = v.byRecording[&acqui];
    if (!view)
        view = std::make_unique<TViewState>();
    return *view;
}

float ValueAtPixel(const TAcqui& a, int n, int foot, int x, int y, int drawWidth, int drawHeight)
{
    TViewState& view = ViewOf(a);
    if (!CheckImageNumber(a, n, QStringLiteral("NBGetValue")))
        return -5;
    if (a.TypeAcq == kAcqDynamic)
        n = MapFootImage(a, n, foot);
    const int w = a.Plate.NbCapX;
    const int h = a.Plate.NbCapY;
    const double cellW = double(drawWidth) / w * view.Zoom * 0.01;
    const double cellH = double(drawHeight) / h * view.Zoom * 0.01;
    // Tested after the divisions, which are done in double: a zero w gives infinity or NaN there
    // instead of a trap, and this line stops it.
    if (w <= 0 || h <= 0 || !(cellW > 0) || !(cellH > 0) || qsizetype(w) * h > a.DimImage)
        return -1;
    // At 10 pixels a cell and no pan, x = 25 gives 2.5 - 0.5 = 2, column 2; ties go to the even
    // cell, so 20 and 30 also give 2.
    const double cx = std::nearbyint((x + double(view.PanX)) / cellW - 0.5);
    const double cy = std::nearbyint((y + double(view.PanY)) / cellH - 0.5);
    if (!(cx < w) || !(cy < h))
        return -1;
    // Pixels before the first cell count as cell 0; the inner bound keeps the conversion to int in
    // range.
    const int column = std::max(0, int(std::max(cx, -1.0)));
    const int row = std::max(0, int(std::max(cy, -1.0)));
    const std::uint8_t* img = a.Image(n - 1);
    if (!img)
        return -5;
    const std::uint8_t v = img[row * w + column];
    if (v <= lib::gNoiseThreshold)
        return 0;
    // The walkway's own results (weight factor and reference load) are not kept on this object.
    if (a.TypeAcq == kAcqWalkway)
        return StorageHooks::WalkwayValueFactor
                   ? float(v * StorageHooks::WalkwayValueFactor(a) * lib::gUnitFactorPressure)
                   : 0.0f;
    if (a.MaxLoadSum < 1 || std::size_t(n - 1) >= a.Results.size())
        return 0;
    return float(v * double(a.Results[std::size_t(n - 1)].WeightFactor) / a.MaxLoadSum * lib::gUnitFactorPressure);
}

} // namespace norv::engine
