/*
 * Lays out a single drawing under the practice header and patient block, then fills all three. The
 * layout must run first, since the filling looks items up by name.
 */
#include "app/reports/butterflyreport.h"

namespace norv::app {

namespace {
constexpr double kWidth = 745, kFooterTop = 1050;
// Used by both the layout and the filling, so the header's item names cannot drift apart.
const PracticeHeaderNames kNames{"ppDyn1Logo", "ppDyn1SystemVariable", "ppDyn1Footer"};
} // namespace

void ButterflyReportLayout(Report& r)
{
    AddPracticeHeader(r, kNames, kWidth, kFooterTop);
    AddPatientBlock(r, "ppDyn1", kWidth);
    ReportItem title = NewText("ppDyn1Titre", {0, 106, kWidth, 24}, QStringLiteral("Analyse dynamique"), true,
                               Qt::AlignCenter);
    title.pointSize = 14;
    r.add(title);
    // Ends at 895, which leaves ten pixels before the two scale labels at 905.
    r.add(NewItem(ReportItem::Kind::Image, "ppDyn1FootImage", {0, 150, kWidth, 745}));
    r.add(NewText("ppDynMoins", {0, 905, 30, 24}, {}, true, Qt::AlignCenter));
    r.add(NewText("ppDynPlus", {715, 905, 30, 24}, {}, true, Qt::AlignCenter));
}

void PrepareButterflyReport(Report& r, const HeaderFacts& header, const QImage& drawing)
{
    FillPracticeHeader(r, kNames, header);
    FillPatientBlock(r, "ppDyn1", header);
    r.setText("ppDynPlus", {});
    r.setText("ppDynMoins", {});
    r.setImage("ppDyn1FootImage", drawing);
}

} // namespace norv::app
