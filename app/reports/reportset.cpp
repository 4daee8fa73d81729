/*
 * Keeps two tables that pair report names with a paper and a layout function, and builds reports
 * from them. MakeReport looks a name up and runs its layout on a new Report; putting a patient's
 * data into the items is left to the caller. The tables are built at first use and are const
 * afterwards, so a pointer from FindReport stays valid until the program ends.
 */
#include "app/reports/reportset.h"

#include "app/reports/agendareport.h"
#include "app/reports/balancereport.h"
#include "app/reports/butterflyreport.h"
#include "app/reports/compreports.h"
#include "app/reports/couplagereport.h"
#include "app/reports/derksreport.h"
#include "app/reports/dynreport.h"
#include "app/reports/fftreport.h"
#include "app/reports/graphreport.h"
#include "app/reports/grdynlrreport.h"
#include "app/reports/mosaicreport.h"
#include "app/reports/report3d.h"
#include "app/reports/fpireport.h"
#include "app/reports/ludetailreport.h"
#include "app/reports/medialreport.h"
#include "app/reports/pizzareport.h"
#include "app/reports/posturoreport.h"
#include "app/reports/recordreports.h"
#include "app/reports/referreport.h"
#include "app/reports/sidebyside.h"
#include "app/reports/staticreport.h"
#include "app/reports/seqreports.h"
#include "app/reports/statreport.h"
#include "app/reports/tenzonereport.h"
#include "app/reports/videoreport.h"
#include "app/reports/zonereport.h"

#include <QObject>

namespace norv::app {

namespace {

// Empty braces leave size, orientation and margins to the defaults of ReportPaper.
ReportPaper a4() { return {}; }
ReportPaper a4Landscape() { return {QPageSize(QPageSize::A4), QPageLayout::Landscape}; }
ReportPaper letter() { return {QPageSize(QPageSize::Letter), QPageLayout::Portrait}; }
// Takes the paper by value, so it can wrap another helper, as landscape(letter()) does for
// ppAgenda, and changes only the copy.
ReportPaper landscape(ReportPaper p)
{
    p.orientation = QPageLayout::Landscape;
    return p;
}
// Sets the screen flag on a copy and keeps size and orientation, so onScreen(letter()) is still
// Letter portrait.
ReportPaper onScreen(ReportPaper p)
{
    p.screenDevice = true;
    return p;
}
// Width comes first and the orientation is portrait, so a sheet of 297 x 420 mm is given with its
// short side first.
ReportPaper custom(double widthMm, double heightMm, const QString& name)
{
    return {QPageSize(QSizeF(widthMm, heightMm), QPageSize::Millimeter, name), QPageLayout::Portrait};
}

std::vector<ReportEntry> makeSet()
{
    // The one paper in this table with margins of its own, which SetUpPrinter reads as
    // millimetres.
    ReportPaper courrier = a4();
    courrier.margins = {2.54, 2.54, 2.54, 2.54};
    // The name is the lookup key and is compared exactly, case included. Empty braces in the third
    // place make an empty function: FindReport still finds such an entry and its paper, but
    // MakeReport returns nothing for it, as with ppNotes or ppCourrier.
    std::vector<ReportEntry> set = {
        {"ppStatic", a4(), StaticReportLayout},
        {"ppPosturo", a4(), PosturoReportLayout},
        {"ppCouplage", a4(), CouplageReportLayout},
        {"ppDyn1", a4(), Dyn1ReportLayout},
        {"ppDyn2", a4(), Dyn2ReportLayout},
        {"pp3D", a4(), Report3DLayout},
        {"pp2imgs", a4(), TwoImagesReportLayout},
        {"pp4imgs", a4(), FourImagesReportLayout},
        {"ppGrDynLR", a4(), GrDynLRReportLayout},
        {"ppGraph", a4(), GraphReportLayout},
        {"ppMosaic", a4(), MosaicReportLayout},
        {"ppFichePatient", a4(), FichePatientLayout},
        {"ppExamen", a4(), ExamenLayout},
        {"ppZone", letter(), ZoneReportLayout},
        {"ppMedial", a4Landscape(), MedialReportLayout},
        {"ppDyn2Zones", onScreen(a4()), Dyn2ZonesReportLayout},
        {"ppAnaSeq", a4(), AnaSeqReportLayout},
        {"ppBalance", a4(), BalanceReportLayout},
        {"ppPizza", a4(), PizzaReportLayout},
        {"ppPodoComp", a4(), PodoCompReportLayout},
        {"ppPostComp", a4(), PostCompReportLayout},
        {"ppPostCompFull", onScreen(a4()), PostCompFullReportLayout},
        {"ppFFT", a4Landscape(), FftReportLayout},
        {"ppPic", a4Landscape(), PicReportLayout},
        {"ppVideo", letter(), VideoReportLayout},
        {"ppReferSta", onScreen(letter()), ReferStaReportLayout},
        {"ppReferDyn", onScreen(a4()), ReferDynReportLayout},
        {"ppStaNote", onScreen(a4()), StaNoteReportLayout},
        {"ppRealSizeA4P", a4(), {}},
        {"ppRealSizeA4L", a4Landscape(), {}},
        {"ppRealSizeA3P", custom(297, 420, "297 x 420 mm"), {}},
        {"ppRealSize", custom(340, 340, "340 x 340 mm"), {}},
        {"ppListPatient", a4(), ListPatientLayout},
        {"ppNotes", a4(), {}},
        {"ppStat", a4(), StatReportLayout},
        {"ppStatList", a4(), StatListLayout},
        {"ppListPres", a4(), ListPresLayout},
        {"ppListPath", a4(), ListPathLayout},
        {"ppListProf", a4(), ListProfLayout},
        {"ppCourrier", courrier, {}},
        {"ppMultiDyn", a4(), {}},
        {"ppFPI", a4Landscape(), FPILayout},
    };
    return set;
}

} // namespace

const std::vector<ReportEntry>& ReportSet()
{
    // A function-local static is initialised once, even when several threads make the first call
    // together.
    static const std::vector<ReportEntry> set = makeSet();
    return set;
}

const std::vector<ReportEntry>& SecondReportSet()
{
    static const std::vector<ReportEntry> set = {
        {"ppLUDetail", a4(), LUDetailReportLayout},     {"ppLUCompare", letter(), LUCompareReportLayout}, {"ppAgenda", landscape(letter()), AgendaReportLayout},
        {"ppDerks", a4(), DerksReportLayout},        {"ppButterfly", a4(), ButterflyReportLayout},
        {"ppSynthDyn", a4(), SynthDynReportLayout},     {"pp10Zone", letter(), TenZoneReportLayout},
    };
    return set;
}

const ReportEntry* FindReport(const QString& name)
{
    // The main table is searched first, so a name entered in both tables would give the entry of
    // the first. The result points into the static table and must not be deleted.
    for (const auto* set : {&ReportSet(), &SecondReportSet()})
        for (const ReportEntry& e : *set)
            if (e.name == name)
                return &e;
    return nullptr;
}

std::optional<Report> MakeReport(const QString& name)
{
    const ReportEntry* e = FindReport(name);
    // An unknown name and a listed report without a layout give the same empty result; a caller
    // that must tell them apart asks FindReport. Calling an empty std::function would throw, hence
    // the second test.
    if (!e || !e->layout)
        return std::nullopt;
    // Each call starts from a new Report, so items filled for an earlier print are not carried
    // over.
    Report report(e->name, e->paper);
    e->layout(report);
    return report;
}

QString ReportMissingText(const QString& name)
{
    return QStringLiteral("Le rapport « %1 » n'est pas encore disponible dans cette version.").arg(name);
}

} // namespace norv::app
