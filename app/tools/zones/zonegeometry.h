#pragma once
// The seven zones of a foot on its paint box: the foot frame, the five handles that move the
// borders, their bounds and the borders they drag along, the snap to the sensor grid, and the cell
// rectangles of the zones.
#include <QPoint>
#include <QRect>

#include <array>

namespace norv::app {

// P0 top-left, P1 top-right, P2 bottom-right, P3 bottom-left of the foot frame; P4 .. P8 the
// handles 1 to 5. Foot 1 left, 2 right.
struct TFootZones {
    std::array<QPoint, 9> P{};
    int left() const { return P[0].x(); }
    int top() const { return P[0].y(); }
    int right() const { return P[2].x(); }
    int bottom() const { return P[2].y(); }
};

TFootZones DefaultZones(int foot, int width, int height);
// The handle (1 to 5) within 4 pixels of the point in x and y, the first in order; 0 for none.
int HandleAt(const TFootZones& zones, QPoint point);
// Whether handle `handle` may be at the point.
bool HandleInBounds(const TFootZones& zones, int handle, QPoint point);
// Brings the borders shared with handle `handle` into line after it moved.
void ConstrainHandles(TFootZones& zones, int handle);
// The point on the nearest multiple of the snap steps (halves to even).
QPoint Snap(QPoint point, int scaleX, int scaleY);
// The zones scaled from one paint-box size to another.
TFootZones ScaleZones(const TFootZones& zones, QSize from, QSize to);

// The zone number (1 to 7) of a rectangle position (1 to 7) on a foot.
int ZoneNumber(int foot, int position);

// First and last column and row of a zone's cells, counted from 0.
struct TCellRect {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
// The cells of the seven positions (index 1 to 7) for cells of `cellSize` pixels.
std::array<TCellRect, 8> ZoneRects(const TFootZones& zones, float cellSize);

} // namespace norv::app
