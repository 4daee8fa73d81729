#pragma once
// One chart of the seven-zone analysis: a curve per zone position over the images of a foot, and
// the image cursor drawn as a grey vertical line.
#include <QChartView>
#include <QColor>
#include <QImage>
#include <QList>
#include <QPointF>
#include <array>
#include <functional>

class QLineSeries;
class QValueAxis;

namespace norv::app {

class TZoneChart : public QChartView {
    Q_OBJECT
public:
    TZoneChart(const QString& name, const QString& title, QWidget* parent = nullptr);

    void SetTitle(const QString& title);
    // The curve of position `position` (1 to 7).
    void SetCurve(int position, const QList<QPointF>& points, const QColor& colour, int penWidth);
    QList<QPointF> Curve(int position) const;
    // The image under the cursor line; 0 hides it.
    void SetCursor(int image);
    // The bottom-axis value under a point of the view.
    double ImageAt(QPoint viewPoint) const;
    // The chart on a white background, as it prints.
    QImage Picture();

    std::function<void(QMouseEvent*)> OnMouseDown, OnMouseMove, OnMouseUp;

protected:
    void drawForeground(QPainter* painter, const QRectF& rect) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::array<QLineSeries*, 8> series_{};
    QValueAxis *left_ = nullptr, *bottom_ = nullptr;
    int cursor_ = 0;
};

} // namespace norv::app
