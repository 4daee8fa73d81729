#pragma once
// One chart of the medio-lateral analysis: per measurement (1, 2) and quantity (0 to 3) a curve of
// lateral minus medial, only the shown quantity's visible; the window's overlays drawn over it and
// the left button's press, moves and release over its bottom axis.
#include <QChartView>
#include <array>
#include <functional>

class QLineSeries;
class QValueAxis;

namespace norv::app {

class TMedialChart : public QChartView {
    Q_OBJECT
public:
    TMedialChart(const QString& name, QWidget* parent = nullptr);

    QLineSeries* Series(int measure, int quantity) const
    {
        return series_[std::size_t(measure)][std::size_t(quantity)];
    }
    void SetTitle(const QString& title);
    void SetRanges(double xMax, double yMin, double yMax);
    // The bottom-axis value under a point of the view, and scene places of values.
    double ValueAt(QPoint viewPoint) const;
    QRectF PlotArea() const;
    QPointF ScenePoint(QPointF value) const;
    // On white at that size, with the overlays.
    QImage Picture(QSize size);

    std::function<void(QPainter&, TMedialChart&)> AfterDraw;
    std::function<void(double)> Pressed, Moved;
    std::function<void()> Released;

protected:
    void drawForeground(QPainter* painter, const QRectF& rect) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::array<std::array<QLineSeries*, 4>, 3> series_{};
    QValueAxis* x_ = nullptr;
    QValueAxis* y_ = nullptr;
};

} // namespace norv::app
