#pragma once
// A chart seen in depth ("3D"), painted over it since the chart library draws no depth: a back
// wall behind the plot, each curve a ribbon on a plane of its own (the first in front), each bar a
// box, and the values' labels on the front edge of what they label. The graphs page, the synthesis
// charts and the statistics share it.
#include <QColor>
#include <QPolygonF>
#include <QRectF>
#include <QStringList>
#include <vector>

class QChart;
class QPainter;

namespace norv::app {

// How deep the view is, in pixels: the room the plot leaves above and right of it.
constexpr int kChartDepth = 16;

struct TDepthCurve {
    QPolygonF line;     // scene points
    QColor colour;
    QStringList labels; // one per point, or none
};

struct TDepthBar {
    QRectF front; // scene rectangle
    QColor colour;
    QString label;
};

// Makes or gives back the room of the depth: right of the plot, and above it (between the title
// and the plot, so that the back wall stays under the title).
// `underTitle` false: a chart without a title takes the room in its top margin.
void SetDepthRoom(QChart& chart, bool on, bool underTitle = true);

// The back wall and the edges that join it to the plot.
void DrawDepthWalls(QPainter& painter, const QRectF& plot);
// The curves as ribbons from the rear plane to the front one, so that the first stays in sight.
void DrawDepthCurves(QPainter& painter, const QRectF& plot, const std::vector<TDepthCurve>& curves, int penWidth);
// The bars as boxes on one plane, their labels above their top face.
void DrawDepthBars(QPainter& painter, const QRectF& plot, const std::vector<TDepthBar>& bars);

} // namespace norv::app
