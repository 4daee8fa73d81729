/*
 * Draws the left and right foot's curves in one chart, as plain lines or as ribbons in depth. The
 * points live in the two series, and the setters refit the axes over both feet before filling
 * them. In depth the series lose their pens but keep their points, which drawOver reads back and
 * paints as ribbons.
 */
#include "app/tools/synthese/synthchart.h"

#include "app/widgets/chartdepth.h"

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

// The axes are set while the curves to come are out of the chart: a curve in the chart is laid out
// again, all its points, at every change of range.
void TSynthChart::SetPoints(int foot, const QList<QPointF>& points)
{
    QLineSeries* s = foot == 1 ? Left : Right;
    s->clear();
    // The other foot's curve counts too, read back from its series, so a change of one foot does
    // not cut the other off.
    fitAxes(foot == 1 ? points : Left->points(), foot == 2 ? points : Right->points());
    s->replace(points);
}

void TSynthChart::SetCurves(const QList<QPointF>& left, const QList<QPointF>& right)
{
    Left->clear();
    Right->clear();
    fitAxes(left, right);
    Left->replace(left);
    Right->replace(right);
}

// Automatic axes over both curves.
void TSynthChart::fitAxes(const QList<QPointF>& left, const QList<QPointF>& right)
{
    // Empty curves still get a usable range, and zero stays in view on both axes.
    double xMax = 1, yMin = 0, yMax = 1;
    for (const QList<QPointF>* points : {&left, &right})
        for (const QPointF& p : *points) {
            xMax = std::max(xMax, p.x());
            yMin = std::min(yMin, p.y());
            yMax = std::max(yMax, p.y());
        }
    x_->setRange(0, xMax);
    // A peak of 200 asks for 210 before the rounding below.
    y_->setRange(yMin, yMax * 1.05);
    y_->applyNiceNumbers();
}

void TSynthChart::SetColours(const QColor& left, const QColor& right)
{
    colours_[0] = left;
    colours_[1] = right;
    applyPens();
}

void TSynthChart::SetPenWidth(int width)
{
    penWidth_ = std::max(1, width);
    applyPens();
}

void TSynthChart::SetView3D(bool on)
{
    if (on == view3D_)
        return;
    view3D_ = on;
    SetDepthRoom(*chart(), on);
    applyPens();
    viewport()->update();
}

// Colours follow the order of the series, index 0 for Left.
void TSynthChart::applyPens()
{
    int n = 0;
    for (QLineSeries* s : {Left, Right}) {
        QPen p(colours_[n++]);
        p.setWidth(penWidth_);
        // In depth the curves are the ribbons drawn over the chart.
        if (view3D_)
            p.setStyle(Qt::NoPen);
        s->setPen(p);
    }
}

void TSynthChart::drawOver(QPainter& painter)
{
    if (!view3D_)
        return;
    std::vector<TDepthCurve> curves;
    int n = 0;
    for (QLineSeries* s : {Left, Right}) {
        TDepthCurve curve;
        curve.colour = colours_[n++];
        for (const QPointF& value : s->points())
            curve.line << ScenePoint(value);
        // An empty curve is left out, but n has already moved on, so the right foot keeps its
        // colour.
        if (!curve.line.isEmpty())
            curves.push_back(std::move(curve));
    }
    DrawDepthCurves(painter, PlotArea(), curves, penWidth_);
}

void TSynthChart::SetTitles(const QString& bottom, const QString& left)
{
    x_->setTitleText(bottom);
    y_->setTitleText(left);
}

int TSynthChart::PointCount(int foot) const { return int((foot == 1 ? Left : Right)->count()); }

// index counts from 0 and must be below PointCount of the same foot.
QPointF TSynthChart::Point(int foot, int index) const { return (foot == 1 ? Left : Right)->at(index); }

} // namespace norv::app
