// A coupled capture made on the simulated plate and platform, shown on the coupling view and printed:
// the print's figures and footprint are the view's, and its measurement line reads as separate values.
#include "appenv.h"
#include "printedreport.h"
#include "printmodule.h"
#include "simprogram.h"

#include "app/core/mesures.h"
#include "app/pages/analyse/anadravo.h"
#include "app/pages/analyse/analysepage.h"
#include "app/reports/print.h"
#include "app/reports/reportset.h"
#include "app/shell/norvmain.h"
#include "app/widgets/pagecontrol.h"
#include "norvbox.h"
#include "platform/paint/paintbox.h"

#include <QCoreApplication>
#include <QDate>
#include <QLineEdit>
#include <gtest/gtest.h>

using namespace norv::app;

namespace {

// A printed value without its unit.
QString figure(const QString& text) { return text.section(' ', 0, 0); }

} // namespace

TEST(CouplingPrintOfASimulatedCapture, PrintsTheFiguresOfTheCouplingView)
{
    norv::test::AppEnv env;
    // The module exists before the forms, which lend it the coupling view's figures and drawing.
    norv::test::ScopedPrintModule print(nullptr);
    norv::test::SimulatedProgram program(env);
    ASSERT_NO_FATAL_FAILURE(program.StartCoupled());
    ASSERT_NO_FATAL_FAILURE(program.AddPatientAndExamination());
    TMesures& m = *fmNorvMain->Mesures;
    print.module.Mesures = &m;
    norv::paint::PaintBox live;
    live.resize(240, 240);
    NBInitDraw(live.handle(), 0, 0, 240, 240);
    ASSERT_NO_FATAL_FAILURE(program.RecordCouplingInto(1, "10:00:00"));
    m.SetCurSlot(1);
    fmNorvMain->PC_PAGE->SetActivePage(TfmNorvMain::PageDetail);
    fmNorvMain->PC_PAGEChange();
    QCoreApplication::processEvents();
    TfmAnaDravo& view = *fmNorvMain->TS_Detail->fmAnaDravo;
    ASSERT_TRUE(view.isVisibleTo(fmNorvMain));
    view.ShowResults();

    // A few loaded images, as the animation shows them.
    Report report = *MakeReport("ppCouplage");
    int compared = 0;
    for (int image = 1; image <= m.Slots[1].NbImages && compared < 4; image += 7) {
        NBResultRec left{};
        if (NBResult(m.Slots[1].Handle, image, 1, &left) <= 0 || left.surface <= 0)
            continue;
        ++compared;
        SCOPED_TRACE(testing::Message() << "image " << image);
        m.Slots[1].CurImage = image;
        view.ShowResults();
        print.module.FillCouplage(report, SlotsOf(m));
        const char* side[] = {"PG", "PD"};
        for (int foot = 0; foot < 2; ++foot) {
            SCOPED_TRACE(side[foot]);
            const auto& zones = foot == 0 ? view.ZonesG : view.ZonesD;
            // The foot's surface, as the zone table totals it, and its thrust and weight.
            EXPECT_EQ(figure(report.item(QString("ppCouSurf") + side[foot]).text), zones[6]->text().trimmed());
            EXPECT_EQ(figure(report.item(QString("ppCouThrust") + side[foot]).text), zones[7]->text().trimmed());
            EXPECT_EQ(figure(report.item(QString("ppCouPoids") + side[foot]).text), zones[8]->text().trimmed());
            EXPECT_EQ(figure(report.item(QString("ppCouSurf_Top_") + (foot == 0 ? "Left" : "Right")).text),
                      zones[0]->text().trimmed());
        }
    }
    EXPECT_GT(compared, 1);
    // The footprint printed is the coupling view's drawing of the slot, not a blank picture.
    const QImage foot = report.item("ppCouFootImage").image;
    ASSERT_FALSE(foot.isNull());
    int coloured = 0;
    for (int y = 0; y < foot.height(); y += 4)
        for (int x = 0; x < foot.width(); x += 4)
            coloured += foot.pixelColor(x, y).saturation() > 80 ? 1 : 0;
    EXPECT_GT(coloured, 50);
    const QString text = norv::test::printed(report, "couplage-simulated");
    if (text.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    EXPECT_TRUE(text.contains(QDate::currentDate().toString("dd/MM/yyyy") + " Heure")) << text.toStdString();
}
