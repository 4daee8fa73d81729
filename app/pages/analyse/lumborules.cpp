/*
 * Does the arithmetic of a view with a track, a track bar, phases and a graph, apart from any
 * widget. Each function works from its arguments alone. LayoutLumbo() places the areas,
 * ZoomFrame() sizes the frame in the zoom box, and ZoomOffset() turns a frame's corner into a
 * track offset. The rest convert images to track positions and prepare step indicators and curves.
 */
#include "app/pages/analyse/lumborules.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace norv::app {

namespace {
// Halves to the even neighbour.
int roundEven(double v) { return int(std::nearbyint(v)); }
} // namespace

int TrackPosition(int image, int images)
{
    if (images <= 0)
        return 0;
    // Widened before multiplying so that a large image number cannot overflow. The division drops
    // the remainder: image 50 of 200 gives 24, and ImageAtTrack() turns 24 into image 49.
    return int((qint64(image) - 1) * 100 / images);
}

int ImageAtTrack(int position, int images) { return int(qint64(position) * images / 100 + 1); }

LumboLayout LayoutLumbo(int width, int height, int plateType, int phasesHeight, int trackBarHeight)
{
    LumboLayout l;
    const int r = plateType == 13 ? 2 : 3;
    int w = width - 200;
    int h = height - phasesHeight - trackBarHeight - 190;
    if (w <= 0 || h <= 0)
        return l;
    // Keeps the track r times as wide as high, limited by the tighter side: 900 by 420 with r = 3
    // becomes 900 by 300.
    if (w / r < h)
        h = w / r;
    else
        w = h * r;
    const int left = (width - w - 200) / 2 + 204;
    const int top = 5;
    l.track = QRect(left, top, w, h);
    l.trackBar = QRect(left, l.track.bottom() + 1 + 5, w, trackBarHeight);
    l.phases = QRect(left, l.trackBar.bottom() + 1 + 5, w, phasesHeight);
    // Takes the height the track left over. Of the 190 reserved above, 40 go to gaps and margins,
    // so at least 150 remain.
    const int graphHeight = height - phasesHeight - trackBarHeight - h - 40;
    l.graph = QRect(left, l.phases.bottom() + 1 + 5, w, std::max(graphHeight, 0));
    l.zoomBox = QPoint(left + 1, top + 1);
    l.valid = true;
    return l;
}

QRect ZoomFrame(int left, int top, int boxWidth, int boxHeight, int position)
{
    if (position <= 0)
        return {};
    int right = roundEven(boxWidth * 100.0 / position) + left;
    int bottom = roundEven(boxHeight * 100.0 / position) + top;
    // Slides the frame back inside the box without resizing it: in a box 300 wide, position 200
    // and left 200 give right 350, so the frame becomes 150 to 300.
    if (right > boxWidth) {
        left -= right - boxWidth;
        right = boxWidth;
    }
    if (bottom > boxHeight) {
        top -= bottom - boxHeight;
        bottom = boxHeight;
    }
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

int ZoomOffset(int trackWidth, int trackHeight, int frameLeft, int frameTop, int boxWidth, int boxHeight,
               int position, int minimum)
{
    if (boxWidth <= 0 || boxHeight <= 0 || minimum <= 0)
        return 0;
    const double scale = double(position) / minimum;
    const int x = roundEven(double(trackWidth) * frameLeft / boxWidth * scale);
    const int y = roundEven(double(trackHeight) * frameTop / boxHeight * scale);
    // Packs x into the high 16 bits and y into the low 16. The 16-bit casts keep a negative y from
    // spilling into x.
    return int((std::uint32_t(std::uint16_t(x)) << 16) | std::uint32_t(std::uint16_t(y)));
}

std::array<StepIndicator, 3> StepIndicators(int firstFoot, int steps)
{
    std::array<StepIndicator, 3> s{};
    const int other = firstFoot == 1 ? 2 : 1;
    for (int i = 0; i < 3; ++i) {
        // Feet alternate from the first: 1, 2, 1 when firstFoot is 1, otherwise 2, 1, 2.
        s[size_t(i)].foot = i % 2 == 0 ? (firstFoot == 1 ? 1 : 2) : other;
        s[size_t(i)].enabled = steps > i;
    }
    return s;
}

std::vector<QPointF> ForcePoints(const std::vector<std::array<float, 6>>& records)
{
    std::vector<QPointF> points;
    // Record i - 1 is plotted at x = i, so three records give points at 1 and 2.
    for (std::size_t i = 1; i < records.size(); ++i)
        points.emplace_back(double(i), double(records[i - 1][5]));
    return points;
}

std::vector<QPointF> SumCurve(const std::vector<std::vector<QPointF>>& curves)
{
    std::vector<QPointF> sum;
    if (curves.empty())
        return sum;
    // The sum stops at the shortest curve, so no curve is read past its end; x comes from the
    // first curve.
    std::size_t n = std::numeric_limits<std::size_t>::max();
    for (const auto& c : curves)
        n = std::min(n, c.size());
    for (std::size_t i = 0; i < n; ++i) {
        double y = 0;
        for (const auto& c : curves)
            y += c[i].y();
        sum.emplace_back(curves.front()[i].x(), y);
    }
    return sum;
}

// The format must hold exactly one conversion, for a double.
QString LumboNumber(const char* format, double value) { return QString::asprintf(format, value); }

} // namespace norv::app
