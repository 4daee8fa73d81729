#pragma once
// What the graphs page's form lends to those that show or save its graphs without owning it: the
// report page and the coupled program's export. The graphs page puts its form in the context.
#include <QImage>
#include <QSize>
#include <QString>
#include <utility>

namespace norv::app {

// The graphs the report composer prints.
enum class TComposerChart {
    Stabilogram, Histogram, Sector, Fft, AutoCorrelation, InterCorrelation, Rotation, Forces, Speed,
    Deviation, Instability
};

class TGraphSource {
public:
    virtual ~TGraphSource() = default;
    // The forces graph of the current slot's measurement (left foot, right foot) drawn in print
    // colours; the graphs page shows its own graphs again afterwards.
    virtual std::pair<QImage, QImage> ForcesPictures() = 0;
    // No posturology graph chosen, the norm band drawn again.
    virtual void ClearPosturoChoice() = 0;
    // The report composer's chart of `measureSlot` (255: every shown one; `onlySlots` a mask of
    // slots 1..4 kept, 0 all): the top and bottom charts in print colours, each drawn at `size`.
    virtual std::pair<QImage, QImage> ComposerCharts(TComposerChart, int /*quantity*/, int /*measureSlot*/,
                                                     int /*onlySlots*/, QSize /*size*/)
    {
        return {};
    }
    // The spectrum type and window chosen on the page, as their lists show them.
    virtual std::pair<QString, QString> SpectrumChoice() const { return {}; }
    // The coupling view's referential and filter, as the coupled reports name them.
    virtual QString ReferenceText() const { return {}; }
};

} // namespace norv::app
