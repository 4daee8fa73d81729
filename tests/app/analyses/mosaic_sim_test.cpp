// The step mosaic, the synthesis curves and their reports from recordings made through the library
// on the simulated plate and walkway; the reports are kept as PDFs (and read back with pdftotext)
// in the walk pictures' folder beside the test programs.
#include "simlibrary.h"

#include "app/core/mesures.h"
#include "app/core/settings.h"
#include "app/pages/graphes/graph.h"
#include "app/reports/grdynlrreport.h"
#include "app/reports/mosaicreport.h"
#include "app/reports/reportrender.h"
#include "app/reports/reportset.h"
#include "app/tools/mosaic/mosaiq.h"
#include "app/tools/synthese/synthese.h"

#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace norv::app;

namespace {

// Gives an empty string when the tool is missing and also when it has not finished within 20
// seconds, so callers test the text only if it is not empty. The final "-" sends the text to
// standard output, where it is read back as UTF-8.
QString pdfText(const QString& pdf)
{
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        return {};
    QProcess text;
    text.start("pdftotext", {"-layout", pdf, "-"});
    return text.waitForFinished(20000) ? QString::fromUtf8(text.readAllStandardOutput()) : QString();
}

// The date is fixed, so the printed header does not change with the day the test runs.
HeaderFacts header()
{
    HeaderFacts h;
    h.practice.name = "Cabinet du Parc";
    h.printDate = true;
    h.today = QDate(2026, 12, 15);
    return h;
}

// Writes the report as a PDF, saves its first page as a PNG of the same base name and returns the
// PDF's text. A failed write is recorded without stopping the test, and the returned text may be
// empty.
QString kept(const Report& r, const QString& name)
{
    const QString pdf = QDir(norv::test::walkFolder()).filePath(name);
    EXPECT_TRUE(WritePdf(r, pdf)) << name.toStdString();
    PageImage(r, 0, 96).save(QString(pdf).replace(".pdf", ".png"));
    return pdfText(pdf);
}

class SimulatedMosaic : public norv::test::SimulatedLibrary {
protected:
    // Starts the library, sets the acquisition, records, then loads the recording into slot 1 of
    // the model. The order matters, because each step uses the one before. A fatal assertion here
    // leaves only this helper, so the caller wraps the call in ASSERT_NO_FATAL_FAILURE to stop as
    // well.
    void recordDynamic(TMesures& m)
    {
        start("[PLATE]\nInterface=USB\nNAME=VHM48SNX\nSimulator=1\n");
        NBSetParamAcq(1, 1, 20);
        dynamic = NBCreate(1, 70, nullptr, 1, 0);
        ASSERT_GT(dynamic, 0) << env.boxes.join('|').toStdString();
        AppSettings().load();
        MesureRow row;
        row.type = "D";
        row.mesTime = "09:30:00";
        ASSERT_EQ(m.LoadMesure(1, dynamic, row), TMesures::Loaded) << env.boxes.join('|').toStdString();
        m.CurSlot = 1;
    }
    int dynamic = 0;
};

} // namespace

TEST_F(SimulatedMosaic, GaitEventsMarkedOnTheMosaicReachTheGraphsPageAndEveryReportPrints)
{
    // Declared before the model and the windows, and so destroyed after them.
    const ScopedLibrary scoped(real);
    TMesures m{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    ASSERT_NO_FATAL_FAILURE(recordDynamic(m));
    const int perFoot = NBNbImg(dynamic);
    // With at least 10 images the two marks stay apart from each other and from both ends: 10
    // images give 3 and 6, between 1 and 10.
    ASSERT_GE(perFoot, 10);

    TfmMosaiq w(m, {});
    w.setWindowTitle("Norv99 - MARTIN Paul");
    w.resize(1000, 760);
    ASSERT_TRUE(w.Prepare());
    w.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.LastDrawError.isEmpty()) << w.LastDrawError.toStdString();
    EXPECT_TRUE(norv::test::drawn(w.pbMos->grab().toImage()));
    w.grab().save(QDir(norv::test::walkFolder()).filePath("mosaic_window.png"));

    // Two clicks: T2 at a third of the foot, T3 at two thirds.
    const auto clickImage = [&](int image) {
        // Aims at the middle of the image's cell. In cells of 80 by 100 pixels, column 2 and row 1
        // give the point (200, 150). The release reuses the pressed point, so the gesture is a
        // click and not a drag.
        const auto [column, row] = MosaicCell(image, w.Page);
        const QSize cell = w.CellSize();
        w.MouseDown(QPoint(column * cell.width() + cell.width() / 2, row * cell.height() + cell.height() / 2), false);
        w.MouseUp(w.Down);
        w.Click();
    };
    // Integer division rounds down: 20 images per foot give 6 and 13. The later event is clicked
    // first, and the times read back below must still be in rising order.
    const int t2 = perFoot / 3, t3 = 2 * perFoot / 3;
    clickImage(t3);
    clickImage(t2);
    int t[4] = {};
    ASSERT_TRUE(NBGetTimeDyn(dynamic, 1, &t[0], &t[1], &t[2], &t[3]));
    // The first and last times were not clicked: they are expected at image 1 and at the foot's
    // last image, around the two marked ones.
    EXPECT_EQ((std::array<int, 4>{t[0], t[1], t[2], t[3]}), (std::array<int, 4>{1, t2, t3, perFoot}));
    EXPECT_FALSE(w.stPH[0]->text().isEmpty());
    QCoreApplication::processEvents();
    w.grab().save(QDir(norv::test::walkFolder()).filePath("mosaic_window_phases.png"));

    Report mosaic = *MakeReport("ppMosaic");
    PrepareMosaicReport(mosaic, header(), w.ReportFacts());
    EXPECT_TRUE(norv::test::drawn(mosaic.item("ppMosaicImg").image));
    const QString mosaicText = kept(mosaic, "mosaic_report.pdf");
    if (!mosaicText.isEmpty()) {
        EXPECT_TRUE(mosaicText.contains("Cabinet du Parc")) << mosaicText.toStdString();
        EXPECT_TRUE(mosaicText.contains("PH3")) << mosaicText.toStdString();
        // The expected time is taken from the window's own label, so the page has to print what
        // the window shows.
        EXPECT_TRUE(mosaicText.contains(w.stT[2]->text())) << mosaicText.toStdString();
    }
    // The facts are read from the window again after AutoClick, and this second report must have a
    // picture in ppMos5.
    w.AutoClick();
    Report thumbs = *MakeReport("ppMosaic");
    PrepareMosaicReport(thumbs, header(), w.ReportFacts());
    EXPECT_TRUE(norv::test::drawn(thumbs.item("ppMos5").image));
    kept(thumbs, "mosaic_kept_report.pdf");

    // The graphs page shows the events and prints them beside its chart.
    TfmGraph graph;
    // The page works on the same model as the mosaic window, so the events marked by the clicks
    // above are the ones it has to show.
    graph.Attach(&m);
    graph.resize(1000, 700);
    graph.show();
    m.CurView = 7;
    graph.UpdateSlotButtons();
    graph.rgGraphDyn->SetItemIndex(0);
    graph.Rebuild();
    EXPECT_FALSE(graph.PhG[0]->text().isEmpty());
    bool delivered = false;
    // Receives the report in place of the page's usual delivery. The flag matters: if the callback
    // never ran, the checks inside it would be skipped without any failure.
    graph.DeliverReport = [&](Report& r) {
        delivered = true;
        EXPECT_TRUE(r.item("ppRDyn").visible);
        EXPECT_EQ(r.item("ppGraphLeftPh1").text, graph.PhG[0]->text());
        EXPECT_EQ(r.item("ppGraphImgX").rect.width(), 545);
        const QString text = kept(r, "graph_report.pdf");
        if (!text.isEmpty()) {
            EXPECT_TRUE(text.contains("Pied gauche")) << text.toStdString();
        }
    };
    graph.PrintView();
    EXPECT_TRUE(delivered);

    // The synthesis of both feet, its cursor past the last image back on the maximum image.
    TfmGraphDynLR synth(m, {});
    synth.setWindowTitle("Norv99 - MARTIN Paul");
    synth.resize(1200, 800);
    synth.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(synth.chSurf->PointCount(1), perFoot);
    // Recorded images count from 1 to perFoot, and perFoot + 1 stands for the maximum image. With
    // 20 images the window opens on 21.
    EXPECT_EQ(synth.SelectedImage, perFoot + 1);
    // The chart passes a fractional position and the expected image is rounded down: 21 images
    // give 10.5 and image 10.
    synth.chSurf->Pressed(perFoot / 2.0);
    EXPECT_EQ(synth.SelectedImage, perFoot / 2);
    // The drag ends 40 images beyond the curve. The selection must stop at the maximum image, not
    // at a number that has no image.
    synth.chSurf->Moved(perFoot + 40.0);
    synth.chSurf->Released();
    EXPECT_EQ(synth.SelectedImage, perFoot + 1);
    Report lr = *MakeReport("ppGrDynLR");
    PrepareGrDynLRReport(lr, header(), synth.ReportFacts());
    synth.grab().save(QDir(norv::test::walkFolder()).filePath("synthesis_dynamic_window.png"));
    EXPECT_TRUE(norv::test::drawn(lr.item("ppGrDynLRSurf").image));
    EXPECT_TRUE(norv::test::drawn(lr.item("ppGrDynLRLeft").image));
    const QString lrText = kept(lr, "synthesis_dynamic_report.pdf");
    if (!lrText.isEmpty()) {
        EXPECT_TRUE(lrText.contains("Pied droit") && lrText.contains("Cabinet du Parc")) << lrText.toStdString();
    }
}

using SimulatedWalkSynthesis = norv::test::SimulatedWalkway;

// The fixture has already installed the walkway board and started the library in SetUp, so the
// test goes straight to the acquisition.
TEST_F(SimulatedWalkSynthesis, TheWalkwaySynthesisShowsTwoStepsAndPrints)
{
    const ScopedLibrary scoped(real);
    // A walk of 2 seconds at 100 Hz. The settings must be in place before NBCreate records with
    // them.
    NBSetParamAcq(5, 2, 100);
    std::uint16_t video = 0;
    const int id = NBCreate(1, 70.0f, &video, 1, 0);
    ASSERT_GT(id, 0) << env.boxes.join('|').toStdString();
    TMesures m{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    // The slot is filled by hand instead of through LoadMesure. Handle, type and image count must
    // agree with the recording, since the window's starting image is checked against NbImages.
    m.Slots[1].Handle = id;
    m.Slots[1].TypeMes = 'T';
    m.Slots[1].NbImages = NBNbImg(id);
    m.Slots[1].ViewMode = 1;
    m.CurSlot = 1;

    TfmSynthese w(m, {});
    w.setWindowTitle("Norv99 - MARTIN Paul");
    w.resize(1200, 800);
    w.Prepare();
    w.show();
    QCoreApplication::processEvents();
    EXPECT_GT(w.chSurf->PointCount(1), 0);
    EXPECT_GT(w.chSurf->PointCount(2), 0);
    // As in the other synthesis, the cursor starts one past the last image: a walk of 200 images
    // would start at 201.
    EXPECT_EQ(w.LeftImage, m.Slots[1].NbImages + 1);
    // The press goes to the average chart, while the points were counted on the surface chart. The
    // window keeps the image in LeftImage, and the surface text is filled for it.
    w.chAvg->Pressed(3);
    w.chAvg->Released();
    EXPECT_EQ(w.LeftImage, 3);
    EXPECT_FALSE(w.SurfL->text().isEmpty());
    w.grab().save(QDir(norv::test::walkFolder()).filePath("synthesis_walk_window.png"));
    Report r = *MakeReport("ppGrDynLR");
    PrepareGrDynLRReport(r, header(), w.ReportFacts());
    EXPECT_TRUE(norv::test::drawn(r.item("ppGrDynLRLeft").image));
    EXPECT_TRUE(norv::test::drawn(r.item("ppGrDynLRAvg").image));
    const QString text = kept(r, "synthesis_walk_report.pdf");
    if (!text.isEmpty()) {
        EXPECT_TRUE(text.contains("Pied gauche") && text.contains("Cabinet du Parc")) << text.toStdString();
    }
}
