#include "app/tools/medial/medialchart.h"

#include "app/widgets/chartpicture.h"

#include <QChart>
#include <QLineSeries>
#include <QMouseEvent>
#include <QValueAxis>
#include <cmath>

namespace norv::app {

TMedialChart::TMedialChart(const QString& name, QWidget* parent) : QChartView(parent)
{
    setObjectName(name);
    auto* c = new QChart;
    c->legend()->hide();
    x_ = new QValueAxis;
    y_ = new QValueAxis;
    x_->setLabelFormat("%d");
    c->addAxis(x_, Qt::AlignBottom);
    c->addAxis(y_, Qt::AlignLeft);
    for (int m = 1; m <= 2; ++m)
        for (int q = 0; q < 4; ++q) {
            auto* s = new QLineSeries;
            s->setObjectName(QStringLiteral("%1_m%2_q%3").arg(name).arg(m).arg(q));
            c->addSeries(s);
            s->attachAxis(x_);
            s->attachAxis(y_);
            s->setVisible(false);
            series_[std::size_t(m)][std::size_t(q)] = s;
        }
    setChart(c);
    setRenderHint(QPainter::Antialiasing);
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

double TMedialChart::ValueAt(QPoint viewPoint) const
{
    const QPointF inChart = chart()->mapFromScene(mapToScene(viewPoint));
    return chart()->mapToValue(inChart, series_[1][0]).x();
}

QRectF TMedialChart::PlotArea() const { return chart()->mapToScene(chart()->plotArea()).boundingRect(); }

QPointF TMedialChart::ScenePoint(QPointF value) const
{
    return chart()->mapToScene(chart()->mapToPosition(value, series_[1][0]));
}

QImage TMedialChart::Picture(QSize size)
{
    return ChartOnWhite(*chart(), size, [this](QPainter& p) {
        if (AfterDraw)
            AfterDraw(p, *this);
    });
}

void TMedialChart::drawForeground(QPainter* painter, const QRectF& rect)
{
    QChartView::drawForeground(painter, rect);
    if (AfterDraw) {
        painter->save();
        AfterDraw(*painter, *this);
        painter->restore();
    }
}

void TMedialChart::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && Pressed)
        Pressed(ValueAt(e->position().toPoint()));
    QChartView::mousePressEvent(e);
}

void TMedialChart::mouseMoveEvent(QMouseEvent* e)
{
    if ((e->buttons() & Qt::LeftButton) && Moved)
        Moved(ValueAt(e->position().toPoint()));
    QChartView::mouseMoveEvent(e);
}

void TMedialChart::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && Released)
        Released();
    QChartView::mouseReleaseEvent(e);
}

} // namespace norv::app
