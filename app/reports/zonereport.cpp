/*
 * Builds the seven-zone page: the layout places, for each foot, one tall picture and a two-by-two
 * grid of charts, and the fill gives the same named items their images. The two chart name tables
 * serve both passes, so their order ties each place on the page to an index in the facts' chart
 * arrays.
 */
#include "app/reports/zonereport.h"

namespace norv::app {

namespace {

using Kind = ReportItem::Kind;

// US Letter inside its margins, in report pixels.
constexpr double kWidth = 768, kFooterTop = 985;
// Two charts and the gap between them make up the height of the foot picture: 182 + 6 + 182 = 370.
constexpr double kFootWidth = 250, kBlockHeight = 370, kChartWidth = 250, kChartHeight = 182;

// The order must stay that of the chart arrays in ZoneFacts, since the fill pairs them by index.
const char* const kLeftCharts[4] = {"ppForceLeft", "ppSurfLeft", "ppPMaxLeft", "ppPmoyLeft"};
const char* const kRightCharts[4] = {"ppForceRight", "ppSurfRight", "ppPMaxRight", "ppPMoyRight"};

void addFoot(Report& r, const QString& caption, const QString& picture, const char* const (&charts)[4], double top)
{
    r.add(NewText(picture + "Titre", {0, top - 20, kWidth, 18}, caption, true));
    r.add(NewItem(Kind::Image, picture, {0, top, kFootWidth, kBlockHeight}));
    // The charts fill the grid row by row: k = 3 gives column 1 and row 1, so x = 260 + 254 = 514
    // and y = top + 188.
    for (int k = 0; k < 4; ++k)
        r.add(NewItem(Kind::Image, charts[k],
                      {kFootWidth + 10 + (k % 2) * (kChartWidth + 4), top + (k / 2) * (kChartHeight + 6), kChartWidth,
                       kChartHeight}));
}

} // namespace

void ZoneReportLayout(Report& r)
{
    AddPracticeHeader(r, {"ppZoneLogo", "ppZoneSystemVariable", "ppZoneFooter"}, kWidth, kFooterTop);
    AddPatientBlock(r, "ppZone", kWidth);
    ReportItem title = NewText("ppZoneTitre", {0, 106, kWidth, 24}, QStringLiteral("Analyse 7 zones"), true,
                               Qt::AlignCenter);
    title.pointSize = 14;
    r.add(title);
    addFoot(r, QStringLiteral("PIED GAUCHE"), "ppZLeft", kLeftCharts, 160);
    addFoot(r, QStringLiteral("PIED DROIT"), "ppZRight", kRightCharts, 575);
}

void FillZone(Report& r, const ZoneFacts& f)
{
    FillPracticeHeader(r, {"ppZoneLogo", "ppZoneSystemVariable", "ppZoneFooter"}, f.header);
    FillPatientBlock(r, "ppZone", f.header);
    r.setImage("ppZLeft", f.left);
    r.setImage("ppZRight", f.right);
    for (std::size_t k = 0; k < 4; ++k) {
        r.setImage(kLeftCharts[k], f.leftCharts[k]);
        r.setImage(kRightCharts[k], f.rightCharts[k]);
    }
}

} // namespace norv::app
