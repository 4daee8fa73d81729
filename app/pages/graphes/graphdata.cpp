/*
 * Finds the extents that axes are scaled by and smooths points into a moving average. Extents are
 * optional: a series without points has none, and a missing extent gives way to a present one, so
 * the caller picks its own fallback. Chart-wide extents look at active series alone.
 */
#include "app/pages/graphes/graphdata.h"

#include <algorithm>

namespace norv::app {

namespace {

template <class Pick, class Better>
std::optional<double> extreme(const QList<QPointF>& points, Pick pick, Better better)
{
    std::optional<double> best;
    for (const QPointF& p : points)
        if (!best || better(pick(p), *best))
            best = pick(p);
    return best;
}

// A missing value is not zero: none and 5 give 5, whichever is asked for, and two missing values
// give none.
std::optional<double> combine(std::optional<double> a, std::optional<double> b, bool larger)
{
    if (!a)
        return b;
    if (!b)
        return a;
    return larger ? std::max(*a, *b) : std::min(*a, *b);
}

} // namespace

std::optional<double> TSeriesData::MaxY() const
{
    return extreme(points, [](const QPointF& p) { return p.y(); }, std::greater<>());
}
std::optional<double> TSeriesData::MinY() const
{
    return extreme(points, [](const QPointF& p) { return p.y(); }, std::less<>());
}
std::optional<double> TSeriesData::MaxX() const
{
    return extreme(points, [](const QPointF& p) { return p.x(); }, std::greater<>());
}

std::optional<double> TChartData::AxisMax(bool right) const
{
    std::optional<double> best;
    for (const TSeriesData& s : series)
        if (s.active && s.rightAxis == right)
            best = combine(best, s.MaxY(), true);
    return best;
}

std::optional<double> TChartData::AxisMin(bool right) const
{
    std::optional<double> best;
    for (const TSeriesData& s : series)
        if (s.active && s.rightAxis == right)
            best = combine(best, s.MinY(), false);
    return best;
}

// Gives both charts one left range with a margin of 1: highs of 10 and 14 and lows of 2 and -1
// give -2 to 15. Without any extent, both stay as they are.
void ShareLeftRange(TChartData& a, TChartData& b)
{
    const auto high = [](const TChartData& c) {
        return c.left.automatic ? c.AxisMax(false) : std::optional<double>(c.left.maximum);
    };
    const auto low = [](const TChartData& c) {
        return c.left.automatic ? c.AxisMin(false) : std::optional<double>(c.left.minimum);
    };
    const std::optional<double> top = combine(high(a), high(b), true);
    const std::optional<double> bottom = combine(low(a), low(b), false);
    if (!top || !bottom)
        return;
    for (TChartData* c : {&a, &b})
        c->left.Fix(*bottom - 1, *top + 1);
}

std::optional<double> TChartData::LargestX() const
{
    std::optional<double> best;
    for (const TSeriesData& s : series)
        if (s.active)
            best = combine(best, s.MaxX(), true);
    return best;
}

// Averages a point with the period - 1 points before it: for period 3, y values of 1, 2 and 6 give
// 3 at the third x. Fewer points than the period give an empty trend.
QList<QPointF> MovingTrend(const QList<QPointF>& points, int period)
{
    QList<QPointF> trend;
    if (period < 1)
        return trend;
    for (qsizetype i = period - 1; i < points.size(); ++i) {
        double sum = 0;
        for (qsizetype k = i - period + 1; k <= i; ++k)
            sum += points[k].y();
        trend.append(QPointF(points[i].x(), sum / period));
    }
    return trend;
}

} // namespace norv::app
