// The walkway detail report filled from a walk recorded through the library on the simulated
// walkway: the walk, the force curves, the phase bars, the step results and the spatio-temporal rows.
#include "simlibrary.h"

#include "app/core/mesures.h"
#include "app/pages/analyse/analumbo.h"
#include "app/reports/ludetailreport.h"
#include "app/reports/print2.h"
#include "app/reports/reportrender.h"
#include "app/reports/reportset.h"

#include <QTableWidget>

using namespace norv::app;

using SimulatedWalkReport = norv::test::SimulatedWalkway;

TEST_F(SimulatedWalkReport, TheDetailReportPrintsTheWalkItsCurvesAndItsParameters)
{
    const ScopedLibrary scoped(real);
    NBSetParamAcq(5, 2, 100);
    std::uint16_t video = 0;
    const int id = NBCreate(1, 70.0f, &video, 1, 0);
    ASSERT_GT(id, 0) << env.boxes.join('|').toStdString();
    TMesures m{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    m.Slots[1].Handle = id;
    m.Slots[1].TypeMes = 'T';
    m.Slots[1].NbImages = NBNbImg(id);
    m.Slots[1].CurImage = 1;
    m.Slots[1].ViewMode = 1;
    m.CurSlot = 1;

    TfmAnaLumbo view;
    view.Attach(&m);
    view.resize(900, 600);
    view.UpdateStepButtons();

    Report r = *MakeReport("ppLUDetail");
    TF_Print2().PrepareLUDetailReport(r, m, view.ReportFacts());

    const ReportItem& carto = r.item("ppCarto");
    EXPECT_TRUE(norv::test::drawn(carto.image));
    EXPECT_EQ(carto.rect.width(), (NBSize(id) == 8192 ? 2 : 3) * carto.rect.height());
    EXPECT_TRUE(norv::test::drawn(r.item("ppGraph").image)) << "the force curves";
    EXPECT_TRUE(norv::test::drawn(r.item("ppBargraph").image)) << "the phase bars";
    EXPECT_EQ(r.item("ppDyn1Plus").text, "+");
    EXPECT_EQ(r.item("ppDyn1Img_Ech").rect.width(), 679);
    EXPECT_EQ(r.item("ppSurface1").text, view.sgResults->item(0, 1)->text());
    EXPECT_EQ(r.item("ppMax3").text, view.sgResults->item(2, 3)->text());
    EXPECT_NE(r.item("ppSurface1").text.trimmed(), "0");
    // The spatio-temporal rows, caption and both feet in fixed columns.
    EXPECT_TRUE(r.item("ppSpacio0").text.contains("Durée du Pas (ms)")) << r.item("ppSpacio0").text.toStdString();
    EXPECT_EQ(r.item("ppSpacio0").text.size(), 28 + 1 + 5 + 1 + 5);
    EXPECT_FALSE(r.item("ppSpacio0").text.mid(29, 5).trimmed().isEmpty()) << "the left foot's value";

    const QImage page = PageImage(r, 0, 96);
    EXPECT_TRUE(norv::test::drawn(page.copy(QRect(24, 264, 500, 180))));
    ASSERT_TRUE(WritePdf(r, QDir(norv::test::walkFolder()).filePath("ludetail_report.pdf")));
    page.save(QDir(norv::test::walkFolder()).filePath("ludetail_report.png"));

    // Outside the scale view modes the scale's end labels are hidden.
    m.Slots[1].ViewMode = 2;
    Report iso = *MakeReport("ppLUDetail");
    TF_Print2().PrepareLUDetailReport(iso, m, view.ReportFacts());
    EXPECT_FALSE(iso.shown(iso.item("ppDyn1Plus")));
    EXPECT_TRUE(iso.item("ppDyn1Img_Ech").image.isNull());
}
