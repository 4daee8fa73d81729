/*
 * Lays out and paints a chart widget from its stored title, ranges and tick counts. The setters
 * change those, drop the cached plot area and ask for a repaint; the next request for the area
 * measures the labels again and caches the result for that size. Screen painting and picture
 * making share one drawing routine, and the mappings between values and points read the same area,
 * so overlays and mouse positions agree with the axes drawn. While a picture is made, its size
 * replaces the widget's in those mappings.
 */
#include "app/widgets/plotchart.h"

#include "app/core/define.h"
#include "platform/ui/interfacefont.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace norv::app {

namespace {
// The charts' light look: white card, pale grid, grey axis lines and dark grey labels.
constexpr int kCardInset = 9, kMargin = 20, kTick = 5, kLabelGap = 1;
const QColor kGrid(0xe2, 0xe2, 0xe2), kAxisLine(0xd6, 0xd6, 0xd6), kLabels(0x40, 0x40, 0x44);

QFont themeFont(int pointSize)
{
    QFont f = ui::interfaceFont();
    if (!ThemeFontName.isEmpty())
        f.setFamily(ui::interfaceFamily(ThemeFontName));
    f.setPointSize(pointSize);
    return f;
}

QFont titleFont() { return themeFont(ThemeFontSize > 0 ? ThemeFontSize : 10); }
QFont labelsFont() { return themeFont(10); }

// One decimal more than the step between ticks needs, as the program's other charts label.
int decimalsFor(double step)
{
    // A step of 0.25 has a logarithm of about -0.6, floored to -1, so it gets 1 + 1 = 2 decimals;
    // a step of 25 is held at 0 and gets 1.
    return std::isfinite(step) && step > 0 ? std::clamp(int(-std::floor(std::log10(step))), 0, 9) + 1 : 1;
}
} // namespace

TPlotChart::TPlotChart(const QString& name, QWidget* parent) : QWidget(parent)
{
    setObjectName(name);
}

void TPlotChart::SetTitle(const QString& title)
{
    if (title_ == title)
        return;
    title_ = title;
    // An invalid size matches no real one, so the next layout is worked out afresh: the title
    // decides how far down the plot starts.
    laidOut_ = {};
    update();
}

void TPlotChart::SetRanges(double xMin, double xMax, int xTicks, double yMin, double yMax, bool wholeX)
{
    // Figures of nothing (no image, a division by nothing) give a plain unit range.
    if (!std::isfinite(xMin) || !std::isfinite(xMax))
        xMin = 0, xMax = 1;
    if (!std::isfinite(yMin) || !std::isfinite(yMax))
        yMin = 0, yMax = 1;
    xMin_ = xMin;
    // An empty or reversed range is widened to 1, so 5..5 becomes 5..6 and the mappings never
    // divide by zero.
    xMax_ = xMax > xMin ? xMax : xMin + 1;
    // Labels and grid divide by the tick count less one, hence at least two.
    xTicks_ = std::max(2, xTicks);
    yMin_ = yMin;
    yMax_ = yMax > yMin ? yMax : yMin + 1;
    wholeX_ = wholeX;
    laidOut_ = {};
    update();
}

QString TPlotChart::xLabel(int tick) const
{
    const double v = xMin_ + (xMax_ - xMin_) * tick / (xTicks_ - 1);
    if (wholeX_)
        return QString::number(std::llround(v));
    return QString::number(v, 'f', decimalsFor((xMax_ - xMin_) / (xTicks_ - 1)));
}

QString TPlotChart::yLabel(int tick) const
{
    const double step = (yMax_ - yMin_) / (yTicks_ - 1);
    return QString::number(yMin_ + step * tick, 'f', decimalsFor(step));
}

QRectF TPlotChart::plotArea(QSize size) const
{
    if (size == laidOut_)
        return area_;
    const QFontMetrics labels(labelsFont());
    int widest = 0;
    // The left margin must hold the widest label, so all of them are measured first.
    for (int i = 0; i < yTicks_; ++i)
        widest = std::max(widest, labels.horizontalAdvance(yLabel(i)));
    const int edge = kCardInset + kMargin;
    // Without a title, half a label's height is still kept, because the top label is centred on
    // the highest grid line.
    const int top = edge + (title_.isEmpty() ? labels.height() / 2 : QFontMetrics(titleFont()).height() + 10);
    const int left = edge + widest + kTick + kLabelGap;
    // The last label is centred under its tick, so half its width, rounded up, stays free on the
    // right.
    const int right = size.width() - edge - (labels.horizontalAdvance(xLabel(xTicks_ - 1)) + 1) / 2;
    const int bottom = size.height() - edge - labels.height() - kTick - kLabelGap;
    laidOut_ = size;
    // At least one pixel each way, however small the widget: ValueAt divides by the width.
    area_ = QRectF(QPointF(left, top), QPointF(std::max(left + 1, right), std::max(top + 1, bottom)));
    return area_;
}

QRectF TPlotChart::PlotArea() const { return plotArea(drawing_.isValid() ? drawing_ : size()); }

QPointF TPlotChart::ScenePoint(QPointF value) const
{
    const QRectF a = PlotArea();
    // Pixels grow downwards and values upwards, so y is measured back from the bottom. With x from
    // 0 to 10 over 200 pixels starting at 50, the value 5 lands at 150.
    return {a.left() + (value.x() - xMin_) * a.width() / (xMax_ - xMin_),
            a.bottom() - (value.y() - yMin_) * a.height() / (yMax_ - yMin_)};
}

double TPlotChart::ValueAt(QPoint point) const
{
    const QRectF a = PlotArea();
    // The inverse of ScenePoint for x. It does not clamp: a point left of the area gives a value
    // below the minimum.
    return xMin_ + (point.x() - a.left()) * (xMax_ - xMin_) / a.width();
}

QImage TPlotChart::Picture(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    // Set before drawing, so that overlays calling ScenePoint or PlotArea get the picture's
    // coordinates, and cleared afterwards to return to the widget's.
    drawing_ = size;
    draw(p, size, true);
    drawing_ = {};
    return image;
}

void TPlotChart::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    draw(p, size(), false);
}

void TPlotChart::draw(QPainter& p, QSize size, bool onWhite)
{
    if (!onWhite) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(QPoint(0, 0), size).adjusted(kCardInset, kCardInset, -kCardInset, -kCardInset), 5, 5);
        p.setRenderHint(QPainter::Antialiasing, false);
    }
    const QRectF area = plotArea(size);
    const QFont labels = labelsFont();
    const QFontMetrics lm(labels);
    if (!title_.isEmpty()) {
        p.setFont(titleFont());
        p.setPen(ThemeColor.isValid() ? ThemeColor : kLabels);
        const int edge = kCardInset + kMargin;
        p.drawText(QRectF(edge, edge, size.width() - 2 * edge, QFontMetrics(titleFont()).height()),
                   Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, title_);
    }
    p.setFont(labels);
    // The grid on whole pixels, crisp, and each tick's label beside the axis.
    for (int i = 0; i < xTicks_; ++i) {
        // Each position is taken from the whole width, not by adding a rounded step, so rounding
        // errors do not build up towards the last tick.
        const int x = int(std::lround(area.left() + area.width() * i / (xTicks_ - 1)));
        p.setPen(i == 0 ? kAxisLine : kGrid);
        p.drawLine(x, int(area.top()), x, int(area.bottom()) + kTick);
        p.setPen(kLabels);
        const QString text = xLabel(i);
        const int w = lm.horizontalAdvance(text);
        // A box twice the text's width around x centres the label on its tick without cutting it.
        p.drawText(QRect(x - w, int(area.bottom()) + kTick + kLabelGap, 2 * w, lm.height()),
                   Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, text);
    }
    for (int i = 0; i < yTicks_; ++i) {
        const int y = int(std::lround(area.bottom() - area.height() * i / (yTicks_ - 1)));
        p.setPen(i == 0 ? kAxisLine : kGrid);
        p.drawLine(int(area.left()) - kTick, y, int(area.right()), y);
        p.setPen(kLabels);
        const int right = int(area.left()) - kTick - kLabelGap;
        p.drawText(QRect(0, y - lm.height(), right, 2 * lm.height()), Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                   yLabel(i));
    }
    // The saved state keeps pens, clips or transforms set by the derived chart from reaching the
    // overlays.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    drawPlot(p);
    p.restore();
    if (AfterDraw) {
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        AfterDraw(p);
        p.restore();
    }
}

void TPlotChart::mousePressEvent(QMouseEvent* e)
{
    Follow(*e, [&] { return ValueAt(e->position().toPoint()); });
    QWidget::mousePressEvent(e);
}

void TPlotChart::mouseMoveEvent(QMouseEvent* e)
{
    Follow(*e, [&] { return ValueAt(e->position().toPoint()); });
    QWidget::mouseMoveEvent(e);
}

void TPlotChart::mouseReleaseEvent(QMouseEvent* e)
{
    Follow(*e, [&] { return ValueAt(e->position().toPoint()); });
    QWidget::mouseReleaseEvent(e);
}

} // namespace norv::app
