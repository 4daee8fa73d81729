/*
 * Turns 96-dpi design pixels into screen pixels; at scale 1.5, 3 becomes 4 and 5 becomes 8.
 */
#include "app/core/uiscale.h"

#include <QWidget>
#include <cmath>

namespace norv::app {

double UiScale(const QWidget* widget)
{
    const int dpi = widget ? widget->logicalDpiX() : 96;
    return dpi > 0 ? dpi / 96.0 : 1.0;
}

int Scaled(int pixels, double scale) { return int(std::nearbyint(pixels * scale)); }

} // namespace norv::app
