// The step mosaic and the synthesis in the program on the simulated plate: a dynamic recording made
// from the buttons, its gait events marked on the mosaic and shown on the graphs page, an
// intermediate sequence stored as a new measurement, and the synthesis opened from the graphs page.
#include "appenv.h"
#include "simprogram.h"

#include "app/core/acqcontroller.h"
#include "app/core/mesures.h"
#include "app/data/datamodule.h"
#include "app/dialogs/typeform.h"
#include "app/pages/accueil/accueil.h"
#include "app/pages/accueil/accueilpage.h"
#include "app/pages/acquisition/acquisitioncommands.h"
#include "app/pages/acquisition/acquisitionpage.h"
#include "app/pages/analyse/analysepage.h"
#include "app/pages/graphes/graph.h"
#include "app/pages/graphes/graphespage.h"
#include "app/shell/norvmain.h"
#include "app/tools/mosaic/mosaiq.h"
#include "app/tools/synthese/synthese.h"
#include "app/widgets/pagecontrol.h"
#include "platform/db/table.h"
#include "platform/ui/msgbox.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace norv::app;

namespace {
// Selects the page, runs the page-change handler by hand, then lets queued events through, so the
// page has reacted before the test reads or clicks anything on it.
void showPage(int page)
{
    fmNorvMain->PC_PAGE->SetActivePage(page);
    fmNorvMain->PC_PAGEChange();
    QCoreApplication::processEvents();
}

// Counts through a table object of its own, opened afresh at each call, so the count leaves the
// current record of F_Data's tables where it was. The Note and POST_SEQ checks below read that
// record.
int rows(const QString& folder, const QString& table)
{
    norv::db::Table t(folder, table);
    t.open();
    return t.recordCount();
}

// A click in the middle of an image's cell.
void clickImage(TfmMosaiq& w, int image, bool ctrl = false)
{
    // The cell depends on the page shown at the moment of the click, so it is worked out again for
    // each click rather than kept.
    const auto [column, row] = MosaicCell(image, w.Page);
    const QSize cell = w.CellSize();
    const QPoint at(column * cell.width() + cell.width() / 2, row * cell.height() + cell.height() / 2);
    w.MouseDown(at, ctrl);
    w.MouseUp(at);
    if (!ctrl)
        w.Click();
}
} // namespace

TEST(MosaicInTheProgram, EventsMarkedOnTheMosaicShowOnTheGraphsPageAndTheSynthesisOpens)
{
    norv::test::AppEnv env;
    norv::test::SimulatedProgram program(env);
    ASSERT_NO_FATAL_FAILURE(program.Start("VHM48SNX"));
    fmNorvMain->TS_Accueil->fmAccueil->B_Patient->click();
    ASSERT_NO_FATAL_FAILURE(program.AddPatientAndExamination());
    TAcquisitionPage& page = *fmNorvMain->TS_Mesure;
    showPage(TfmNorvMain::PageMesure);
    NBSetParamAcq(1, 1, 50);
    norv::ui::ScopedAnswerer answerer(norv::test::YesOrOk);
    TAcqController& run = *page.Commands()->Acq;
    // Both timers are armed before B_Mes_New is clicked. A timer fires only from a running event
    // loop, so the type can be chosen even if the click does not return until it has been.
    QTimer::singleShot(0, fmType->B_Dyn, [] { fmType->B_Dyn->click(); });
    QTimer::singleShot(600, &page, [&] { page.B_Mes_Ok->click(); });
    page.B_Mes_New->click();
    // The wait lasts while the controller runs or Pause is still enabled. The 60 second deadline
    // lets a stuck recording reach the checks below instead of hanging the test.
    const QDeadlineTimer deadline(60000);
    while ((run.Running() || page.B_Pause->isEnabled()) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    TMesures& m = *fmNorvMain->Mesures;
    ASSERT_EQ(m.Slots[1].TypeMes, 'D');
    // The handle is kept for two later uses: reading the stored events back, and showing that slot
    // 1 still holds this recording after the sequence is cut.
    const int recording = m.Slots[1].Handle;
    ASSERT_GT(recording, 0);

    showPage(TfmNorvMain::PageDetail);
    TAnalysePage& ana = *fmNorvMain->TS_Detail;
    ASSERT_TRUE(ana.btMos->isVisibleTo(&ana));
    ASSERT_TRUE(ana.btMos->isEnabled());
    const QString data = env.path("DATA");
    // Counted before the mosaic opens, so that the single record added by the sequence shows up as
    // measures + 1.
    const int measures = rows(data, "Mesure");
    int perFoot = 0;
    bool opened = false;
    // Queued before the click on btMos, since the modal window holds that click until it closes. A
    // failed ASSERT in the lambda leaves the lambda alone, so `opened` carries the outcome to the
    // test body.
    QTimer::singleShot(300, &ana, [&] {
        auto* w = qobject_cast<TfmMosaiq*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        opened = true;
        perFoot = w->ImageCount;
        // Two plain clicks, at one third and two thirds of the foot, give the two inner events.
        // With 90 images they would be 30 and 60.
        clickImage(*w, perFoot / 3);
        clickImage(*w, 2 * perFoot / 3);
        // A one-image range of the left foot cut out as an intermediate sequence.
        clickImage(*w, 10, true);
        // Needs the range set by the Ctrl click just before. Message boxes raised on the way are
        // answered by the answerer installed at the start of the test.
        w->SequenceClick();
        w->grab().save(norv::test::walkFolder() + "/mosaic-program.png");
        // Ends the modal loop, which lets btMos->click() return and the checks below run.
        w->reject();
    });
    ana.btMos->click();
    ASSERT_TRUE(opened);
    int t[4] = {};
    // Read from the library and not from the window, which proves the events were stored. The
    // first and last images were not clicked: they are filled in as the outer two events.
    ASSERT_TRUE(NBGetTimeDyn(recording, 1, &t[0], &t[1], &t[2], &t[3]));
    EXPECT_EQ((std::array<int, 4>{t[0], t[1], t[2], t[3]}),
              (std::array<int, 4>{1, perFoot / 3, 2 * perFoot / 3, perFoot}));
    EXPECT_EQ(rows(data, "Mesure"), measures + 1);
    TF_Data& d = *F_Data;
    // The Ctrl click without a drag gives a range with the same image at both ends, hence 10 twice
    // in the note.
    EXPECT_TRUE(d.tMes.asString("Note").contains("Img 10 à 10")) << d.tMes.asString("Note").toStdString();
    EXPECT_TRUE(d.tMes.asBoolean("POST_SEQ"));
    EXPECT_EQ(m.Slots[1].Handle, recording) << "the new sequence is not loaded";

    // The graphs page shows the events; its synthesis button opens the left/right curves.
    showPage(TfmNorvMain::PageGraph);
    TGraphesPage& graphs = *fmNorvMain->TS_Graph;
    EXPECT_FALSE(graphs.fmGraph->PhG[0]->text().isEmpty());
    ASSERT_TRUE(graphs.B_Synthese->isVisibleTo(&graphs));
    bool synthesis = false;
    QTimer::singleShot(300, &graphs, [&] {
        auto* w = qobject_cast<TfmGraphDynLR*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        synthesis = true;
        // The curve has one point for each image of the foot, while the selected image starts one
        // past the last, at perFoot + 1.
        EXPECT_EQ(w->chSurf->PointCount(1), perFoot);
        EXPECT_EQ(w->SelectedImage, perFoot + 1);
        w->grab().save(norv::test::walkFolder() + "/synthesis-program.png");
        w->reject();
    });
    graphs.B_Synthese->click();
    EXPECT_TRUE(synthesis);
}
