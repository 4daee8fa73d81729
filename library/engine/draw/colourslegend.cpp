/*
 * Collects a list of colours from the shared palette, then fills the rectangle with one equal
 * strip per colour along its longer side; a square is stacked. Without a palette nothing is drawn.
 */
#include "colourslegend.h"

#include "drawbuffers.h"
#include "palette.h"
#include "library/base/config.h"
#include "library/base/settings.h"

#include <QPainter>
#include <vector>

namespace norv::engine {

void DrawColorSample(QPainter& painter, int left, int top, int right, int bottom, int kind)
{
    if (!gPalette)
        return;
    std::vector<QRgb> colours;
    if (kind == 5 || kind == 6) {
        const int first = kind == 6 ? kColBlueRamp : kColRiskRamp;
        for (int i = 0; i < 10; ++i)
            colours.push_back(gPalette->Rgb(first + i));
        // With percentRisk at 8, positions 9 and 10 turn yellow. The inner test keeps a negative
        // setting from indexing before the first colour.
        if (kind == 5 && lib::gRiskBands)
            for (int position = lib::gSettings.percentRisk + 1; position <= 10; ++position)
                if (position >= 1)
                    colours[std::size_t(position - 1)] = qRgb(255, 255, 0);
    } else {
        for (int i = 1; i <= 100; ++i)
            colours.push_back(gPalette->Rgb(i));
    }
    const int n = int(colours.size());
    // Subtracting in 64 bits can't overflow; the result is then cut to 16 bits.
    const int w = std::int16_t(std::int64_t(right) - left);
    const int h = std::int16_t(std::int64_t(bottom) - top);
    painter.save();
    painter.setPen(Qt::NoPen);
    if (w > h) {
        const double step = double(w) / n;
        for (int i = 0; i < n; ++i) {
            // A strip's end uses the same formula as the next one's start, so rounding leaves
            // neither gaps nor overlaps.
            const int x1 = RoundPixel(left + step * i);
            const int x2 = RoundPixel(step * (i + 1) + left);
            painter.fillRect(QRect(x1, top, x2 - x1, h), QColor::fromRgb(colours[std::size_t(i)]));
        }
    } else {
        const double step = double(h) / n;
        for (int i = 0; i < n; ++i) {
            const int y1 = RoundPixel(top + step * i);
            const int y2 = RoundPixel(step * (i + 1) + top);
            painter.fillRect(QRect(left, y1, w, y2 - y1), QColor::fromRgb(colours[std::size_t(i)]));
        }
    }
    painter.restore();
}

} // namespace norv::engine
