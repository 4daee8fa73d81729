/*
 * Keeps seven line series on one shared pair of axes and draws a vertical cursor line over them.
 * SetCurve replaces one series and then refits both axes to all seven, while SetCursor only stores
 * an image number and asks for a repaint, which drawForeground turns into the line. Mouse events
 * go first to the owner's callbacks and then to the base view, and ImageAt turns the view point of
 * such an event into a bottom-axis value.
 */
#include "app/tools/zones/zonechart.h"

#include <QChart>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPainter>
#include <QValueAxis>
#include <algorithm>

namespace norv::app {

TZoneChart::TZoneChart(const QString& name, const QString& title, QWidget* parent) : QChartView(new QChart, parent)
{
    setObjectName(name);
    QChart* c = chart();
    c->legend()->hide();
    c->setBackgroundRoundness(0);
    c->setAnimationOptions(QChart::NoAnimation);
    c->setTitle(title);
    left_ = new QValueAxis;
    bottom_ = new QValueAxis;
    c->addAxis(left_, Qt::AlignLeft);
    c->addAxis(bottom_, Qt::AlignBottom);
    QFont labels = font();
    labels.setPointSize(7);
    left_->setLabelsFont(labels);
    bottom_->setLabelsFont(labels);
    bottom_->setLabelFormat("%d");
    for (int p = 1; p <= 7; ++p) {
        auto* s = new QLineSeries;
        s->setName(QString::number(p));
        c->addSeries(s);
        s->attachAxis(left_);
        s->attachAxis(bottom_);
        // Stored under its position, 1 to 7; slot 0 stays null, so positions must never be passed
        // as 0.
        series_[std::size_t(p)] = s;
    }
    // Without tracking, move events would arrive only while a button is held.
    setMouseTracking(true);
}

void TZoneChart::SetTitle(const QString& title) { chart()->setTitle(title); }

void TZoneChart::SetCurve(int position, const QList<QPointF>& points, const QColor& colour, int penWidth)
{
    QLineSeries* s = series_[std::size_t(position)];
    QPen pen(colour);
    pen.setWidth(std::max(penWidth, 1));
    s->setPen(pen);
    s->replace(points);
    // Axes span every curve: the bottom one from image 0, the left one from 0.
    double maxX = 1, maxY = 1;
    // All seven series are rescanned, so the axes also shrink when a tall curve is replaced by a
    // lower one. The maxima start at 1, which keeps the ranges non-empty when no curve has points.
    for (int p = 1; p <= 7; ++p)
        for (const QPointF& v : series_[std::size_t(p)]->points()) {
            maxX = std::max(maxX, v.x());
            maxY = std::max(maxY, v.y());
        }
    bottom_->setRange(0, maxX);
    bottom_->setTickInterval(10);
    // Leaves 5% of headroom: a peak of 200 gives an axis up to 210.
    left_->setRange(0, maxY * 1.05);
}

QList<QPointF> TZoneChart::Curve(int position) const { return series_[std::size_t(position)]->points(); }

void TZoneChart::SetCursor(int image)
{
    cursor_ = image;
    viewport()->update();
}

double TZoneChart::ImageAt(QPoint viewPoint) const
{
    return chart()->mapToValue(mapToScene(viewPoint), series_[1]).x();
}

void TZoneChart::drawForeground(QPainter* painter, const QRectF& rect)
{
    QChartView::drawForeground(painter, rect);
    if (cursor_ <= 0)
        return;
    const QRectF plot = chart()->plotArea();
    // Series 1 serves only as a handle to the axes, which all seven share, so the mapping holds
    // for every curve.
    const double x = chart()->mapToPosition(QPointF(cursor_, 0), series_[1]).x();
    painter->save();
    painter->setPen(QPen(Qt::gray, 1));
    painter->drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
    painter->restore();
}

void TZoneChart::mousePressEvent(QMouseEvent* event)
{
    if (OnMouseDown)
        OnMouseDown(event);
    QChartView::mousePressEvent(event);
}

void TZoneChart::mouseMoveEvent(QMouseEvent* event)
{
    if (OnMouseMove)
        OnMouseMove(event);
    QChartView::mouseMoveEvent(event);
}

void TZoneChart::mouseReleaseEvent(QMouseEvent* event)
{
    if (OnMouseUp)
        OnMouseUp(event);
    QChartView::mouseReleaseEvent(event);
}

QImage TZoneChart::Picture()
{
    QChart* c = chart();
    const QBrush screen = c->backgroundBrush();
    // The brush is changed on the live chart, so it must be put back after rendering.
    c->setBackgroundBrush(Qt::white);
    QImage image(size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    render(&painter);
    painter.end();
    c->setBackgroundBrush(screen);
    return image;
}

} // namespace norv::app
