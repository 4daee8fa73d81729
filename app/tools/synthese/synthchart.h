#pragma once
// One chart of the synthesis windows: a curve per foot over the images or the time, the window's
// overlays drawn over it, and the mouse over its bottom axis.
#include <QChartView>
#include <functional>

class QLineSeries;
class QValueAxis;

namespace norv::app {

class TSynthChart : public QChartView {
    Q_OBJECT
public:
    TSynthChart(const QString& name, const QString& title, QWidget* parent = nullptr);

    void SetPoints(int foot, const QList<QPointF>& points); // 1 left, 2 right
    void SetColours(const QColor& left, const QColor& right);
    void SetPenWidth(int width);
    void SetTitles(const QString& bottom, const QString& left);
    int PointCount(int foot) const;
    QPointF Point(int foot, int index) const;
    // The bottom-axis value under a point of the view.
    double ValueAt(QPoint viewPoint) const;
    // Scene coordinates: the plot area and the place of a value.
    QRectF PlotArea() const;
    QPointF ScenePoint(QPointF value) const;
    // On white at that size, with the overlays.
    QImage Picture(QSize size);

    QLineSeries* Left = nullptr;
    QLineSeries* Right = nullptr;
    std::function<void(QPainter&, TSynthChart&)> AfterDraw;
    // Left button pressed, moved while held, released: the bottom-axis value.
    std::function<void(double)> Pressed, Moved;
    std::function<void()> Released;

protected:
    void drawForeground(QPainter* painter, const QRectF& rect) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QValueAxis* x_ = nullptr;
    QValueAxis* y_ = nullptr;
};

} // namespace norv::app
