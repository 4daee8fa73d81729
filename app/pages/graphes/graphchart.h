#pragma once
// One chart of the graphs page on Qt Charts: ten series made once (four lines, four bars, two
// dotted reference curves) and the trend, a left, right and bottom axis (linear or logarithmic),
// zoom by rubber band, and the overlays the page draws over the plot once the chart is drawn.
#include "app/pages/graphes/graphdata.h"

#include <QChartView>
#include <functional>

class QLineSeries;
class QLogValueAxis;
class QValueAxis;

namespace norv::app {

class TGraphChart : public QChartView {
    Q_OBJECT
public:
    // `tag`: 0 the top chart, 1 the bottom one.
    TGraphChart(int tag, QWidget* parent = nullptr);

    // Takes over what `data` shows: the series keep their objects and change their points. The
    // axes of a zoomed chart keep the zoom.
    void Show(const TChartData& data);
    const TChartData& Shown() const { return shown_; }

    void SetPenWidth(int width);
    void SetLabels(bool visible);
    // The chart seen in depth: each slot's curve a ribbon on a plane of its own, the first slot in
    // front, before the back wall and floor.
    void SetView3D(bool on);
    bool View3D() const { return view3D_; }
    // White for printing, the page's colour on screen.
    void SetPrintColours(bool print);
    // `colour`, or the chart's text colour when `colour` would not show on the chart's background.
    QColor Readable(const QColor& colour) const;
    void UndoZoom();
    bool Zoomed() const;

    // The value under a point of the view, through series `index` (its axes); and back, the point
    // of the scene where a value is drawn. Overlays draw in scene coordinates.
    QPointF ValueAt(QPoint viewPoint, int index) const;
    QPointF ScenePoint(QPointF value, int index) const;
    QRectF PlotArea() const; // scene coordinates

    // The chart as a picture, and saved to a file whose format follows its extension (any case).
    QImage Picture();
    bool SaveTo(const QString& fileName);

    QLineSeries* Series(int index) const { return series_[std::size_t(index)]; }
    QLineSeries* Trend() const { return trend_; }

    const int Tag;
    // The page's overlays, drawn after the chart (pen width set by the page).
    std::function<void(QPainter&, TGraphChart&)> AfterDraw;
    // What is drawn over the chart's own items, in scene coordinates: the depth of the 3D view,
    // then the page's overlays. Pictures drawn off the screen call it too.
    void DrawOverlays(QPainter& painter);

signals:
    void pressed(Qt::MouseButton button, QPoint viewPoint);

protected:
    void drawForeground(QPainter* painter, const QRectF& rect) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void useBottomAxis(bool logarithmic);
    void setAxis(QValueAxis* axis, const TAxisData& data, std::optional<double> low, std::optional<double> high);
    static QList<QPointF> barPoints(const QList<QPointF>& points);
    void applySeriesPens();
    void drawDepth(QPainter& painter);
    void applyLabels();

    std::array<QLineSeries*, kSeriesCount> series_{};
    QLineSeries* trend_ = nullptr;
    QValueAxis* left_ = nullptr;
    QValueAxis* right_ = nullptr;
    QValueAxis* bottom_ = nullptr;
    QLogValueAxis* bottomLog_ = nullptr;
    bool logarithmic_ = false;
    int penWidth_ = 2;
    bool view3D_ = false;
    bool labels_ = false;
    TChartData shown_;
};

} // namespace norv::app
