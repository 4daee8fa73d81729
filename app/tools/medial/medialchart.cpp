#include "app/tools/medial/medialchart.h"

#include <QChart>
#include <QLineSeries>
#include <QValueAxis>
#include <cmath>

namespace norv::app {

TMedialChart::TMedialChart(const QString& name, QWidget* parent) : TDragChart(name, parent)
{
    x_->setLabelFormat("%d");
    for (int m = 1; m <= 2; ++m)
        for (int q = 0; q < 4; ++q) {
            QLineSeries* s = addSeries(QStringLiteral("%1_m%2_q%3").arg(name).arg(m).arg(q));
            s->setVisible(false);
            series_[std::size_t(m)][std::size_t(q)] = s;
        }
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

} // namespace norv::app
