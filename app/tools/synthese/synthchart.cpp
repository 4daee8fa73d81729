#include "app/tools/synthese/synthchart.h"

#include "app/widgets/chartpicture.h"

#include <QChart>
#include <QLineSeries>
#include <QMouseEvent>
#include <QValueAxis>

namespace norv::app {

TSynthChart::TSynthChart(const QString& name, const QString& title, QWidget* parent) : QChartView(parent)
{
    setObjectName(name);
    auto* c = new QChart;
    c->setTitle(title);
    c->legend()->hide();
    Left = new QLineSeries;
    Right = new QLineSeries;
    x_ = new QValueAxis;
    y_ = new QValueAxis;
    c->addSeries(Left);
    c->addSeries(Right);
    c->addAxis(x_, Qt::AlignBottom);
    c->addAxis(y_, Qt::AlignLeft);
    for (QLineSeries* s : {Left, Right}) {
        s->attachAxis(x_);
        s->attachAxis(y_);
    }
    setChart(c);
    setRenderHint(QPainter::Antialiasing);
    setMouseTracking(false);
}

void TSynthChart::SetPoints(int foot, const QList<QPointF>& points)
{
    (foot == 1 ? Left : Right)->replace(points);
    // Automatic axes over both curves.
    double xMax = 1, yMin = 0, yMax = 1;
    for (QLineSeries* s : {Left, Right})
        for (const QPointF& p : s->points()) {
            xMax = std::max(xMax, p.x());
            yMin = std::min(yMin, p.y());
            yMax = std::max(yMax, p.y());
        }
    x_->setRange(0, xMax);
    y_->setRange(yMin, yMax * 1.05);
    y_->applyNiceNumbers();
}

void TSynthChart::SetColours(const QColor& left, const QColor& right)
{
    QPen l = Left->pen(), r = Right->pen();
    l.setColor(left);
    r.setColor(right);
    Left->setPen(l);
    Right->setPen(r);
}

void TSynthChart::SetPenWidth(int width)
{
    for (QLineSeries* s : {Left, Right}) {
        QPen p = s->pen();
        p.setWidth(std::max(1, width));
        s->setPen(p);
    }
}

void TSynthChart::SetTitles(const QString& bottom, const QString& left)
{
    x_->setTitleText(bottom);
    y_->setTitleText(left);
}

int TSynthChart::PointCount(int foot) const { return int((foot == 1 ? Left : Right)->count()); }

QPointF TSynthChart::Point(int foot, int index) const { return (foot == 1 ? Left : Right)->at(index); }

double TSynthChart::ValueAt(QPoint viewPoint) const
{
    const QPointF inChart = chart()->mapFromScene(mapToScene(viewPoint));
    return chart()->mapToValue(inChart, Left).x();
}

QRectF TSynthChart::PlotArea() const { return chart()->mapToScene(chart()->plotArea()).boundingRect(); }

QPointF TSynthChart::ScenePoint(QPointF value) const
{
    return chart()->mapToScene(chart()->mapToPosition(value, Left));
}

QImage TSynthChart::Picture(QSize size)
{
    return ChartOnWhite(*chart(), size, [this](QPainter& p) {
        if (AfterDraw)
            AfterDraw(p, *this);
    });
}

void TSynthChart::drawForeground(QPainter* painter, const QRectF& rect)
{
    QChartView::drawForeground(painter, rect);
    if (AfterDraw) {
        painter->save();
        AfterDraw(*painter, *this);
        painter->restore();
    }
}

void TSynthChart::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && Pressed)
        Pressed(ValueAt(e->position().toPoint()));
    QChartView::mousePressEvent(e);
}

void TSynthChart::mouseMoveEvent(QMouseEvent* e)
{
    if ((e->buttons() & Qt::LeftButton) && Moved)
        Moved(ValueAt(e->position().toPoint()));
    QChartView::mouseMoveEvent(e);
}

void TSynthChart::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && Released)
        Released();
    QChartView::mouseReleaseEvent(e);
}

} // namespace norv::app
