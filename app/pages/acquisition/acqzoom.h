#pragma once
// The acquisition drawing zoomed on one zone of the walkway: its panel's place from the window's
// size and the zone chosen (0, 1 or 2). Design sizes are pixels of a 96-dpi screen.
#include <QRect>
#include <QSize>

namespace norv::app {

// The panel for `zone`, its top kept; an empty rectangle for any other zone.
QRect AcqZoomPanel(int zone, QSize window, int infosWidth, int top, int variant, double scale);

} // namespace norv::app
