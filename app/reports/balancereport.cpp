/*
 * Lays out the balance page and fills it with the results, the chart and one bar per foot. A bar
 * is two shapes: a coloured frame, and a white shape over it that hides the part not reached.
 * FillBalance finds the items by the names BalanceReportLayout gave them, so the layout must have
 * run first and a name must change in both.
 */
#include "app/reports/balancereport.h"

#include "app/reports/reportformat.h"

namespace norv::app {

namespace {

using Kind = ReportItem::Kind;
// Prefix of the header, title, chart and heading items; the bars and the table's values have names
// of their own.
const QString P = QStringLiteral("ppBalance");

constexpr double kBarTop = 260, kBarHeight = 300, kBarWidth = 60;
constexpr double kTableTop = 640, kRow = 22;

ReportItem text(const QString& name, QRectF rect, const QString& caption = {}, bool bold = false)
{
    return NewText(name, rect, caption, bold, Qt::AlignCenter);
}

} // namespace

void BalanceReportLayout(Report& r)
{
    AddMeasureHeader(r, P);
    ReportItem title = text(P + "Titre", {0, 225, 745, 28}, QStringLiteral("Équilibre gauche / droite"), true);
    title.pointSize = 14;
    r.add(title);
    r.add(NewItem(Kind::Image, P + "Img", {0, 260, 470, 340}));

    const double lefts[2] = {530, 650};
    const char* feet[2] = {"G", "D"};
    const char* captions[2] = {"Gauche", "Droit"};
    for (int k = 0; k < 2; ++k) {
        const QString f = feet[k];
        // Added before the white shape, which has to be drawn over it. Both start at the same
        // size, so an unfilled bar looks empty.
        ReportItem frame = NewItem(Kind::Shape, "ppShape" + f, {lefts[k], kBarTop, kBarWidth, kBarHeight});
        frame.outline = Qt::black;
        r.add(frame);
        // The empty part of the bar, drawn over the frame from its top.
        ReportItem inside = NewItem(Kind::Shape, "ppInside" + f, {lefts[k], kBarTop, kBarWidth, kBarHeight});
        inside.fill = Qt::white;
        inside.outline = Qt::black;
        r.add(inside);
        r.add(text("ppLab" + f, {lefts[k] - 20, kBarTop + kBarHeight + 6, kBarWidth + 40, 18},
                   QString::fromUtf8(captions[k]), true));
    }

    r.add(text(P + "HeadG", {300, kTableTop, 150, kRow}, QStringLiteral("Gauche"), true));
    r.add(text(P + "HeadD", {450, kTableTop, 150, kRow}, QStringLiteral("Droit"), true));
    const char* rows[3] = {"Max", "Moy", "Min"};
    const char* headings[3] = {"Maximum (%)", "Moyenne (%)", "Minimum (%)"};
    for (int k = 0; k < 3; ++k) {
        // Row 0 lies one row below the column headings, at 640 + 22 = 662.
        const double top = kTableTop + (k + 1) * kRow;
        ReportItem heading = text(P + "Row" + QString::number(k), {140, top, 160, kRow}, headings[k], true);
        heading.align = Qt::AlignLeft | Qt::AlignVCenter;
        r.add(heading);
        // Together with the next line this builds ppMaxG, ppMaxD, ppMoyG and so on, the names
        // FillBalance writes to.
        r.add(text(QStringLiteral("pp%1G").arg(rows[k]), {300, top, 150, kRow}));
        r.add(text(QStringLiteral("pp%1D").arg(rows[k]), {450, top, 150, kRow}));
    }
}

void FillBalance(Report& r, const BalanceFacts& f)
{
    FillMeasureHeader(r, P, f.header);
    r.setText("ppMinG", f.minG);
    r.setText("ppMaxG", f.maxG);
    r.setText("ppMoyG", f.moyG);
    r.setText("ppMinD", f.minD);
    r.setText("ppMaxD", f.maxD);
    r.setText("ppMoyD", f.moyD);
    r.setImage(P + "Img", f.chart);
    // The frame's fill is what shows below the white shape, and so becomes the bar's colour.
    r.item("ppShapeG").fill = f.colourG;
    r.item("ppShapeD").fill = f.colourD;

    const std::pair<const char*, int> bars[2] = {{"G", f.lastG}, {"D", f.lastD}};
    for (const auto& [foot, last] : bars) {
        const QRectF frame = r.item(QStringLiteral("ppShape") + foot).rect;
        ReportItem& inside = r.item(QStringLiteral("ppInside") + foot);
        // Before two readings there is no share to show: the bar stays empty.
        const double height =
            f.points < 2 ? frame.height() : double(RoundHalfEven(frame.height() * (100 - last) / 100.0));
        inside.rect = QRectF(frame.left(), frame.top(), frame.width(), height);
    }
}

} // namespace norv::app
