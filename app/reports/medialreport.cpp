/*
 * Builds and fills a landscape page that sets two measurements side by side, foot by foot.
 * MedialReportLayout adds each item once, with a fixed place and a name made from a prefix, a side
 * and a measurement number. FillMedial then finds the same items by those names and writes the
 * facts into them, so the layout must have run on the report first and a name changed in one must
 * change in the other.
 */
#include "app/reports/medialreport.h"

namespace norv::app {

namespace {

using Kind = ReportItem::Kind;

// A4 landscape inside its margins, in report pixels.
constexpr double kWidth = 1074, kFooterTop = 725;
// The two measurement columns end at 2 * 215 + 5 = 435, and the charts take the remaining 639
// pixels. kRowTop holds the tops of the L row and the R row, which pictures and charts share.
constexpr double kFoot = 200, kColumn = 215, kRowTop[2] = {195, 465}, kChartLeft = 2 * kColumn + 5;
const PracticeHeaderNames kNames{"ppMedialLogo", "ppMedialSystemVariable", "ppMedialFooter"};

QString n(const char* base, int k) { return QString::fromLatin1(base) + QString::number(k); }

} // namespace

void MedialReportLayout(Report& r)
{
    AddPracticeHeader(r, kNames, kWidth, kFooterTop);
    AddPatientBlock(r, "ppMedial", kWidth);
    ReportItem title = NewText("ppMedialTitre", {0, 100, kWidth, 24}, QStringLiteral("Analyse médio-latérale"), true,
                               Qt::AlignCenter);
    title.pointSize = 14;
    r.add(title);
    for (int k = 1; k <= 2; ++k) {
        r.add(NewText(n("ppMedialMes", k), {0, 128 + (k - 1) * 18.0, kWidth, 17}, QString(), true));
        r.add(NewText(n("ppMedialabMes", k), {(k - 1) * kColumn, 172, kFoot, 18}, QString(), true, Qt::AlignCenter));
        // For k = 2 and row 1, picture ppMedial_Im_R2 stands at (215, 465) and its caption line at
        // y 669, ending at 687, above the footer at 725.
        for (int row = 0; row < 2; ++row) {
            const double x = (k - 1) * kColumn, y = kRowTop[row];
            const char* side = row == 0 ? "L" : "R";
            r.add(NewItem(Kind::Image, QStringLiteral("ppMedial_Im_%1%2").arg(side).arg(k), {x, y, kFoot, kFoot}));
            r.add(NewText(QStringLiteral("ppMedial_Cap_%1%2").arg(side).arg(k), {x, y + kFoot + 4, 90, 18},
                          QStringLiteral("Indice L/M")));
            r.add(NewText(QStringLiteral("ppMedial_Total_%1%2").arg(side).arg(k), {x + 95, y + kFoot + 4, 105, 18},
                          QString(), true));
        }
    }
    r.add(NewItem(Kind::Image, "ppMedial_ch_L", {kChartLeft, kRowTop[0], kWidth - kChartLeft, 250}));
    r.add(NewItem(Kind::Image, "ppMedial_ch_R", {kChartLeft, kRowTop[1], kWidth - kChartLeft, 250}));
}

void FillMedial(Report& r, const MedialFacts& f)
{
    FillPracticeHeader(r, kNames, f.header);
    FillPatientBlock(r, "ppMedial", f.header);
    r.setImage("ppMedial_ch_L", f.chartLeft);
    r.setImage("ppMedial_ch_R", f.chartRight);
    for (int k = 1; k <= 2; ++k) {
        const MedialFacts::Measure& m = f.measures[std::size_t(k - 1)];
        for (const QString& name : {n("ppMedialMes", k), n("ppMedialabMes", k)}) {
            ReportItem& caption = r.item(name);
            // The prefix tells the two captions apart: "ppMedialabMes1" does not start with
            // "ppMedialMes", so it takes the short one.
            caption.text = m.shown ? (name.startsWith("ppMedialMes") ? m.caption : m.shortCaption) : QString();
            caption.colour = m.colour.isValid() ? m.colour : QColor(Qt::black);
        }
        // A measurement not shown leaves its pictures and totals empty.
        r.setImage(n("ppMedial_Im_L", k), m.shown ? m.left : QImage());
        r.setImage(n("ppMedial_Im_R", k), m.shown ? m.right : QImage());
        r.setText(n("ppMedial_Total_L", k), m.shown ? m.totalLeft : QString());
        r.setText(n("ppMedial_Total_R", k), m.shown ? m.totalRight : QString());
        r.setVisible(n("ppMedial_Cap_L", k), m.shown);
        r.setVisible(n("ppMedial_Cap_R", k), m.shown);
    }
}

} // namespace norv::app
