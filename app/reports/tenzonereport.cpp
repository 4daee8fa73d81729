/*
 * Builds the ten-zone page in two passes: the layout call places items under fixed names, and the
 * fill call then addresses those same names to give them their texts and pictures. A name changed
 * in one pass has to change in the other. Each foot takes one band, its picture on the left and
 * its curves on the right.
 */
#include "app/reports/tenzonereport.h"

namespace norv::app {

namespace {

using Kind = ReportItem::Kind;

// US Letter inside its margins, in report pixels.
constexpr double kWidth = 768, kFooterTop = 985;
// The foot picture is a square of 330; the chart starts 12 pixels after it, at 342, and keeps the
// rest of the width, 768 - 342 = 426.
constexpr double kFoot = 330, kChartLeft = kFoot + 12;
const PracticeHeaderNames kNames{"ppZoneLogo", "ppZoneSystemVariable", "pp10ZoneFooter"};

void addFoot(Report& r, const QString& caption, const char* title, const char* picture, const char* chart, double top)
{
    r.add(NewText(title, {0, top - 22, kWidth, 18}, caption, true));
    r.add(NewItem(Kind::Image, picture, {0, top, kFoot, kFoot}));
    r.add(NewItem(Kind::Image, chart, {kChartLeft, top, kWidth - kChartLeft, kFoot}));
}

} // namespace

void TenZoneReportLayout(Report& r)
{
    AddPracticeHeader(r, kNames, kWidth, kFooterTop);
    AddPatientBlock(r, "pp10Zone", kWidth);
    ReportItem title = NewText("pp10ZoneTitre", {0, 106, kWidth, 24}, QStringLiteral("Analyse par zones"), true,
                               Qt::AlignCenter);
    title.pointSize = 14;
    r.add(title);
    addFoot(r, QStringLiteral("PIED GAUCHE"), "pp10ZoneGauche", "ppZLeft", "ppchLeft", 170);
    addFoot(r, QStringLiteral("PIED DROIT"), "pp10ZoneDroit", "ppZRight", "ppchRight", 560);
}

void FillTenZone(Report& r, const TenZoneFacts& f)
{
    FillPracticeHeader(r, kNames, f.header);
    FillPatientBlock(r, "pp10Zone", f.header);
    r.setImage("ppZLeft", f.left);
    r.setImage("ppZRight", f.right);
    r.setImage("ppchLeft", f.chartLeft);
    r.setImage("ppchRight", f.chartRight);
}

} // namespace norv::app
