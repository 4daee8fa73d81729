#pragma once
// A chart that paints itself: a title, a bottom and a left value axis with their grid, and what a
// derived chart draws in the plot area, then the window's overlays; it follows the left button
// pressed, dragged and released over its bottom axis. Drawn in the look of the program's other
// charts without their scene, whose layout and labels cost most of a window's opening.
#include "app/widgets/chartdrag.h"

#include <QImage>
#include <QString>
#include <QWidget>
#include <functional>

namespace norv::app {

class TPlotChart : public QWidget, public TChartDrag {
    Q_OBJECT
public:
    TPlotChart(const QString& name, QWidget* parent = nullptr);

    void SetTitle(const QString& title);
    QString Title() const { return title_; }
    // The bottom axis from `xMin` to `xMax` with `xTicks` ticks labelled as whole numbers when
    // `wholeX`; the left axis from `yMin` to `yMax` with five.
    void SetRanges(double xMin, double xMax, int xTicks, double yMin, double yMax, bool wholeX);
    double MinX() const { return xMin_; }
    double MaxX() const { return xMax_; }
    double MinY() const { return yMin_; }
    double MaxY() const { return yMax_; }

    // The bottom-axis value under a point of the widget.
    double ValueAt(QPoint point) const;
    // The plot area and the place of a value, in the widget's coordinates (in a picture's while
    // one is drawn).
    QRectF PlotArea() const;
    QPointF ScenePoint(QPointF value) const;
    // On white at that size, with the overlays.
    QImage Picture(QSize size);

    std::function<void(QPainter&)> AfterDraw;

protected:
    // Drawn in the plot area, in the widget's coordinates, before the window's overlays.
    virtual void drawPlot(QPainter&) {}
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void draw(QPainter& p, QSize size, bool onWhite);
    QRectF plotArea(QSize size) const;
    QString xLabel(int tick) const;
    QString yLabel(int tick) const;

    QString title_;
    double xMin_ = 0, xMax_ = 1, yMin_ = 0, yMax_ = 1;
    int xTicks_ = 5, yTicks_ = 5;
    bool wholeX_ = false;
    QSize drawing_; // the size being drawn while a picture is made
    // The plot area last laid out, for that size: overlays ask for it at every point they place.
    mutable QSize laidOut_;
    mutable QRectF area_;
};

} // namespace norv::app
