/*
 * Converts between millimetres of plate, preview pixels and pixels of the print picture. Setup
 * comes first, as it fixes the scale and clears the frame; SetPage then sizes the frame and places
 * it through MoveTo, which holds the limits. FullSize and Cut only read that state and carry the
 * frame over to the print picture.
 */
#include "app/dialogs/realsizeframe.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace norv::app {

const PaperFormat& RealSizeFormat(int item)
{
    static const std::array<PaperFormat, kRealSizeFormatCount> formats{{
        {"210 mm / 297 mm - A4 Portrait", 190, 277},
        {"297 mm / 210 mm - A4 Paysage", 277, 190},
        {"297 mm / 420 mm - A3 Portrait", 277, 400},
        {"340 mm / 340 mm - Personnalisé", 320, 320},
    }};
    // An item out of range gives the nearest format: -1 gives A4 Portrait.
    return formats[size_t(std::clamp(item, 0, kRealSizeFormatCount - 1))];
}

// Relies on the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
int RoundEven(double v) { return int(std::nearbyint(v)); }

int TRealSizeFrame::PlateDepth(int width) const
{
    return PlateKind == 12 ? width / 3 : PlateKind == 13 ? width / 2 : width;
}

void TRealSizeFrame::Setup(int plateKind, int plateWidthMm, int previewWidth)
{
    PlateKind = plateKind;
    PlateWidthMm = std::max(1, plateWidthMm);
    Preview = QSize(previewWidth, PlateDepth(previewWidth));
    PixelsPerMm = double(previewWidth) / PlateWidthMm;
    // The paper's 10 mm margin at preview scale: 540 pixels for 360 mm make 1.5 per millimetre, so
    // 15.
    MarginPx = RoundEven(PixelsPerMm * 10);
    FrameRect = QRect();
}

void TRealSizeFrame::SetPage(int widthMm, int heightMm)
{
    FrameWidthPx = RoundEven(PixelsPerMm * widthMm);
    FrameHeightPx = RoundEven(heightMm * PixelsPerMm);
    MoveTo(FrameRect.isNull() ? 0 : FrameRect.left(), FrameRect.isNull() ? 0 : FrameRect.top());
}

void TRealSizeFrame::MoveTo(int x, int y)
{
    // A 300 pixel frame on a 540 pixel preview can go from 0 to 240. The inner max holds a frame
    // wider than the preview at 0 and keeps the clamp's bounds in order.
    x = std::clamp(x, 0, std::max(0, Preview.width() - FrameWidthPx));
    y = std::clamp(y, 0, std::max(0, Preview.height() - FrameHeightPx));
    FrameRect = QRect(x, y, FrameWidthPx, FrameHeightPx);
}

QSize TRealSizeFrame::FullSize() const
{
    const int fw = RoundEven(PlateWidthMm * kPrintPixelsPerMm);
    return QSize(fw, PlateDepth(fw));
}

QRect TRealSizeFrame::Cut() const
{
    const QSize full = FullSize();
    const double sx = double(full.width()) / Preview.width();
    const double sy = double(full.height()) / std::max(1, Preview.height());
    const QRect cut(RoundEven(sx * FrameRect.left()), RoundEven(sy * FrameRect.top()),
                    RoundEven(FrameRect.width() * sx), RoundEven(FrameRect.height() * sy));
    // Rounding, or a frame larger than the preview, can run past the picture; the excess is
    // trimmed.
    return cut.intersected(QRect(QPoint(0, 0), full));
}

} // namespace norv::app
