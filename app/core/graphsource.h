#pragma once
// What the graphs page's form lends to those that show or save its graphs without owning it: the
// report page and the coupled program's export. The graphs page puts its form in the context.
#include <QImage>
#include <utility>

namespace norv::app {

class TGraphSource {
public:
    virtual ~TGraphSource() = default;
    // The forces graph of the current slot's measurement (left foot, right foot) drawn in print
    // colours; the graphs page shows its own graphs again afterwards.
    virtual std::pair<QImage, QImage> ForcesPictures() = 0;
    // No posturology graph chosen, the norm band drawn again.
    virtual void ClearPosturoChoice() = 0;
};

} // namespace norv::app
