/*
 * Computes, without keeping any state, how a picture is zoomed, placed and framed in a box.
 * BlueprintZoomRange sets up the bar, BlueprintZoomAt turns a position into a zoom and
 * BlueprintFitRect places the picture at that zoom. BlueprintCrop calls BlueprintFitRect again, so
 * the cut matches the view. Far edges are taken as left + width, because QRect::right() is one
 * less.
 */
#include "app/tools/derks/blueprintrules.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace norv::app {

namespace {
// The drawn side of a picture at the bar's widest zoom (twice the fitted one) stays below this.
constexpr double kMaxDrawnSide = 16000;

// Bounded, so that a picture that slipped past the check still converts to an int soundly.
int roundHalfEven(double v)
{
    // Ties go to the even number under the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
    return std::isfinite(v) ? int(std::nearbyint(std::clamp(v, -1e9, 1e9))) : 0;
}
} // namespace

bool BlueprintPictureFits(QSize picture, QSize box)
{
    if (picture.isEmpty() || box.isEmpty())
        return false;
    // The larger ratio makes the picture cover the box. With a 400 x 400 box the limit amounts to
    // a long side at most 20 times the short one.
    const double fit = std::max(double(box.width()) / picture.width(), double(box.height()) / picture.height());
    return 2 * fit * std::max(picture.width(), picture.height()) <= kMaxDrawnSide;
}

TBlueprintZoom BlueprintZoomRange(QSize picture, QSize box)
{
    TBlueprintZoom z;
    if (picture.isEmpty())
        return z;
    z.Fit = std::max(double(box.width()) / picture.width(), double(box.height()) / picture.height());
    // Small fits get finer steps: a fit of 0.5 takes factor 10 and a bar from -5 to 5.
    z.Factor = std::abs(z.Fit) > 1 ? 1 : std::abs(z.Fit * 10) > 1 ? 10 : 100;
    z.Max = roundHalfEven(z.Factor * z.Fit);
    z.Min = -z.Max;
    return z;
}

double BlueprintZoomAt(const TBlueprintZoom& z, int position)
{
    // One step past the bar's end would be 0: the ends stay a step short of it.
    const int p = std::clamp(position, z.Min, z.Max);
    // With a fit of 0.5 and Max 5, position 5 gives about 0.083 and -5 about 0.917, always under
    // twice the fit.
    return z.Fit * (1.0 - double(p) / (z.Max + 1));
}

QRect BlueprintFitRect(QSize picture, double zoom, QRect area)
{
    const int w = roundHalfEven(picture.width() * zoom), h = roundHalfEven(picture.height() * zoom);
    return {area.left() + (area.width() - w) / 2, area.top() + (area.height() - h) / 2, w, h};
}

QRect BlueprintHandle(const QRect& c, int handle)
{
    const int midX = c.left() + c.width() / 2, midY = c.top() + c.height() / 2;
    const int right = c.left() + c.width(), bottom = c.top() + c.height();
    QPoint p;
    switch (handle) {
    case 0: p = {midX, c.top()}; break;
    case 1: p = {midX, bottom}; break;
    case 2: p = {c.left(), midY}; break;
    case 3: p = {right, midY}; break;
    case 4: p = {c.left(), c.top()}; break;
    case 5: p = {right, c.top()}; break;
    case 6: p = {c.left(), bottom}; break;
    default: p = {right, bottom}; break;
    }
    return {p.x() - 3, p.y() - 3, 6, 6};
}

int BlueprintHandleAt(const QRect& crop, QPoint at)
{
    // On a small crop the squares overlap; corners are tried first so it can still be pulled
    // larger both ways.
    for (int h : {7, 4, 5, 6, 3, 2, 0, 1})
        if (BlueprintHandle(crop, h).contains(at))
            return h;
    return -1;
}

QRect BlueprintDrag(const QRect& crop, int handle, QPoint d)
{
    int left = crop.left(), top = crop.top(), right = crop.left() + crop.width(), bottom = crop.top() + crop.height();
    if (handle < 0) {
        const int x = std::max(0, left + d.x()), y = std::max(0, top + d.y());
        return {x, y, crop.width(), crop.height()};
    }
    if (handle == 0 || handle == 4 || handle == 5)
        top += d.y();
    if (handle == 1 || handle == 6 || handle == 7)
        bottom += d.y();
    if (handle == 2 || handle == 4 || handle == 6)
        left += d.x();
    if (handle == 3 || handle == 5 || handle == 7)
        right += d.x();
    // Edges may cross: left 100, width 50, handle 2 dragged by 80 gives left 180 and width -30,
    // which BlueprintNormalised turns into 150 and 30.
    return {left, top, right - left, bottom - top};
}

std::optional<QRect> BlueprintNormalised(const QRect& crop)
{
    const int left = std::min(crop.left(), crop.left() + crop.width());
    const int top = std::min(crop.top(), crop.top() + crop.height());
    const int w = std::abs(crop.width()), h = std::abs(crop.height());
    if (w == 0 || h == 0)
        return std::nullopt;
    return QRect(left, top, w, h);
}

QImage BlueprintCrop(const QImage& picture, double zoom, const QRect& crop, int side)
{
    QImage out(side, side, QImage::Format_RGB888);
    out.fill(Qt::white);
    const auto framed = BlueprintNormalised(crop);
    if (picture.isNull() || !framed || zoom <= 0)
        return out;
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The box's coordinates onto the saved square: the picture lands where it was seen.
    p.scale(double(side) / framed->width(), double(side) / framed->height());
    // Applied to coordinates before the scaling above, so the crop's corner lands on 0,0.
    p.translate(-framed->left(), -framed->top());
    p.drawImage(QRectF(BlueprintFitRect(picture.size(), zoom)), picture);
    return out;
}

} // namespace norv::app
