#include "app/reports/zonereport.h"

#include "app/core/capture.h"
#include "app/tools/zones/analzone.h"
#include "app/tools/zones/zonechart.h"
#include "app/widgets/paintbox.h"

namespace norv::app {

namespace {

using Kind = ReportItem::Kind;

// US Letter inside its margins, in report pixels.
constexpr double kWidth = 768, kFooterTop = 985;
constexpr double kFootWidth = 250, kBlockHeight = 370, kChartWidth = 250, kChartHeight = 182;

const char* const kLeftCharts[4] = {"ppForceLeft", "ppSurfLeft", "ppPMaxLeft", "ppPmoyLeft"};
const char* const kRightCharts[4] = {"ppForceRight", "ppSurfRight", "ppPMaxRight", "ppPMoyRight"};

void addFoot(Report& r, const QString& caption, const QString& picture, const char* const (&charts)[4], double top)
{
    r.add(NewText(picture + "Titre", {0, top - 20, kWidth, 18}, caption, true));
    r.add(NewItem(Kind::Image, picture, {0, top, kFootWidth, kBlockHeight}));
    for (int k = 0; k < 4; ++k)
        r.add(NewItem(Kind::Image, charts[k],
                      {kFootWidth + 10 + (k % 2) * (kChartWidth + 4), top + (k / 2) * (kChartHeight + 6), kChartWidth,
                       kChartHeight}));
}

} // namespace

void ZoneReportLayout(Report& r)
{
    AddPracticeHeader(r, {"ppZoneLogo", "ppZoneSystemVariable", "ppZoneFooter"}, kWidth, kFooterTop);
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
    r.setImage("ppZLeft", f.left);
    r.setImage("ppZRight", f.right);
    for (std::size_t k = 0; k < 4; ++k) {
        r.setImage(kLeftCharts[k], f.leftCharts[k]);
        r.setImage(kRightCharts[k], f.rightCharts[k]);
    }
}

ZoneFacts ZoneFactsOf(TfrmAnalZone& w, const HeaderFacts& header)
{
    ZoneFacts f;
    f.header = header;
    f.left = PaintBoxPicture(w.PBLeft);
    f.right = PaintBoxPicture(w.PBRight);
    TZoneChart* const left[4] = {w.chForceLeft, w.chSurfLeft, w.chPmaxLeft, w.chPmoyLeft};
    TZoneChart* const right[4] = {w.chForceRight, w.chSurfRight, w.chPMaxRight, w.chPmoyRight};
    for (std::size_t k = 0; k < 4; ++k) {
        f.leftCharts[k] = left[k]->Picture();
        f.rightCharts[k] = right[k]->Picture();
    }
    return f;
}

} // namespace norv::app
