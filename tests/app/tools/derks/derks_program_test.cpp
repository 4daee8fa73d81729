// The morphology button of the analysis page in the program started on a simulated plate: a stance
// is refused, a step opens the window, whose points are placed, kept and shown again.
#include "appenv.h"
#include "printmodule.h"
#include "simprogram.h"

#include "app/core/acqcontroller.h"
#include "app/core/mesures.h"
#include "app/core/settings.h"
#include "app/dialogs/typeform.h"
#include "app/pages/accueil/accueil.h"
#include "app/pages/accueil/accueilpage.h"
#include "app/pages/acquisition/acquisitioncommands.h"
#include "app/pages/acquisition/acquisitionpage.h"
#include "app/pages/analyse/analysepage.h"
#include "app/reports/preview.h"
#include "app/reports/print.h"
#include "app/tools/derks/derks.h"
#include "app/widgets/pagecontrol.h"
#include "platform/db/query.h"

#include <QDeadlineTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

using namespace norv::app;

namespace {

// Records one measurement of that kind from the acquisition page's buttons; its recording.
int record(QPushButton* kind)
{
    TAcquisitionPage& page = *fmNorvMain->TS_Mesure;
    fmNorvMain->PC_PAGE->SetActivePage(TfmNorvMain::PageMesure);
    fmNorvMain->PC_PAGEChange();
    int result = 0;
    // Acq belongs to the page's commands and outlives this call, while the slot below writes to
    // the local result. It therefore has to be disconnected before returning.
    TAcqController& run = *page.Commands()->Acq;
    const auto done = QObject::connect(&run, &TAcqController::finished, [&](int id, quint16) { result = id; });
    // Both clicks are queued before B_Mes_New is pressed, as they fire once events are processed:
    // the kind at the first chance, B_Mes_Ok 600 ms later. Queued after it, they would come too
    // late if that click waits for an answer.
    QTimer::singleShot(0, kind, [kind] { kind->click(); });
    QTimer::singleShot(600, &page, [&page] { page.B_Mes_Ok->click(); });
    page.B_Mes_New->click();
    // Events are pumped until the run has stopped and B_Pause is disabled, for at most a minute.
    // If finished never came, the result stays 0, which the callers reject.
    const QDeadlineTimer deadline(60000);
    while ((run.Running() || page.B_Pause->isEnabled()) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QObject::disconnect(done);
    return result;
}

} // namespace

TEST(DerksInTheProgram, AStepGetsItsPointsAndAStanceIsRefused)
{
    norv::test::AppEnv env;
    norv::test::SimulatedProgram program(env);
    // A fatal failure inside a helper ends only that helper; the wrapper stops the test here as
    // well. The settings are appended, so what the file already holds is kept.
    ASSERT_NO_FATAL_FAILURE(program.Start("VHM48SNX", std::nullopt, [&env] {
        QFile host(env.path("qoral.INI"));
        ASSERT_TRUE(host.open(QIODevice::Append));
        host.write("[Edition]\nBrand=17\n"); // the brand that shows the button
    }));
    fmNorvMain->TS_Accueil->fmAccueil->B_Patient->click();
    ASSERT_NO_FATAL_FAILURE(program.AddPatientAndExamination());
    norv::test::ScopedPrintModule print(fmNorvMain->Mesures.get());
    // Answers each box at once, Yes to a yes/no question and Ok to others, and keeps its text for
    // the checks.
    norv::ui::ScopedAnswerer answerer([&](const norv::ui::Box& box) {
        env.boxes << box.text;
        return box.buttons == norv::ui::Buttons::YesNo ? int(norv::ui::Yes) : int(norv::ui::Ok);
    });
    NBSetParamAcq(1, 1, 50);
    AppSettings().set("Preview", true);
    TAnalysePage& ana = *fmNorvMain->TS_Detail;

    ASSERT_GT(record(fmType->B_Stat), 0);
    // For a stance the button stays visible and enabled; the refusal comes as a message on the
    // click, before Driver is called.
    ASSERT_FALSE(ana.B_Derks->isHidden());
    ASSERT_TRUE(ana.B_Derks->isEnabled());
    bool opened = false;
    TfmDerks::Driver = [&](TfmDerks&) { opened = true; };
    ana.B_Derks->click();
    EXPECT_FALSE(opened);
    EXPECT_EQ(env.boxes.last(), "Measure shoud be Dynamique to proceed");

    const int step = record(fmType->B_Dyn);
    ASSERT_GT(step, 0);
    const TMesures::TSlot& slot = fmNorvMain->Mesures->Slots[fmNorvMain->Mesures->CurSlot];
    ASSERT_EQ(slot.TypeMes, 'D');
    TfmDerks::Driver = [&](TfmDerks& w) {
        opened = true;
        ASSERT_FALSE(w.Footprints[1].isNull());
        EXPECT_EQ(w.Keys.Mes, slot.PkMes);
        // Each point lies 26 pixels below the last, and the remainder keeps x between 230 and 369:
        // point 1 falls at (271, 106), point 4 at (254, 184). No two coincide.
        for (int n = 1; n <= kDerksPoints; ++n)
            w.PlacePoint(QPoint(230 + (n * 41) % 140, 80 + n * 26));
        EXPECT_TRUE(w.Set.Complete());
        w.setWindowState(Qt::WindowNoState);
        w.resize(1400, 720);
        w.show();
        QCoreApplication::processEvents();
        w.grab().save(norv::test::walkFolder() + "/derks-window.png");
        // Printed through the preview: the report of the window's box and lengths.
        std::optional<Report> seen;
        // Queued before the print click so that it runs while the preview is open, copies the
        // report and closes it. Without a preview, seen stays empty and the assertion below shows
        // the boxes instead.
        QTimer::singleShot(0, [&seen] {
            if (!fmPreview)
                return;
            seen = fmPreview->report();
            fmPreview->close();
        });
        w.btPrint->click();
        ASSERT_TRUE(seen) << env.boxes.join('|').toStdString();
        EXPECT_EQ(seen->name(), "ppDerks");
        EXPECT_EQ(seen->item("ppMemo1").text.split('\n').size(), 12);
        EXPECT_FALSE(seen->item("ppFoot").image.isNull());
        EXPECT_EQ(seen->item("ppDerksPatNom").text, "LEROY");
        w.btSave->click();
    };
    ana.B_Derks->click();
    EXPECT_TRUE(opened);
    norv::db::Query q(F_Data->DB, "select count(*) from Docs where TYPE = 99 and FK_MES = ?");
    q.setParams({slot.PkMes});
    ASSERT_TRUE(q.open());
    EXPECT_EQ(q.value(0).toInt(), 2);

    // Opened again, the left foot shows its twelve lengths at once.
    TfmDerks::Driver = [&](TfmDerks& w) {
        // No point is placed this time, so a complete set can only come from what btSave kept.
        EXPECT_TRUE(w.Set.Complete());
        EXPECT_EQ(w.Results().size(), 2 + 12) << w.Results().join('|').toStdString();
    };
    ana.B_Derks->click();
    // Driver is static and the functions given to it capture locals of this test by reference;
    // left in place, it would outlive them.
    TfmDerks::Driver = {};
}
