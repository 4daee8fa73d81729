#pragma once
// A chart whose window draws its own overlays over it (at screen and in its printed picture) and
// follows the left button pressed, dragged and released over its bottom axis.
#include "app/widgets/chartdrag.h"

#include <QChartView>
#include <functional>

class QLineSeries;
class QValueAxis;

namespace norv::app {

class TDragChart : public QChartView, public TChartDrag {
    Q_OBJECT
public:
    // A chart without legend, with a bottom and a left value axis.
    TDragChart(const QString& name, QWidget* parent = nullptr);

    // The bottom-axis value under a point of the view.
    double ValueAt(QPoint viewPoint) const;
    // Scene coordinates: the plot area and the place of a value.
    QRectF PlotArea() const;
    QPointF ScenePoint(QPointF value) const;
    // On white at that size, with the overlays.
    QImage Picture(QSize size);

    std::function<void(QPainter&)> AfterDraw;

protected:
    // A series on both axes; the first one added maps view places to values.
    QLineSeries* addSeries(const QString& name = {});

    void drawForeground(QPainter* painter, const QRectF& rect) override;
    // Drawn over the chart before the window's overlays, at screen and in pictures.
    virtual void drawOver(QPainter&) {}
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

    QValueAxis* x_ = nullptr;
    QValueAxis* y_ = nullptr;

private:
    QLineSeries* reference_ = nullptr;
};

} // namespace norv::app
