#pragma once
// One chart of the medio-lateral analysis: per measurement (1, 2) and quantity (0 to 3) a curve of
// lateral minus medial, only the shown quantity's drawn; the window's overlays drawn over it and
// the left button's press, moves and release over its bottom axis.
#include "app/widgets/dragchart.h"

#include <QList>
#include <QPen>
#include <QPointF>
#include <array>

namespace norv::app {

class TMedialChart : public TDragChart {
    Q_OBJECT
public:
    TMedialChart(const QString& name, QWidget* parent = nullptr);

    // The curve of a measurement's quantity, in axis values, and its pen.
    void SetCurve(int measure, int quantity, const QList<QPointF>& points, const QPen& pen);
    void ShowCurve(int measure, int quantity, bool shown);
    bool CurveShown(int measure, int quantity) const { return curves_[std::size_t(measure)][std::size_t(quantity)].shown; }
    void SetTitle(const QString& title);
    void SetRanges(double xMax, double yMin, double yMax);

protected:
    // The curves are painted here rather than as series of the chart: a series of thousands of
    // points is stroked whole for its outline at every change of size or range, most of the
    // window's opening, while what is painted is the same.
    void drawOver(QPainter& painter) override;

private:
    struct Curve {
        QList<QPointF> points;
        QPen pen;
        bool shown = false;
    };
    std::array<std::array<Curve, 4>, 3> curves_{};
};

} // namespace norv::app
