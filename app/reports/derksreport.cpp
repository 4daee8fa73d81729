/*
 * Builds and fills a single-page report with a measurement header, a centred title, a square
 * footprint picture and a text column to its right. The layout function creates the named items
 * and the prepare function finds them by the same names, so the layout has to run first.
 */
#include "app/reports/derksreport.h"

namespace norv::app {

namespace {
constexpr double kWidth = 745, kFooterTop = 1050;
const PracticeHeaderNames kNames{"ppDerksLogo", "ppDerksSystemVariable", "ppDerksFooter"};
} // namespace

void DerksReportLayout(Report& r)
{
    AddMeasureHeader(r, "ppDerks", kNames);
    ReportItem title = NewText("ppDerksTitre", {0, 236, kWidth, 24}, QStringLiteral("Derks Calculations"), true,
                               Qt::AlignCenter);
    title.pointSize = 14;
    r.add(title);
    r.add(NewItem(ReportItem::Kind::Image, "ppFoot", {0, 270, 480, 480}));
    r.add(NewText("ppDerksResults", {500, 270, 245, 22}, QStringLiteral("Results"), true));
    ReportItem memo = NewItem(ReportItem::Kind::Memo, "ppMemo1", {500, 296, 245, 454});
    memo.align = Qt::AlignLeft | Qt::AlignTop;
    r.add(memo);
}

void PrepareDerksReport(Report& r, const HeaderFacts& header, const QImage& foot, const QStringList& memo)
{
    FillMeasureHeader(r, "ppDerks", kNames, header);
    r.setImage("ppFoot", foot);
    // mid(2) skips the two leading entries, so a list of two or fewer prints an empty memo.
    r.setText("ppMemo1", memo.mid(2).join('\n'));
}

} // namespace norv::app
