/*
 * Places the items of a report page at fixed coordinates, then fills them by name from a facts
 * structure. The layout function has to run first on the same Report, because the filling one
 * looks the items up by the names given there. The two size functions return the dimensions of the
 * frames, so a picture drawn to them fits its frame.
 */
#include "app/reports/grdynlrreport.h"

namespace norv::app {

namespace {
constexpr double kWidth = 745, kFooterTop = 1050, kTop = 136, kChartHeight = 220, kGap = 8, kFoot = 200;
const PracticeHeaderNames kNames{"ppGrDynLRLogo", "ppGrDynLRSystemVariable", "ppGrDynLRFooter"};
} // namespace

QSize GrDynLRChartSize() { return {int(kWidth), int(kChartHeight)}; }
QSize GrDynLRFootSize() { return {int(kFoot), int(kFoot)}; }

void GrDynLRReportLayout(Report& r)
{
    AddPracticeHeader(r, kNames, kWidth, kFooterTop);
    AddPatientBlock(r, "ppGrDynLR", kWidth);
    ReportItem title = NewText("ppGrDynLRTitre", {0, 106, kWidth, 24}, {}, true, Qt::AlignCenter);
    title.pointSize = 12;
    r.add(title);
    // The three charts take 136 to 812 with their gaps and leave top at 820; the footprints start
    // 20 lower and end at 1040, just above the footer at 1050.
    double top = kTop;
    for (const char* name : {"ppGrDynLRSurf", "ppGrDynLRAvg", "ppGrDynLRMax"}) {
        r.add(NewItem(ReportItem::Kind::Image, name, {0, top, kWidth, kChartHeight}));
        top += kChartHeight + kGap;
    }
    r.add(NewText("ppGrDynLRLabLeft", {kWidth / 4 - kFoot / 2, top, kFoot, 18}, "Pied gauche", true, Qt::AlignCenter));
    r.add(NewText("ppGrDynLRLabRight", {3 * kWidth / 4 - kFoot / 2, top, kFoot, 18}, "Pied droit", true,
                  Qt::AlignCenter));
    r.add(NewItem(ReportItem::Kind::Image, "ppGrDynLRLeft", {kWidth / 4 - kFoot / 2, top + 20, kFoot, kFoot}));
    r.add(NewItem(ReportItem::Kind::Image, "ppGrDynLRRight", {3 * kWidth / 4 - kFoot / 2, top + 20, kFoot, kFoot}));
}

void PrepareGrDynLRReport(Report& r, const HeaderFacts& header, const GrDynLRReportFacts& f)
{
    FillPracticeHeader(r, kNames, header);
    FillPatientBlock(r, "ppGrDynLR", header);
    r.setText("ppGrDynLRTitre", f.title);
    r.setImage("ppGrDynLRSurf", f.surface);
    r.setImage("ppGrDynLRAvg", f.mean);
    r.setImage("ppGrDynLRMax", f.maximum);
    r.setImage("ppGrDynLRLeft", f.left);
    r.setImage("ppGrDynLRRight", f.right);
}

} // namespace norv::app
