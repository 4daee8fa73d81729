#pragma once
// What one chart of the graphs page shows, apart from how it is drawn: titles, axes and the points
// of its series. Builders fill it; the chart view takes it over in one step.
#include <QColor>
#include <QList>
#include <QPointF>
#include <QString>
#include <array>
#include <optional>

namespace norv::app {

struct TAxisData {
    QString title;
    bool visible = true;
    bool automatic = true;
    double minimum = 0, maximum = 0;
    double increment = 0; // 0: the chart chooses its ticks
    bool logarithmic = false;

    void Fix(double low, double high)
    {
        automatic = false;
        minimum = low;
        maximum = high;
    }
};

struct TSeriesData {
    bool active = false;
    QColor colour;
    QList<QPointF> points;
    bool rightAxis = false;
    bool bars = false;   // drawn as vertical lines from 0
    bool dotted = false; // the reference curves

    void Clear()
    {
        active = false;
        points.clear();
    }
    void Add(double x, double y) { points.append(QPointF(x, y)); }
    std::optional<double> MaxY() const;
    std::optional<double> MinY() const;
    std::optional<double> MaxX() const;
};

// Series order of both charts: four line series (slots 1 to 4), four bar series, then the minimum
// and maximum reference curves.
constexpr int kLineSeries = 0, kBarSeries = 4, kMinRef = 8, kMaxRef = 9, kSeriesCount = 10;

struct TChartData {
    QString title;
    TAxisData left, right, bottom;
    std::array<TSeriesData, kSeriesCount> series;
    TSeriesData trend; // the instability trend, top chart only
    bool axesVisible = true;

    TSeriesData& Line(int slot) { return series[std::size_t(kLineSeries + slot - 1)]; }
    const TSeriesData& Line(int slot) const { return series[std::size_t(kLineSeries + slot - 1)]; }
    TSeriesData& Bar(int slot) { return series[std::size_t(kBarSeries + slot - 1)]; }
    // The largest and smallest values of the active series on the left (or right) axis.
    std::optional<double> AxisMax(bool right) const;
    std::optional<double> AxisMin(bool right) const;
    std::optional<double> LargestX() const;
};

// Both charts' left axes fixed to one range: from the smaller of their lows minus 1 to the larger
// of their highs plus 1 (an automatic axis spans its data). Nothing changes while neither has data.
void ShareLeftRange(TChartData& a, TChartData& b);

// A trend of the points: the moving mean over `period` points, the way a chart's curve-fitting
// function smooths a series.
QList<QPointF> MovingTrend(const QList<QPointF>& points, int period);

} // namespace norv::app
