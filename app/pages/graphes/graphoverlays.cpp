// What the page draws over a chart once it is drawn, in this order: the sector figure, the option
// lines of the results, the norm band, the limits of analysis, the zero and origin lines, the
// spectrum band lines and the phase times.
#include "app/pages/graphes/graph.h"

#include "app/core/mesures.h"
#include "app/core/settings.h"
#include "app/core/textfloat.h"
#include "app/core/units.h"
#include "app/data/datamodule.h"

#include <QCheckBox>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>
#include <QToolButton>
#include <cmath>

namespace norv::app {

namespace {

// Paints lines and figures over a finished chart and turns mouse clicks on a chart into limits or
// phase times. AfterDraw picks the layers from the page kind and the selected graph, and each
// layer converts data values to pixels with ScenePoint before drawing across the plot area.
// ChartPressed goes the other way with ValueAt, storing limits in seconds and phase times as image
// numbers, whatever unit the axis shows. The chart with Tag 0 is the upper one; when the setting
// "sens" is 1, its time axis is vertical and its lines turn with it.
void horizontal(QPainter& p, const QRectF& plot, double y)
{
    p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
}
void vertical(QPainter& p, const QRectF& plot, double x)
{
    p.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
}

} // namespace

void TfmGraph::AfterDraw(QPainter& painter, TGraphChart& chart)
{
    QPen pen(Qt::black);
    pen.setWidth(PenWidth);
    painter.setPen(pen);
    const char k = kind();
    if (chart.Tag == 0 && k == 'C' && rgGraph->ItemIndex() == 2)
        drawSector(painter, chart);
    drawOptionLines(painter, chart);
    // The sector figure and the option lines leave their own pens behind, so the pen is reset
    // before the next layers.
    painter.setPen(QPen(Qt::black, 1));
    drawLimitLines(painter, chart);
    drawZeroLines(painter, chart);
    if (k == 'C' && rgGraph->ItemIndex() == 3)
        drawBandLines(painter, chart);
    if (k == 'D')
        drawPhaseLines(painter, chart);
}

void TfmGraph::drawSector(QPainter& painter, TGraphChart& chart)
{
    const QRectF plot = chart.PlotArea();
    const double L = plot.left(), T = plot.top(), W = plot.width(), H = plot.height();
    // Slots with an invalid colour are left out of both the scale and the drawing.
    std::vector<int> drawn;
    for (int i = 1; i <= 4; ++i)
        if (colourOf(i).isValid())
            drawn.push_back(i);
    double M = std::fabs(SectorX[1][0]);
    for (int i : drawn)
        for (std::size_t j = 0; j < 37; ++j)
            M = std::max({M, std::fabs(SectorX[std::size_t(i)][j]), std::fabs(SectorY[std::size_t(i)][j])});
    // The circle is centred in the plot with 20 pixels left free above and below for the angle
    // labels. A plot 400 high gives a radius of 180.
    const int R = int(H) / 2 - 20;
    const int left = int(W - H) / 2 + int(L) + 20, top = int(T) + 20;
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QRectF(left, top, H - 40, H - 40));
    QFont font = painter.font();
    font.setPointSize(8);
    painter.setFont(font);
    painter.drawText(QPointF(left + 2 * R + 5, top + R + 4), "0");
    painter.drawText(QPointF(left + R - 5, top - 4), "90");
    painter.drawText(QPointF(left - 20, top + R + 4), "180");
    painter.drawText(QPointF(left + R - 7, top + 2 * R + 16), "270");
    painter.drawLine(QPointF(L + int(W) / 2, top - 2), QPointF(L + int(W) / 2, top + 2 * R + 2));
    painter.drawLine(QPointF(left - 2, T + int(H) / 2), QPointF(left + 2 * R + 2, T + int(H) / 2));
    int n = 0;
    double step = 10;
    // The rim stands for (n + 1) * step, which is always above M, so no figure crosses it. M = 130
    // gives n = 2 and step 50: marks at 50 and 100 and a rim of 150. M = 34 gives marks at 10, 20
    // and 30 and a rim of 40.
    if (M >= 50) {
        n = int(M / 50);
        step = 50;
    } else {
        n = int(M / 10);
    }
    // Below 10 there would be no mark at all; one is forced at 10, with the rim at 20.
    if (n == 0)
        n = 1;
    for (int k = 1; k <= n; ++k) {
        const double x = std::trunc(L + W / 2 + k * R / double(n + 1));
        painter.drawLine(QPointF(x, top + R), QPointF(x, top + R + 5));
        painter.drawText(QPointF(x - 10, top + R + 20), QString::asprintf("%3.0f", k * step));
    }
    for (int i : drawn) {
        QPen pen(colourOf(i));
        pen.setWidth(PenWidth);
        painter.setPen(pen);
        QPolygonF figure;
        // Uses the same (n + 1) * step as the marks, so the figure can be read against them. Y is
        // subtracted because pixel rows grow downwards. drawPolygon joins the last point to the
        // first.
        for (std::size_t j = 0; j < 37; ++j)
            figure << QPointF(std::trunc(L + W / 2 + R * SectorX[std::size_t(i)][j] / ((n + 1) * step)),
                              std::trunc(T + H / 2 - R * SectorY[std::size_t(i)][j] / ((n + 1) * step)));
        painter.drawPolygon(figure);
    }
}

void TfmGraph::drawOptionLines(QPainter& painter, TGraphChart& chart)
{
    const Settings& s = AppSettings();
    const char k = kind();
    const bool stabilogram = k == 'C' && rgGraph->ItemIndex() == 0;
    // Lines belong to the stabilogram or, on the other page kinds, to the first choice of
    // rgGraphPost.
    if (!Mesures || !(stabilogram || (k != 'C' && rgGraphPost->ItemIndex() == 0)))
        return;
    const bool top = chart.Tag == 0;
    const bool sideways = top && s.integer("sens") == 1;
    const QRectF plot = chart.PlotArea();
    if (!s.flag("NoLigne"))
        for (int i = 1; i <= 4; ++i) {
            const int series = k == 'C' ? i : 1;
            // Away from kind 'C' a single slot is plotted, so the others get an invalid colour and
            // are skipped.
            const QColor colour = k == 'C' ? colourOf(i) : (i == curSlot() ? colourOf(i) : QColor());
            if (!colour.isValid())
                continue;
            const std::array<float, 48>& r = Mesures->Slots[std::size_t(i)].PostResults;
            // The deviation curve is drawn relative to its first centre of pressure, while the
            // results are absolute. Subtracting the same origin lines them up: a mean of 112 with
            // an origin of 100 is drawn at 12. BuildStabilogramGraph sets both origins to 0, so
            // there the values stay as they are.
            const float origin = top ? DevOriginX : DevOriginY;
            // Each pair holds the X result first and the Y result second. Entries 11 and 12 are
            // the means that ShowPosturoValues also prints.
            const float mean = r[top ? 11 : 12], low = r[top ? 20 : 21], high = r[top ? 18 : 19],
                        sd = r[top ? 22 : 23];
            auto line = [&](float value, Qt::PenStyle style) {
                painter.setPen(QPen(colour, 1, style));
                const double v = value - origin;
                if (sideways)
                    vertical(painter, plot, chart.ScenePoint(QPointF(v, 0), series).x());
                else
                    horizontal(painter, plot, chart.ScenePoint(QPointF(0, v), series).y());
            };
            if (s.flag("LigneMoy"))
                line(mean, Qt::DashLine);
            if (s.flag("LigneMinMax")) {
                line(low, Qt::SolidLine);
                line(high, Qt::SolidLine);
            }
            // The deviation is drawn on both sides of the mean: a mean of 12 with 3 gives lines at
            // 9 and 15.
            if (s.flag("LigneEType")) {
                line(mean + sd, Qt::DashDotLine);
                line(mean - sd, Qt::DashDotLine);
            }
        }
    // The norm band of each slot's norm.
    if (!stabilogram || !cbNormes->isChecked() || !cbNormes->isEnabled() || !F_Data)
        return;
    db::Table& norms = F_Data->tNorme;
    for (int i = 1; i <= 4; ++i) {
        const QColor colour = colourOf(i);
        // A successful locate leaves the table on the norm's row, from which the loop below reads
        // its bounds. A slot whose key has no row gets no band.
        if (!colour.isValid() || !norms.locate("PK_Norme", Mesures->Slots[std::size_t(i)].NormKey))
            continue;
        painter.setPen(QPen(colour, 1, Qt::DashDotDotLine));
        for (const char* field : {top ? "XMoy_Min" : "YMoy_Min", top ? "XMoy_Max" : "YMoy_Max"}) {
            const double v = norms.asFloat(field);
            if (sideways)
                vertical(painter, plot, chart.ScenePoint(QPointF(v, 0), i).x());
            else
                horizontal(painter, plot, chart.ScenePoint(QPointF(0, v), i).y());
        }
    }
}

void TfmGraph::drawLimitLines(QPainter& painter, TGraphChart& chart)
{
    // LimitClick disables B_Limit_OK once a cut is applied, which also removes these lines; they
    // show only while the limits can still be edited.
    if (kind() != 'C' || rgGraph->ItemIndex() != 0 || !B_Limit_OK->isEnabled() || !Mesures)
        return;
    const bool sideways = chart.Tag == 0 && AppSettings().integer("sens") == 1;
    const QRectF plot = chart.PlotArea();
    for (float limit : {CutStart, CutEnd}) {
        // Zero means that the limit is not set.
        if (limit == 0)
            continue;
        // Limits are held in seconds. On an image axis, 2.5 s at 40 images per second is drawn at
        // 100.
        const double t = rbImg->isChecked() ? limit * Mesures->Slots[std::size_t(curSlot())].Frequency : limit;
        if (sideways)
            horizontal(painter, plot, chart.ScenePoint(QPointF(0, t), 0).y());
        else
            vertical(painter, plot, chart.ScenePoint(QPointF(t, 0), 0).x());
    }
}

void TfmGraph::drawZeroLines(QPainter& painter, TGraphChart& chart)
{
    const char k = kind();
    const int slot = curSlot();
    // The slot is checked first because it indexes both the colours and the series below.
    if (slot < 1 || slot > 4 || !Mesures || (k == 'C' && !colourOf(slot).isValid()))
        return;
    // A selector that does not apply to the page kind reads as -1 and matches no test below, so
    // kinds other than 'C' and 'P' get neither line.
    const int g = k == 'C' ? rgGraph->ItemIndex() : -1, post = k == 'P' ? rgGraphPost->ItemIndex() : -1;
    const bool top = chart.Tag == 0;
    const bool sideways = AppSettings().integer("sens") == 1;
    const int series = k == 'C' ? slot - 1 : 0;
    const QList<QPointF>& points = (top ? X : Y).series[std::size_t(series)].points;
    const QRectF plot = chart.PlotArea();
    QPen solid(Qt::black, PenWidth);
    QPen dashed(Qt::black, PenWidth, Qt::DashLine);
    const bool horizontalLine = top ? ((g == 0 && !sideways) || g == 4 || g == 5 || post == 0)
                                    : (g == 0 || g == 4 || post == 0);
    const bool verticalLine = top ? ((g == 0 && sideways) || g == 1 || g == 5) : g == 1;
    if (horizontalLine) {
        const double y = chart.ScenePoint(QPointF(0, 0), series).y();
        painter.setPen(solid);
        // A zero outside the plot, or exactly on its frame, is not drawn.
        if (y > plot.top() && y < plot.bottom())
            horizontal(painter, plot, y);
        // The dashed line marks the level of the first plotted point. On the deviation graph that
        // point is the origin itself, so it falls on the zero line.
        if (cbOrigine->isChecked() && !points.isEmpty()) {
            painter.setPen(dashed);
            horizontal(painter, plot, chart.ScenePoint(points.first(), series).y());
        }
    }
    if (verticalLine) {
        const double x = chart.ScenePoint(QPointF(0, 0), series).x();
        painter.setPen(solid);
        if (x > plot.left() && x < plot.right())
            vertical(painter, plot, x);
        // Restricted to the turned stabilogram, where values run along the horizontal axis; the
        // other graphs with a vertical zero line get no dashed one.
        if (cbOrigine->isChecked() && g == 0 && !points.isEmpty()) {
            painter.setPen(dashed);
            vertical(painter, plot, chart.ScenePoint(points.first(), series).x());
        }
    }
}

void TfmGraph::drawBandLines(QPainter& painter, TGraphChart& chart)
{
    const QRectF plot = chart.PlotArea();
    QFont font = painter.font();
    font.setPointSize(8);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QPen(Qt::blue, 1));
    // The clamp keeps the series index between 0 and 3 whatever curSlot returns.
    const int series = std::clamp(curSlot(), 1, 4) - 1;
    for (int n = 1; n <= 4; ++n) {
        const QString text = AppSettings().text(QString("borne%1").arg(n));
        // The bounds are read at each paint, so a changed setting shows at the next redraw. The
        // test is on the text: empty or exactly "0" means no line.
        if (text.isEmpty() || text == "0")
            continue;
        const double x = chart.ScenePoint(QPointF(TextToFloat(text), 0), series).x();
        vertical(painter, plot, x);
        // Three pixels to the left per character roughly centres the label under its line: "12.5"
        // moves by 12.
        painter.drawText(QPointF(x - 3 * text.size(), plot.bottom() + 16), text);
    }
}

void TfmGraph::drawPhaseLines(QPainter& painter, TGraphChart& chart)
{
    if (!Mesures)
        return;
    const int* times = chart.Tag == 0 ? PhaseTimesLeft : PhaseTimesRight;
    const QRectF plot = chart.PlotArea();
    const double frequency = Mesures->Slots[std::size_t(curSlot())].Frequency;
    for (int k = 0; k < 4; ++k) {
        // Zero or less means that the time has not been set.
        if (times[k] <= 0)
            continue;
        // Phase times are image numbers. On a time axis, image 25 at 50 images per second is drawn
        // at 500 ms. Without a frequency the image number is used directly, which avoids a
        // division by zero.
        const double t = rbImg->isChecked() || frequency == 0 ? times[k] : times[k] * 1000.0 / frequency;
        const double x = chart.ScenePoint(QPointF(t, 0), 0).x();
        vertical(painter, plot, x);
        painter.drawText(QPointF(x + 2, plot.bottom() - 4), SlotLabels[std::size_t(k + 1)]);
    }
}

void TfmGraph::ChartPressed(TGraphChart& chart, Qt::MouseButton button, QPoint viewPoint)
{
    const char k = kind();
    const bool top = chart.Tag == 0;
    // The sector figure is drawn on its own scale, so a value read from the chart's axes would
    // mean nothing there.
    if (button == Qt::LeftButton && !(k == 'C' && rgGraph->ItemIndex() == 2)) {
        const QPointF v = chart.ValueAt(viewPoint, 0);
        lX->setText(QString::asprintf("%.02f", v.x()));
        lY->setText(QString::asprintf("%.02f", v.y()));
    }
    if (!Mesures)
        return;
    const int slot = curSlot();
    // Limits of analysis, held in seconds.
    if (button == Qt::LeftButton && k == 'C' && rgGraph->ItemIndex() == 0) {
        const QPointF v = chart.ValueAt(viewPoint, 0);
        // The time is read from whichever axis carries it: the vertical one for the upper chart
        // when it is turned.
        double value = top && AppSettings().integer("sens") == 1 ? v.y() : v.x();
        const double frequency = Mesures->Slots[std::size_t(slot)].Frequency;
        // Turns an image number into seconds, the reverse of drawLimitLines: 100 at 40 images per
        // second is stored as 2.5.
        if (rbImg->isChecked() && frequency != 0)
            value /= frequency;
        // With neither box checked the click moves no limit.
        if (cbDeb->isChecked())
            CutStart = float(value);
        else if (cbFin->isChecked())
            CutEnd = float(value);
        // AfterDraw paints the limits on both charts, so both need repainting, whichever was
        // clicked.
        grX->viewport()->update();
        grY->viewport()->update();
    }
    // Phase times, by a click low on the curve.
    if (k == 'D') {
        const QPointF v = chart.ValueAt(viewPoint, 0);
        // Any mouse button counts here, but the click must fall below 2 on the vertical axis.
        if (v.y() < 2) {
            const double frequency = Mesures->Slots[std::size_t(slot)].Frequency;
            // The reverse of drawPhaseLines: 500 ms at 50 images per second is image 25.
            const double image = rbImg->isChecked() ? v.x() : v.x() * frequency / 1000;
            SetPhaseTime(top ? 1 : 2, int(std::nearbyint(image)));
        }
    }
}

} // namespace norv::app
