#include "app/tools/medial/medialchart.h"

#include <QChart>
#include <QPainter>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace norv::app {

TMedialChart::TMedialChart(const QString& name, QWidget* parent) : TDragChart(name, parent)
{
    x_->setLabelFormat("%d");
    addSeries(name + QStringLiteral("_axes")); // no points: it maps places to values
}

void TMedialChart::SetCurve(int measure, int quantity, const QList<QPointF>& points, const QPen& pen)
{
    Curve& c = curves_[std::size_t(measure)][std::size_t(quantity)];
    c.points = points;
    c.pen = pen;
    if (c.shown)
        viewport()->update();
}

void TMedialChart::ShowCurve(int measure, int quantity, bool shown)
{
    Curve& c = curves_[std::size_t(measure)][std::size_t(quantity)];
    if (c.shown == shown)
        return;
    c.shown = shown;
    viewport()->update();
}

void TMedialChart::SetTitle(const QString& title) { chart()->setTitle(title); }

void TMedialChart::SetRanges(double xMax, double yMin, double yMax)
{
    // Whole images between the ticks: 1, 2 or 5 times a power of ten, about eight of them.
    const double last = std::max(1.0, xMax);
    double step = 1;
    for (double scale = 1; step * 8 < last; scale *= 10)
        for (double f : {1.0, 2.0, 5.0})
            if (step * 8 < last)
                step = f * scale;
    const int ticks = int(std::ceil(last / step));
    x_->setRange(0, ticks * step);
    x_->setTickCount(ticks + 1);
    y_->setRange(yMin, yMax > yMin ? yMax : yMin + 1);
}

void TMedialChart::drawOver(QPainter& p)
{
    // As a line series paints itself: in the plot area's own coordinates, clipped to it, one
    // segment at a time with the view's antialiasing.
    const QRectF area = PlotArea();
    const double minX = x_->min(), maxX = x_->max(), minY = y_->min(), maxY = y_->max();
    if (area.isEmpty() || !(maxX > minX) || !(maxY > minY))
        return;
    const double dx = area.width() / (maxX - minX), dy = area.height() / (maxY - minY);
    const double height = area.height();
    // Half a pixel more where the plot area's edges fall between pixels, so that a line along an
    // edge shows, but never beyond the plot area's own pixels.
    const QPointF at = chart()->plotArea().topLeft();
    const double x1 = at.x() - int(at.x()), y1 = at.y() - int(at.y());
    const double x2 = (area.width() + 0.5) - int(area.width() + 0.5);
    const double y2 = (area.height() + 0.5) - int(area.height() + 0.5);
    p.save();
    p.translate(area.topLeft());
    p.setClipRect(QRectF(QPointF(0, 0), area.size()).adjusted(-x1, -y1, std::max(x1, x2), std::max(y1, y2)));
    p.setBrush(Qt::NoBrush);
    for (const auto& measure : curves_)
        for (const Curve& c : measure) {
            if (!c.shown || c.points.size() < 2)
                continue;
            p.setPen(c.pen);
            const auto at = [&](const QPointF& v) { return QPointF((v.x() - minX) * dx, (v.y() - minY) * -dy + height); };
            QPointF from = at(c.points.first());
            for (qsizetype i = 1; i < c.points.size(); ++i) {
                const QPointF to = at(c.points[i]);
                p.drawLine(from, to);
                from = to;
            }
        }
    p.restore();
}

} // namespace norv::app
