#include "app/tools/synthese/synthchart.h"

#include <QChart>
#include <QLineSeries>
#include <QValueAxis>

namespace norv::app {

TSynthChart::TSynthChart(const QString& name, const QString& title, QWidget* parent) : TDragChart(name, parent)
{
    chart()->setTitle(title);
    Left = addSeries();
    Right = addSeries();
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

} // namespace norv::app
