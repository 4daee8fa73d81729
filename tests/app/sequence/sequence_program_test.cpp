// The sequence analysis in the program on the simulated plate: a dynamic step recorded from the
// buttons, the graphs page's twelve-zone entry lending the analysis to its window and taking it
// back, and the rotation on the sequence page stored once, a cancel storing nothing.
#include "appenv.h"
#include "picturemenucheck.h"
#include "simprogram.h"

#include "app/core/acqcontroller.h"
#include "app/core/mesures.h"
#include "app/data/datamodule.h"
#include "app/dialogs/typeform.h"
#include "app/pages/accueil/accueil.h"
#include "app/pages/accueil/accueilpage.h"
#include "app/pages/acquisition/acquisitioncommands.h"
#include "app/pages/acquisition/acquisitionpage.h"
#include "app/pages/analyse/anal12zone.h"
#include "app/pages/sequentielle/anaseq.h"
#include "app/pages/sequentielle/sequentiellepage.h"
#include "app/shell/norvmain.h"
#include "app/widgets/pagecontrol.h"
#include "app/widgets/paintbox.h"
#include "platform/db/table.h"
#include "platform/ui/msgbox.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace norv::app;

namespace {

// Opens a table of its own at each call, so the count comes from what is stored in the folder and
// not from a table the program already has open.
int rows(const QString& folder, const QString& table)
{
    norv::db::Table t(folder, table);
    t.open();
    return t.recordCount();
}

// The page is set before its change handler is called by hand, so the handler finds the new page
// active. The events processed last let posted work such as layout run before the caller looks at
// the widgets.
void showPage(int page)
{
    fmNorvMain->PC_PAGE->SetActivePage(page);
    fmNorvMain->PC_PAGEChange();
    QCoreApplication::processEvents();
}

} // namespace

TEST(SequenceInTheProgram, TwelveZoneWindowAndRotationOfADynamicStep)
{
    norv::test::AppEnv env;
    norv::test::SimulatedProgram program(env);
    // The helper uses ASSERT inside a void function, which leaves only that function. The wrapper
    // ends the test too, before the forms are used.
    ASSERT_NO_FATAL_FAILURE(program.Start("VHM48SNX"));
    fmNorvMain->TS_Accueil->fmAccueil->B_Patient->click();
    ASSERT_NO_FATAL_FAILURE(program.AddPatientAndExamination());
    TAcquisitionPage& page = *fmNorvMain->TS_Mesure;
    showPage(TfmNorvMain::PageMesure);
    NBSetParamAcq(1, 1, 50);
    norv::ui::ScopedAnswerer answerer(norv::test::YesOrOk);
    TAcqController& run = *page.Commands()->Acq;
    // The choice is queued before the New button is pressed: a zero timer fires only once an event
    // loop runs, so it reaches the kind dialog while the click below is being handled.
    QTimer::singleShot(0, fmType->B_Dyn, [] { fmType->B_Dyn->click(); });
    // Its timers are members, so it has to live until the wait below is over. It presses the
    // validation button once the preview has been available for 600 ms.
    norv::test::PreviewValidator validator(page, run);
    page.B_Mes_New->click();
    const QDeadlineTimer deadline(60000);
    // A stopped run is not enough, the Pause button must be disabled too. The 60 s limit ends the
    // loop, so a recording that gets stuck cannot hang the test here.
    while ((run.Running() || page.B_Pause->isEnabled()) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    TMesures& m = *fmNorvMain->Mesures;
    ASSERT_EQ(m.Slots[1].TypeMes, 'D');
    const int recording = m.Slots[1].Handle;
    ASSERT_GT(recording, 0);

    // The graphs page's entry opens the twelve-zone window with the analysis; it comes back after.
    showPage(TfmNorvMain::PageGraph);
    TSequentiellePage* seqPage = fmNorvMain->TS_Seq;
    TfmAnaSeq* seq = seqPage->fmAnaSeq;
    QAction* twelve = nullptr;
    for (QAction* a : fmNorvMain->popAnaZone->actions())
        if (a->objectName() == "pop12zones")
            twelve = a;
    ASSERT_TRUE(twelve);
    // The timer below fills these in. They start at failing values, so a callback that did not run
    // fails the expectations.
    bool lent = false, rotationHidden = false;
    int zones = 0;
    // The look at the window is set up before the trigger, which returns only when the window has
    // closed. By then the analysis is back on its page, so the state seen in between is kept in
    // the variables above.
    QTimer::singleShot(300, frmAnal12Zone, [&] {
        lent = seq->parentWidget() == frmAnal12Zone && seq->isVisible();
        rotationHidden = seq->cbRotation->isHidden();
        zones = seq->chForce->SeriesCount();
        frmAnal12Zone->grab().save(norv::test::walkFolder() + "/sequence-12zones.png");
        frmAnal12Zone->sbQuit->click();
    });
    twelve->trigger();
    EXPECT_TRUE(lent);
    EXPECT_TRUE(rotationHidden);
    EXPECT_EQ(zones, 12);
    EXPECT_EQ(seq->parentWidget(), seqPage);
    // The sequence page is not the active one here, so isVisible would be false in any case;
    // isHidden tells only whether the box itself was hidden.
    EXPECT_FALSE(seq->cbRotation->isHidden());

    // The sequence page: a cancelled rotation stores nothing, an accepted one a single copy.
    showPage(TfmNorvMain::PageSeq);
    EXPECT_EQ(seq->chSurface->SeriesCount(), 12);
    fmNorvMain->grab().save(norv::test::walkFolder() + "/sequence-page.png");
    // The drawing borrows the frame's paint-box popup.
    norv::test::ExpectPictureMenu(*fmNorvMain->PaintBoxMenu, seq->pbProtoc, env.path("sequence.jpg"));
    const QString data = env.path("DATA");
    // The counts before any rotation are the base for both halves: unchanged after the cancel,
    // exactly one more after the acceptance.
    const int recordings = rows(data, "Data"), measures = rows(data, "Mesure");
    seq->cbRotation->click();
    seq->upAngle->setValue(10);
    seq->B_Cancel_Rot->click();
    seq->cbRotation->click();
    EXPECT_EQ(rows(data, "Data"), recordings);
    EXPECT_EQ(rows(data, "Mesure"), measures);

    seq->cbRotation->click();
    seq->upAngle->setValue(10);
    seq->B_Valid_Rot->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(rows(data, "Data"), recordings + 1);
    EXPECT_EQ(rows(data, "Mesure"), measures + 1);
    TF_Data& d = *F_Data;
    EXPECT_TRUE(d.tMes.asString("Note").startsWith("Mesure retournée de ")) << d.tMes.asString("Note").toStdString();
    EXPECT_TRUE(d.tMes.asBoolean("DIAGONALE"));
    EXPECT_TRUE(d.tMes.asBoolean("POST_SEQ"));
    // A new number shows that the rotation did not overwrite the recording it started from.
    EXPECT_NE(d.tMes.asInteger("FK_Dat"), recording);
    EXPECT_EQ(m.Slots[1].Handle, d.tMes.asInteger("FK_Dat")) << "the copy is loaded";
}
