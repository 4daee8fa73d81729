/*
 * Gives flat charts a look of depth by painting walls, ribbons and boxes shifted up and to the
 * right of the plot. SetDepthRoom reserves the space this needs around a chart and records on the
 * chart itself how it did so, so that it can be undone later. The two drawing functions paint the
 * walls first and then their data over them, with coordinates already in the painter's system, and
 * restore the painter's state afterwards.
 */
#include "app/widgets/chartdepth.h"

#include <QChart>
#include <QPainter>
#include <QValueAxis>
#include <algorithm>

namespace norv::app {

namespace {

constexpr const char* kRoomAxis = "depthRoom";
// Offset from the front plane to the rear one; y is negative because it grows downwards on screen.
const QPointF kBack(kChartDepth, -kChartDepth);

// Halfway to white in each channel: 100 becomes 177.
QColor lighter(const QColor& c) { return QColor((c.red() + 255) / 2, (c.green() + 255) / 2, (c.blue() + 255) / 2); }

void drawLabel(QPainter& painter, const QPointF& at, const QString& text, const QColor& colour)
{
    if (text.isEmpty())
        return;
    const QFontMetricsF metrics(painter.font());
    const double width = metrics.horizontalAdvance(text);
    painter.setPen(colour);
    // The baseline is raised by the descent plus 2, so the text ends just above the point. The pen
    // stays changed, so callers set their own before drawing on.
    painter.drawText(QPointF(at.x() - width / 2, at.y() - metrics.descent() - 2), text);
}

} // namespace

void SetDepthRoom(QChart& chart, bool on, bool underTitle)
{
    // How the room was made: "axis" under a title, "margin" above a chart that has none.
    const QString was = chart.property("depthRoom").toString();
    // Nothing to do when the room is already in the wanted state, so repeated calls cannot add the
    // margin twice. Changing underTitle while the room is on therefore has no effect until it is
    // switched off.
    if (on == !was.isEmpty())
        return;
    QMargins margins = chart.margins();
    const int room = on ? kChartDepth : -kChartDepth;
    margins.setRight(margins.right() + room);
    if (!on) {
        // The recorded mode decides what to undo, not the underTitle argument: only "margin" mode
        // had enlarged the top margin.
        if (was == QLatin1String("margin"))
            margins.setTop(margins.top() + room);
        for (QAbstractAxis* axis : chart.axes(Qt::Horizontal))
            if (axis->objectName() == QLatin1String(kRoomAxis)) {
                // Removing an axis hands its ownership back to the caller, hence the delete.
                chart.removeAxis(axis);
                delete axis;
            }
        chart.setMargins(margins);
        chart.setProperty("depthRoom", QVariant());
        return;
    }
    if (!underTitle) {
        margins.setTop(margins.top() + room);
        chart.setMargins(margins);
        chart.setProperty("depthRoom", QStringLiteral("margin"));
        return;
    }
    chart.setMargins(margins);
    chart.setProperty("depthRoom", QStringLiteral("axis"));
    // An axis at the top with nothing to show but a blank title of the depth's height: the layout
    // keeps its room between the title and the plot.
    auto* axis = new QValueAxis;
    axis->setObjectName(kRoomAxis);
    axis->setLineVisible(false);
    axis->setGridLineVisible(false);
    axis->setLabelsVisible(false);
    axis->setTickCount(2);
    QFont font = axis->titleFont();
    font.setPixelSize(kChartDepth);
    axis->setTitleFont(font);
    axis->setTitleBrush(Qt::transparent);
    // A no-break space counts as text and so takes up the font's height, which an empty title
    // would not.
    axis->setTitleText(QString(QChar(0xA0)));
    chart.addAxis(axis, Qt::AlignTop);
}

void DrawDepthWalls(QPainter& painter, const QRectF& plot)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(128, 128, 128), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(plot.translated(kBack));
    for (const QPointF& corner : {plot.topLeft(), plot.bottomLeft(), plot.bottomRight()})
        painter.drawLine(corner, corner + kBack);
    painter.restore();
}

void DrawDepthCurves(QPainter& painter, const QRectF& plot, const std::vector<TDepthCurve>& curves, int penWidth)
{
    DrawDepthWalls(painter, plot);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Covers the front and rear planes together, so ribbons may reach into the depth but values
    // beyond the axes do not spill over the rest of the chart.
    const QRectF room = plot.united(plot.translated(kBack));
    const double planes = double(curves.size());
    // Runs from the rearmost curve to the first, so nearer ribbons cover those behind them.
    for (int k = int(curves.size()) - 1; k >= 0; --k) {
        const TDepthCurve& curve = curves[std::size_t(k)];
        // Each curve gets an equal slice of the depth. Of three curves, the first spans from the
        // front to one third and the last from two thirds to the rear wall.
        const QPointF front = kBack * (k / planes), rear = kBack * ((k + 1) / planes);
        const QPolygonF& line = curve.line;
        painter.setClipRect(room);
        const QColor side = lighter(curve.colour);
        // Each piece outlined in its own fill, so that the pieces join without seams.
        painter.setPen(QPen(side, 1));
        painter.setBrush(side);
        for (qsizetype j = 0; j + 1 < line.size(); ++j)
            painter.drawPolygon(QPolygonF{line[j] + front, line[j + 1] + front, line[j + 1] + rear, line[j] + rear});
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(curve.colour, 1));
        painter.drawPolyline(line.translated(rear));
        painter.setPen(QPen(curve.colour, std::max(penWidth, 1)));
        painter.drawPolyline(line.translated(front));
        // The values on the curve's front edge, where the eye reads the curve.
        painter.setClipping(false);
        for (qsizetype j = 0; j < line.size() && j < curve.labels.size(); ++j)
            if (room.contains(line[j] + front))
                drawLabel(painter, line[j] + front, curve.labels[j], curve.colour.darker(150));
    }
    painter.restore();
}

void DrawDepthBars(QPainter& painter, const QRectF& plot, const std::vector<TDepthBar>& bars)
{
    DrawDepthWalls(painter, plot);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // A bar's box is half the depth deep, so that neighbours' boxes do not cover each other.
    const QPointF back = kBack / 2;
    for (const TDepthBar& bar : bars) {
        // Normalizing makes the top and right edges real ones even for a rectangle given with
        // negative width or height, so the faces attach on the correct sides.
        const QRectF f = bar.front.normalized();
        const QColor top = lighter(bar.colour), side = bar.colour.darker(130);
        painter.setPen(QPen(bar.colour.darker(160), 1));
        painter.setBrush(side);
        painter.drawPolygon(QPolygonF{f.topRight(), f.topRight() + back, f.bottomRight() + back, f.bottomRight()});
        painter.setBrush(top);
        painter.drawPolygon(QPolygonF{f.topLeft(), f.topLeft() + back, f.topRight() + back, f.topRight()});
        painter.setBrush(bar.colour);
        painter.drawRect(f);
        // Centred over the rear edge of the top face, which is shifted by half the depth, so the
        // text stands clear of the box.
        drawLabel(painter, QPointF(f.center().x() + back.x() / 2, f.top() + back.y()), bar.label, Qt::black);
    }
    painter.restore();
}

} // namespace norv::app
