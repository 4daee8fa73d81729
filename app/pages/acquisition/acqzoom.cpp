/*
 * Computes the zoomed panel from one side a, the smaller of the room left in width and in height.
 */
#include "app/pages/acquisition/acqzoom.h"

#include "app/core/define.h"
#include "app/core/uiscale.h"

#include <algorithm>

namespace norv::app {

QRect AcqZoomPanel(int zone, QSize window, int infosWidth, int top, int variant, double scale)
{
    if (zone < 0 || zone > 2)
        return {};
    const int margin = Scaled(100, scale);
    const int left = Scaled(287, scale);
    const int aside = Scaled(309, scale);
    int a = std::min(window.width() - infosWidth - margin, window.height() - top - margin);
    // At scale 1, width 1000 and a = 400 need 1109, so a becomes 691 / 2 = 345.
    if (variant == kVariantShortWalkway && window.width() < 2 * a + aside)
        a = (window.width() - aside) / 2;
    if (a <= 0)
        return {};
    return QRect(left - zone * a, top, a, 3 * a);
}

} // namespace norv::app
