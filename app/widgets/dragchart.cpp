/*
 * Mouse handling and overlays rest on one mapping between view, scene, chart and axis values. Each
 * mouse handler passes its event to Follow, which asks for ValueAt only when a callback needs it,
 * and then to QChartView. The screen and Picture both run drawOver first and AfterDraw second, in
 * scene coordinates. A series has to be added before values are mapped, because the first one is
 * the reference for both directions.
 */
#include "app/widgets/dragchart.h"

#include "app/widgets/chartpicture.h"

#include <QChart>
#include <QLineSeries>
#include <QMouseEvent>
#include <QValueAxis>

namespace norv::app {

TDragChart::TDragChart(const QString& name, QWidget* parent) : QChartView(new QChart, parent)
{
    setObjectName(name);
    QChart* c = chart();
    c->legend()->hide();
    x_ = new QValueAxis;
    y_ = new QValueAxis;
    c->addAxis(x_, Qt::AlignBottom);
    c->addAxis(y_, Qt::AlignLeft);
    setRenderHint(QPainter::Antialiasing);
}

QLineSeries* TDragChart::addSeries(const QString& name)
{
    auto* s = new QLineSeries;
    if (!name.isEmpty())
        s->setObjectName(name);
    // The chart must hold the series before the series can be attached to the chart's axes.
    chart()->addSeries(s);
    s->attachAxis(x_);
    s->attachAxis(y_);
    if (!reference_)
        reference_ = s;
    return s;
}

double TDragChart::ValueAt(QPoint viewPoint) const
{
    const QPointF inChart = chart()->mapFromScene(mapToScene(viewPoint));
    return chart()->mapToValue(inChart, reference_).x();
}

QRectF TDragChart::PlotArea() const { return chart()->mapToScene(chart()->plotArea()).boundingRect(); }

QPointF TDragChart::ScenePoint(QPointF value) const
{
    return chart()->mapToScene(chart()->mapToPosition(value, reference_));
}

QImage TDragChart::Picture(QSize size)
{
    return ChartOnWhite(*chart(), size, [this](QPainter& p) {
        drawOver(p);
        if (AfterDraw)
            AfterDraw(p);
    });
}

void TDragChart::drawForeground(QPainter* painter, const QRectF& rect)
{
    QChartView::drawForeground(painter, rect);
    // Each overlay has its own save and restore, so a pen or transform set in drawOver does not
    // carry into AfterDraw.
    painter->save();
    drawOver(*painter);
    painter->restore();
    if (AfterDraw) {
        painter->save();
        AfterDraw(*painter);
        painter->restore();
    }
}

void TDragChart::mousePressEvent(QMouseEvent* e)
{
    Follow(*e, [&] { return ValueAt(e->position().toPoint()); });
    QChartView::mousePressEvent(e);
}

void TDragChart::mouseMoveEvent(QMouseEvent* e)
{
    Follow(*e, [&] { return ValueAt(e->position().toPoint()); });
    QChartView::mouseMoveEvent(e);
}

void TDragChart::mouseReleaseEvent(QMouseEvent* e)
{
    Follow(*e, [&] { return ValueAt(e->position().toPoint()); });
    QChartView::mouseReleaseEvent(e);
}

} // namespace norv::app
