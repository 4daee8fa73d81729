/*
 * Shows one set of curves on axes and keeps the drawing in step with a few view switches. The
 * constructor makes the series and axes once; Show then keeps a copy of the data in shown_ and
 * refills the series, their pens, their labels and the axis ranges. Switching depth, pen width or
 * labels works from that copy and from the points the series hold, without a new call to Show.
 * When the view paints, the ribbons of the depth view and then the page's own drawing go over the
 * finished chart.
 */
#include "app/pages/graphes/graphchart.h"

#include "app/widgets/chartdepth.h"

#include <QChart>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QImageWriter>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QMouseEvent>
#include <QPainter>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace norv::app {

namespace {

// Which points of a series carry their value: one in `step` of those that can (a bar is drawn as
// foot, top, foot, and only its top can), so that the labels stay apart by their width.
struct LabelPlan {
    bool bars = false;
    int step = 1;
    bool Labelled(qsizetype point) const
    {
        // With bars and step 2, points 1, 7 and 13 pass: the tops of bars 0, 2 and 4.
        if (bars)
            return point % 3 == 1 && (point / 3) % step == 0;
        return point % step == 0;
    }
};

// The widest value sets the room counted for a label, and the points are taken as evenly spread
// over the plot's width.
LabelPlan PlanLabels(const QLineSeries& series, bool bars, double plotWidth)
{
    LabelPlan plan{bars, 1};
    const QList<QPointF> points = series.points();
    const qsizetype labelled = bars ? points.size() / 3 : points.size();
    // A single label has no neighbour to collide with, and a plot without width cannot be divided
    // by.
    if (labelled <= 1 || plotWidth <= 0)
        return plan;
    const QFontMetricsF metrics(series.pointLabelsFont());
    double widest = 0;
    for (const QPointF& p : points)
        widest = std::max(widest, metrics.horizontalAdvance(QString::number(p.y())));
    const double room = widest + metrics.averageCharWidth() * 2;
    // For 100 labels of room 30 on a plot 600 wide, 100 * 30 / 600 gives 5, so one in five is
    // shown. The lower bound of 1 keeps the modulo in Labelled valid.
    plan.step = std::max(1, int(std::ceil(double(labelled) * room / plotWidth)));
    return plan;
}

} // namespace

TGraphChart::TGraphChart(int tag, QWidget* parent) : QChartView(new QChart, parent), Tag(tag)
{
    setObjectName(tag == 0 ? "grX" : "grY");
    QChart* c = chart();
    c->legend()->hide();
    c->setBackgroundRoundness(0);
    c->setAnimationOptions(QChart::NoAnimation);
    setRenderHint(QPainter::Antialiasing);
    setRubberBand(QChartView::RectangleRubberBand);

    left_ = new QValueAxis;
    right_ = new QValueAxis;
    bottom_ = new QValueAxis;
    bottomLog_ = new QLogValueAxis(this); // kept by the view while the chart does not use it
    bottomLog_->setBase(10);
    c->addAxis(left_, Qt::AlignLeft);
    c->addAxis(right_, Qt::AlignRight);
    c->addAxis(bottom_, Qt::AlignBottom);
    right_->hide();
    QFont labels = font();
    labels.setPointSize(8);
    for (QAbstractAxis* axis : std::initializer_list<QAbstractAxis*>{left_, right_, bottom_, bottomLog_})
        axis->setLabelsFont(labels);
    for (std::size_t i = 0; i < series_.size(); ++i) {
        auto* s = new QLineSeries;
        series_[i] = s;
        if (i == kMinRef || i == kMaxRef)
            s->setName(i == kMinRef ? "Min. Ref." : "Max. Ref.");
        // A series must belong to the chart before an axis can be attached to it.
        c->addSeries(s);
        s->attachAxis(left_);
        s->attachAxis(bottom_);
        s->setVisible(false);
        s->setPointLabelsFormat(QStringLiteral("@yPoint")); // the value, as in depth
    }
    trend_ = new QLineSeries;
    c->addSeries(trend_);
    trend_->attachAxis(left_);
    trend_->attachAxis(bottom_);
    trend_->setVisible(false);
    // Called once the series and the trend exist, since it sets the pens of both.
    SetPenWidth(penWidth_);
    SetPrintColours(false);
    // The labels kept apart depend on the plot's width.
    connect(c, &QChart::plotAreaChanged, this, [this] {
        if (labels_)
            applyLabels();
    });
}

void TGraphChart::useBottomAxis(bool logarithmic)
{
    if (logarithmic == logarithmic_)
        return;
    QAbstractAxis* from = logarithmic ? static_cast<QAbstractAxis*>(bottom_) : bottomLog_;
    QAbstractAxis* to = logarithmic ? static_cast<QAbstractAxis*>(bottomLog_) : bottom_;
    // removeAxis hands the axis back to the caller, so the view becomes its parent and still
    // deletes it. The removal also detaches it from the series, which leaves just the new axis to
    // attach.
    chart()->removeAxis(from);
    from->setParent(this);
    chart()->addAxis(to, Qt::AlignBottom);
    for (QLineSeries* s : series_)
        s->attachAxis(to);
    trend_->attachAxis(to);
    logarithmic_ = logarithmic;
}

// `low` and `high` are the extent of the data and count only for an automatic axis; when they are
// missing the range becomes 0 to 1. A zoomed chart still gets its new title and visibility, but
// keeps its range and ticks.
void TGraphChart::setAxis(QValueAxis* axis, const TAxisData& data, std::optional<double> low,
                          std::optional<double> high)
{
    axis->setTitleText(data.title);
    axis->setVisible(data.visible && shown_.axesVisible);
    if (Zoomed())
        return;
    double a = data.automatic ? low.value_or(0) : data.minimum;
    double b = data.automatic ? high.value_or(1) : data.maximum;
    if (a > b)
        std::swap(a, b);
    // A range needs some width: when the value is 5 throughout, the axis runs from 4 to 6.
    if (a == b) {
        a -= 1;
        b += 1;
    }
    axis->setRange(a, b);
    // A fixed increment becomes a count of evenly spread ticks when it divides the range; past
    // what an axis can label, every second (third...) multiple is labelled.
    const double steps = data.increment > 0 ? (b - a) / data.increment : 0;
    axis->setTickType(QValueAxis::TicksFixed);
    // The tolerance lets a range such as 0 to 1 by 0.1 count as ten steps in spite of
    // floating-point rounding.
    if (steps >= 1 && steps <= 200 && std::fabs(steps - std::round(steps)) < 1e-6) {
        int n = int(std::round(steps)), k = 1;
        // Looks for the smallest divisor that leaves at most 8 intervals: 20 steps stop at k = 4,
        // giving 5 intervals and 6 ticks. The loop ends at k = n at the latest.
        while (n / k > 8 || n % k != 0)
            ++k;
        axis->setTickCount(n / k + 1);
    } else {
        axis->setTickCount(5);
        // applyNiceNumbers may move the ends of the range to round values, so limits fixed by the
        // user are left out of it.
        if (data.automatic)
            axis->applyNiceNumbers();
    }
}

// The point (3, 7) becomes (3, 0), (3, 7), (3, 0): the line rises and falls at one x, then runs
// along zero to the next bar. LabelPlan counts on these groups of three.
QList<QPointF> TGraphChart::barPoints(const QList<QPointF>& points)
{
    QList<QPointF> bars;
    bars.reserve(points.size() * 3);
    for (const QPointF& p : points)
        bars << QPointF(p.x(), 0) << p << QPointF(p.x(), 0);
    return bars;
}

void TGraphChart::Show(const TChartData& data)
{
    // Stored first, because setAxis, applySeriesPens and applyLabels read shown_ further down.
    shown_ = data;
    chart()->setTitle(data.title);
    useBottomAxis(data.bottom.logarithmic);
    for (std::size_t i = 0; i < series_.size(); ++i) {
        QLineSeries* s = series_[i];
        const TSeriesData& d = data.series[i];
        QAbstractAxis* want = d.rightAxis ? static_cast<QAbstractAxis*>(right_) : left_;
        QAbstractAxis* other = d.rightAxis ? static_cast<QAbstractAxis*>(left_) : right_;
        // The axes are touched only when the series changes sides between left and right.
        if (s->attachedAxes().contains(other)) {
            s->detachAxis(other);
            s->attachAxis(want);
        }
        QList<QPointF> points = d.bars ? barPoints(d.points) : d.points;
        // A logarithmic axis has no place for x at or below zero. The three points of a bar share
        // their x, so a bar goes as a whole and the groups of three stay intact.
        if (data.bottom.logarithmic)
            points.removeIf([](const QPointF& p) { return p.x() <= 0; });
        s->replace(points);
        s->setVisible(d.active);
    }
    applySeriesPens();
    // Needs the new points in place, as it counts them and measures their values.
    applyLabels();
    trend_->replace(data.trend.points);
    QPen trendPen(data.trend.colour.isValid() ? data.trend.colour : QColor(Qt::black));
    trendPen.setWidth(penWidth_);
    trend_->setPen(trendPen);
    trend_->setVisible(data.trend.active);

    setAxis(left_, data.left, data.AxisMin(false), data.AxisMax(false));
    setAxis(right_, data.right, data.AxisMin(true), data.AxisMax(true));
    // Overrides what setAxis chose: the right axis stays hidden unless an active series on it has
    // points.
    right_->setVisible(data.right.visible && data.axesVisible && data.AxisMax(true).has_value());
    if (data.bottom.logarithmic) {
        bottomLog_->setTitleText(data.bottom.title);
        bottomLog_->setVisible(data.axesVisible);
        if (!Zoomed()) {
            double a = data.bottom.automatic ? 0 : data.bottom.minimum;
            double b = data.bottom.automatic ? data.LargestX().value_or(10) : data.bottom.maximum;
            // A start at or below zero is replaced by the smallest positive x of the active
            // series: in automatic mode, x values of 0, 0.05 and 16 give 0.05 to 16. Without
            // points both ends are 10, and the range is widened to 10 to 100.
            if (a <= 0) {
                a = b;
                for (const TSeriesData& d : data.series)
                    for (const QPointF& p : d.points)
                        if (d.active && p.x() > 0)
                            a = std::min(a, p.x());
            }
            bottomLog_->setRange(a > 0 ? a : 0.01, b > a ? b : a * 10);
        }
    } else {
        // Both stay empty when no active series has points, and setAxis then falls back to 0 to 1.
        std::optional<double> low, high;
        for (const TSeriesData& d : data.series)
            if (d.active && !d.points.isEmpty()) {
                for (const QPointF& p : d.points) {
                    low = low ? std::min(*low, p.x()) : p.x();
                    high = high ? std::max(*high, p.x()) : p.x();
                }
            }
        setAxis(bottom_, data.bottom, low, high);
    }
    viewport()->update();
}

// Builds the pens anew from shown_, so that leaving the depth view brings back the line styles it
// had switched off. The reference curves keep their pens in both views.
void TGraphChart::applySeriesPens()
{
    for (std::size_t i = 0; i < series_.size(); ++i) {
        const TSeriesData& d = shown_.series[i];
        QPen pen(d.dotted ? QColor(Qt::black) : d.colour);
        pen.setWidth(penWidth_);
        pen.setStyle(d.dotted ? Qt::DotLine : Qt::SolidLine);
        // In depth the slots' curves are drawn as ribbons over the chart.
        if (view3D_ && int(i) < kMinRef)
            pen.setStyle(Qt::NoPen);
        series_[i]->setPen(pen);
    }
}

void TGraphChart::SetView3D(bool on)
{
    if (on == view3D_)
        return;
    view3D_ = on;
    SetDepthRoom(*chart(), on);
    applySeriesPens();
    applyLabels();
    viewport()->update();
}

void TGraphChart::drawDepth(QPainter& painter)
{
    if (!view3D_)
        return;
    std::vector<TDepthCurve> curves;
    for (int i = 0; i < kMinRef; ++i) {
        if (!shown_.series[std::size_t(i)].active || series_[std::size_t(i)]->count() == 0)
            continue;
        TDepthCurve curve;
        curve.colour = shown_.series[std::size_t(i)].colour;
        const LabelPlan plan = PlanLabels(*series_[std::size_t(i)], i >= kBarSeries, PlotArea().width());
        // Reads the points from the series rather than from shown_, because Show has already
        // turned bars into triples and dropped what a logarithmic axis cannot place.
        for (const QPointF& value : series_[std::size_t(i)]->points()) {
            curve.line << ScenePoint(value, i);
            // A point without a label adds an empty string, so that labels and line keep the same
            // indexes.
            if (labels_)
                curve.labels << (plan.Labelled(curve.line.size() - 1) ? QString::number(value.y()) : QString());
        }
        curves.push_back(std::move(curve));
    }
    DrawDepthCurves(painter, PlotArea(), curves, penWidth_);
}

void TGraphChart::DrawOverlays(QPainter& painter)
{
    drawDepth(painter);
    if (!AfterDraw)
        return;
    // The callback may change pen, brush or transform; restoring keeps that from reaching later
    // drawing.
    painter.save();
    AfterDraw(painter, *this);
    painter.restore();
}

void TGraphChart::SetPenWidth(int width)
{
    // Negative widths become 0, which Qt draws as a line one pixel wide. The trend's pen is
    // changed in place below, so it keeps its colour.
    penWidth_ = std::max(width, 0);
    applySeriesPens();
    QPen pen = trend_ ? trend_->pen() : QPen();
    pen.setWidth(penWidth_);
    if (trend_)
        trend_->setPen(pen);
    viewport()->update();
}

void TGraphChart::SetLabels(bool visible)
{
    labels_ = visible;
    applyLabels();
}

void TGraphChart::applyLabels()
{
    // In depth the labels are drawn on the ribbons' front edge, not where the flat curve lies.
    const bool flat = labels_ && !view3D_;
    for (int i = 0; i < kMinRef; ++i) {
        QLineSeries& s = *series_[std::size_t(i)];
        // Holds just the points whose label is to be hidden; the others follow the series' own
        // label setting. An empty table clears the choices of an earlier plan.
        QHash<int, QHash<QXYSeries::PointConfiguration, QVariant>> hidden;
        if (flat) {
            const LabelPlan plan = PlanLabels(s, i >= kBarSeries, chart()->plotArea().width());
            for (int p = 0; p < s.count(); ++p)
                if (!plan.Labelled(p))
                    hidden[p][QXYSeries::PointConfiguration::LabelVisibility] = false;
        }
        s.setPointsConfiguration(hidden);
        s.setPointLabelsVisible(flat);
    }
    viewport()->update();
}

void TGraphChart::SetPrintColours(bool print)
{
    // The curves' screen colours (white for the first slot) are made for the page's colour.
    chart()->setBackgroundBrush(print ? QBrush(Qt::white) : palette().window());
}

// Compares with the chart's current brush, so the answer changes with SetPrintColours. On a grey
// of lightness 0.94, white is 0.06 apart and as colourless, so the text colour is returned; a pure
// yellow differs enough in both and is kept.
QColor TGraphChart::Readable(const QColor& colour) const
{
    if (!colour.isValid())
        return colour;
    const QColor back = chart()->backgroundBrush().color();
    // Lightness apart by less than a fifth, and colour no help: the curve would not be seen.
    if (std::abs(colour.lightnessF() - back.lightnessF()) >= 0.2 || std::abs(colour.hslSaturationF() - back.hslSaturationF()) >= 0.3)
        return colour;
    return palette().color(QPalette::WindowText);
}

void TGraphChart::UndoZoom() { chart()->zoomReset(); }
bool TGraphChart::Zoomed() const { return chart()->isZoomed(); }

// Goes from view to scene to chart to value. The series decides whether y is read on the left or
// the right axis; `index` is not checked and must be a valid series index.
QPointF TGraphChart::ValueAt(QPoint viewPoint, int index) const
{
    const QPointF inChart = chart()->mapFromScene(mapToScene(viewPoint));
    return chart()->mapToValue(inChart, series_[std::size_t(index)]);
}

QPointF TGraphChart::ScenePoint(QPointF value, int index) const
{
    return chart()->mapToScene(chart()->mapToPosition(value, series_[std::size_t(index)]));
}

QRectF TGraphChart::PlotArea() const { return chart()->mapRectToScene(chart()->plotArea()); }

QImage TGraphChart::Picture()
{
    QImage image(size(), QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so it is filled before the view is rendered. Rendering
    // also runs drawForeground, which brings the overlays into the picture.
    image.fill(Qt::white);
    QPainter painter(&image);
    render(&painter);
    return image;
}

bool TGraphChart::SaveTo(const QString& fileName)
{
    QByteArray format = QFileInfo(fileName).suffix().toLower().toLatin1();
    if (format == "jpeg")
        format = "jpg";
    // An unknown or missing extension gives BMP data under the unchanged file name.
    if (!QImageWriter::supportedImageFormats().contains(format))
        format = "bmp";
    return Picture().save(fileName, format.constData());
}

void TGraphChart::drawForeground(QPainter* painter, const QRectF& rect)
{
    QChartView::drawForeground(painter, rect);
    DrawOverlays(*painter);
}

void TGraphChart::mousePressEvent(QMouseEvent* event)
{
    // Sent before the base class handles the press and may begin a rubber band. The point is in
    // view pixels, as ValueAt expects.
    emit pressed(event->button(), event->position().toPoint());
    QChartView::mousePressEvent(event);
}

} // namespace norv::app
