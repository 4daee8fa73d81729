/*
 * Lays out a foot frame split into seven zones by five movable handles, and turns that layout into
 * sensor cell ranges. Handle numbers 1 to 5, as returned by HandleAt, are what HandleInBounds and
 * ConstrainHandles expect, and each is stored in P at its number plus 3. Handles 1, 2 and 5 lie on
 * the upper dividing line and 3 and 4 on the lower one; ConstrainHandles restores this after a
 * move, and ZoneRects relies on it.
 */
#include "app/tools/zones/zonegeometry.h"

#include "app/reports/reportformat.h"

#include <cmath>
#include <cstdlib>

namespace norv::app {

// A left foot in a 200 by 400 box gets a frame from (40, 20) to (160, 380), dividing lines at y
// 140 and 260, and handles 1, 2 and 5 at x 70, 100 and 130.
TFootZones DefaultZones(int foot, int width, int height)
{
    const int left = width * 2 / 10, right = width * 8 / 10;
    const int top = int(RoundHalfEven(height / 20.0)), bottom = int(RoundHalfEven(height * 19 / 20.0));
    const int w = right - left, h = bottom - top;
    const int y1 = top + h / 3, y2 = top + h * 2 / 3;
    TFootZones z;
    z.P[0] = {left, top};
    z.P[1] = {right, top};
    z.P[2] = {right, bottom};
    z.P[3] = {left, bottom};
    // The right foot's handles sit on thirds, the left foot's on quarters.
    const int x4 = foot == 2 ? left + w / 3 : left + w / 4;
    const int x5 = foot == 2 ? left + w * 2 / 3 : left + w * 2 / 4;
    z.P[4] = {x4, y1};
    z.P[5] = {x5, y1};
    z.P[6] = {x5, y2};
    z.P[7] = {left + w / 2, y2};
    z.P[8] = {left + w * 3 / 4, y1};
    return z;
}

int HandleAt(const TFootZones& z, QPoint p)
{
    for (int k = 1; k <= 5; ++k) {
        const QPoint& h = z.P[std::size_t(k + 3)];
        if (std::abs(p.x() - h.x()) <= 4 && std::abs(p.y() - h.y()) <= 4)
            return k;
    }
    return 0;
}

bool HandleInBounds(const TFootZones& z, int handle, QPoint p)
{
    if (handle < 1 || handle > 5)
        return false;
    const bool upper = handle == 1 || handle == 2 || handle == 5;
    // Upper handles move between the frame top and the lower line, the others between the upper
    // line and the frame bottom.
    const int ymin = upper ? z.top() : z.P[4].y(), ymax = upper ? z.P[6].y() : z.bottom();
    int xmin = z.left(), xmax = z.right();
    // Handles 1 and 5 limit each other so that they cannot swap sides; the others may use the full
    // frame width.
    if (handle == 1)
        xmax = z.P[8].x();
    else if (handle == 5)
        xmin = z.P[4].x();
    // The 5-pixel gap keeps zones from collapsing. In the 200 by 400 left-foot layout, handle 1
    // may go from x 45 to 125 and y 25 to 255.
    return p.x() >= xmin + 5 && p.x() <= xmax - 5 && p.y() >= ymin + 5 && p.y() <= ymax - 5;
}

// The handle just moved is the source and its partners follow: P[4], P[5] and P[8] share a y, P[6]
// and P[7] share a y, and P[5] and P[6] share an x.
void ConstrainHandles(TFootZones& z, int handle)
{
    auto& P = z.P;
    switch (handle) {
    case 1:
        P[5].setY(P[4].y());
        P[8].setY(P[4].y());
        break;
    case 2:
        P[6].setX(P[5].x());
        P[4].setY(P[5].y());
        P[8].setY(P[5].y());
        break;
    case 3:
        P[5].setX(P[6].x());
        P[7].setY(P[6].y());
        break;
    case 4:
        P[6].setY(P[7].y());
        break;
    case 5:
        P[4].setY(P[8].y());
        P[5].setY(P[8].y());
        break;
    default:
        break;
    }
}

QPoint Snap(QPoint p, int scaleX, int scaleY)
{
    // With a step of 8, 13 goes to 16, and so does 20, since 2.5 rounds to the even 2. A step of 0
    // or less leaves the coordinate as it is.
    const auto snap = [](int v, int step) { return step > 0 ? int(RoundHalfEven(double(v) / step)) * step : v; };
    return {snap(p.x(), scaleX), snap(p.y(), scaleY)};
}

TFootZones ScaleZones(const TFootZones& zones, QSize from, QSize to)
{
    if (from.width() <= 0 || from.height() <= 0)
        return zones;
    TFootZones z = zones;
    for (QPoint& p : z.P)
        p = {int(RoundHalfEven(double(p.x()) * to.width() / from.width())),
             int(RoundHalfEven(double(p.y()) * to.height() / from.height()))};
    return z;
}

int ZoneNumber(int foot, int position)
{
    // Mirrors the sides for the left foot: positions 1 and 2, 3 and 4, and 5 and 7 trade numbers,
    // while 6 keeps its own.
    static constexpr int left[8] = {0, 2, 1, 4, 3, 7, 6, 5};
    if (position < 1 || position > 7)
        return 0;
    return foot == 2 ? position : left[position];
}

std::array<TCellRect, 8> ZoneRects(const TFootZones& z, float cellSize)
{
    const auto& P = z.P;
    const auto cell = [cellSize](int v) { return cellSize > 0 ? int(std::trunc(float(v) / cellSize)) : 0; };
    const auto rect = [&](int x1, int y1, int x2, int y2) {
        // The last cell is one before the border's cell, so neighbours never share one: with
        // 8-pixel cells, a border at x 80 ends one zone at column 9 and starts the next at 10. A
        // zone without a whole cell step gets a last index below its first, meaning empty.
        return TCellRect{cell(x1), cell(y1), cell(x2) - 1, cell(y2) - 1};
    };
    std::array<TCellRect, 8> r{};
    r[1] = rect(z.left(), P[7].y(), P[7].x(), z.bottom());
    r[2] = rect(P[7].x(), P[7].y(), z.right(), z.bottom());
    // Ends at P[6].x while position 4 starts at P[5].x; they meet without gap or overlap only
    // while those two are equal.
    r[3] = rect(z.left(), P[4].y(), P[6].x(), P[6].y());
    r[4] = rect(P[5].x(), P[5].y(), z.right(), P[6].y());
    r[5] = rect(z.left(), z.top(), P[4].x(), P[4].y());
    r[6] = rect(P[4].x(), z.top(), P[8].x(), P[8].y());
    r[7] = rect(P[8].x(), z.top(), z.right(), P[8].y());
    return r;
}

} // namespace norv::app
