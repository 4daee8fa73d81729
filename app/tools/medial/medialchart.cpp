#include "app/tools/medial/medialchart.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace norv::app {

TMedialChart::TMedialChart(const QString& name, QWidget* parent) : TPlotChart(name, parent) {}

void TMedialChart::SetCurve(int measure, int quantity, const QList<QPointF>& points, const QPen& pen)
{
    Curve& c = curves_[std::size_t(measure)][std::size_t(quantity)];
    c.points = points;
    c.pen = pen;
    if (c.shown)
        update();
}

void TMedialChart::ShowCurve(int measure, int quantity, bool shown)
{
    Curve& c = curves_[std::size_t(measure)][std::size_t(quantity)];
    if (c.shown == shown)
        return;
    c.shown = shown;
    update();
}

void TMedialChart::SetRanges(double xMax, double yMin, double yMax)
{
    // Whole images between the ticks: 1, 2 or 5 times a power of ten, about eight of them.
    const double last = std::isfinite(xMax) ? std::max(1.0, xMax) : 1.0;
    double step = 1;
    for (double scale = 1; step * 8 < last; scale *= 10)
        for (double f : {1.0, 2.0, 5.0})
            if (step * 8 < last)
                step = f * scale;
    const int ticks = int(std::ceil(last / step));
    TPlotChart::SetRanges(0, ticks * step, ticks + 1, yMin, yMax, true);
}

QList<QPointF> ColumnExtremes(const QList<QPointF>& placed)
{
    QList<QPointF> out;
    out.reserve(std::min<qsizetype>(placed.size(), 4096));
    qsizetype i = 0;
    while (i < placed.size()) {
        const double column = std::floor(placed[i].x());
        qsizetype end = i + 1, low = i, high = i;
        for (; end < placed.size() && std::floor(placed[end].x()) == column; ++end) {
            if (placed[end].y() < placed[low].y())
                low = end;
            if (placed[end].y() > placed[high].y())
                high = end;
        }
        std::array<qsizetype, 4> kept{i, std::min(low, high), std::max(low, high), end - 1};
        qsizetype last = -1;
        for (qsizetype k : kept)
            if (k != last) {
                out.append(placed[k]);
                last = k;
            }
        i = end;
    }
    return out;
}

QList<QPointF> WithoutStraightPoints(const QList<QPointF>& line, double tolerance)
{
    if (line.size() < 3)
        return line;
    // Whether the point lies within the tolerance of the segment, not beyond either of its ends.
    const auto near = [tolerance](QPointF a, QPointF b, QPointF p) {
        const QPointF ab = b - a, ap = p - a;
        const double length2 = QPointF::dotProduct(ab, ab);
        const double t = length2 > 0 ? QPointF::dotProduct(ap, ab) / length2 : -1;
        const double cross = ab.x() * ap.y() - ab.y() * ap.x();
        return t >= 0 && t <= 1 && cross * cross <= tolerance * tolerance * length2;
    };
    // A long straight run (a foot off the plate) would be checked point by point at each step:
    // past this many points left out, one is kept.
    constexpr qsizetype kLongestRun = 64;
    QList<QPointF> out;
    out.reserve(line.size());
    out.append(line.first());
    qsizetype kept = 0;
    for (qsizetype i = 1; i + 1 < line.size(); ++i) {
        // Every point left out since the last one kept must stay near the longer segment, or
        // gentle bends would drift away a little at a time.
        bool straight = i - kept < kLongestRun;
        for (qsizetype j = kept + 1; j <= i && straight; ++j)
            straight = near(line[kept], line[i + 1], line[j]);
        if (!straight) {
            out.append(line[i]);
            kept = i;
        }
    }
    out.append(line.last());
    return out;
}

void TMedialChart::drawPlot(QPainter& p)
{
    const QRectF area = PlotArea();
    if (area.isEmpty())
        return;
    const double minX = MinX(), minY = MinY();
    const double dx = area.width() / (MaxX() - minX), dy = area.height() / (MaxY() - minY);
    // A line along an edge of the plot area shows whole.
    p.setClipRect(area.adjusted(-1, -1, 1, 1));
    p.setBrush(Qt::NoBrush);
    QList<QPointF> placed;
    QList<QLineF> segments;
    for (const auto& measure : curves_)
        for (const Curve& c : measure) {
            if (!c.shown || c.points.size() < 2)
                continue;
            placed.resize(c.points.size());
            for (qsizetype i = 0; i < c.points.size(); ++i)
                placed[i] = QPointF(area.left() + (c.points[i].x() - minX) * dx, area.bottom() - (c.points[i].y() - minY) * dy);
            // Thousands of images share a few hundred columns and the wide antialiased pen costs by
            // the segment: what is stroked is the same line, within a quarter of a pixel.
            const QList<QPointF> line = WithoutStraightPoints(ColumnExtremes(placed), 0.25);
            p.setPen(c.pen);
            segments.resize(line.size() - 1);
            for (qsizetype i = 1; i < line.size(); ++i)
                segments[i - 1] = QLineF(line[i - 1], line[i]);
            p.drawLines(segments.constData(), int(segments.size()));
        }
}

} // namespace norv::app
