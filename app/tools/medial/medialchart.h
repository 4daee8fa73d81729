#pragma once
// One chart of the medio-lateral analysis: per measurement (1, 2) and quantity (0 to 3) a curve of
// lateral minus medial, only the shown quantity's drawn; the window's overlays drawn over it and
// the left button's press, moves and release over its bottom axis.
#include "app/widgets/plotchart.h"

#include <QList>
#include <QPen>
#include <QPointF>
#include <array>

namespace norv::app {

class TMedialChart : public TPlotChart {
    Q_OBJECT
public:
    TMedialChart(const QString& name, QWidget* parent = nullptr);

    // The curve of a measurement's quantity, in axis values, and its pen.
    void SetCurve(int measure, int quantity, const QList<QPointF>& points, const QPen& pen);
    void ShowCurve(int measure, int quantity, bool shown);
    bool CurveShown(int measure, int quantity) const { return curves_[std::size_t(measure)][std::size_t(quantity)].shown; }
    // Images from 0 to `xMax` in whole ticks, values from `yMin` to `yMax`.
    void SetRanges(double xMax, double yMin, double yMax);

protected:
    void drawPlot(QPainter& painter) override;

private:
    struct Curve {
        QList<QPointF> points;
        QPen pen;
        bool shown = false;
    };
    std::array<std::array<Curve, 4>, 3> curves_{};
};

// The points of a curve, already placed in pixels, that draw the same line: of each run of points
// within one pixel column only the first, the lowest, the highest and the last, in their order.
QList<QPointF> ColumnExtremes(const QList<QPointF>& placed);

// Without the points that lie within `tolerance` pixels of the segment joining the point kept
// before them to the one after: the same line in fewer segments (one point kept every 64 at least).
QList<QPointF> WithoutStraightPoints(const QList<QPointF>& line, double tolerance);

} // namespace norv::app
