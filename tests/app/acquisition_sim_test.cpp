// Acquisition from the main window on the simulated plate of a seeded folder, through the real
// library: a stance and a step recorded with the page's buttons end as measurement and recording
// rows, load on the analysis page and draw a picture. Pictures of each step go to
// build/test/walk/ for a person to look at.
#include "appenv.h"
#include "simprogram.h"

#include "app/core/acqcontroller.h"
#include "app/core/define.h"
#include "app/core/library.h"
#include "app/core/mesures.h"
#include "app/core/terminate.h"
#include "app/core/theme.h"
#include "app/data/datamodule.h"
#include "app/data/seed.h"
#include "app/dialogs/typeform.h"
#include "app/pages/accueil/accueil.h"
#include "app/pages/accueil/accueilpage.h"
#include "app/pages/acquisition/acquisitioncommands.h"
#include "app/pages/acquisition/acquisitionpage.h"
#include "app/pages/analyse/analyse.h"
#include "app/pages/analyse/analysepage.h"
#include "app/pages/examen/examen.h"
#include "app/pages/examen/examenpage.h"
#include "app/shell/norvmain.h"
#include "app/shell/startforms.h"
#include "app/widgets/pagecontrol.h"
#include "app/widgets/paintbox.h"
#include "library/face/lifecycle.h"
#include "library/link/plate.h"
#include "norvbox.h"
#include "platform/db/table.h"
#include "platform/paint/paintbox.h"

#include <QCoreApplication>
#include <QDate>
#include <QDeadlineTimer>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace norv::app;

namespace {

using norv::test::drawn;
using norv::test::walkFolder;

int rowsOf(const QString& folder, const QString& table, const QString& field, int value)
{
    norv::db::Table t(folder, table);
    t.open();
    return t.locate(field, value) ? 1 : 0;
}

} // namespace

TEST(AcquisitionOnTheSimulator, AStanceAndAStepFromTheButtonsToTheAnalysisPage)
{
    norv::test::AppEnv env;
    norv::test::SimulatedProgram program(env);
    ASSERT_NO_FATAL_FAILURE(program.Start("VHM48SNX"));
    fmNorvMain->TS_Accueil->fmAccueil->B_Patient->click();
    env.boxes.clear();
    ASSERT_NO_FATAL_FAILURE(program.AddPatientAndExamination());
    TF_Data& d = *F_Data;
    TAcquisitionPage& page = *fmNorvMain->TS_Mesure;
    fmNorvMain->PC_PAGE->SetActivePage(TfmNorvMain::PageMesure);
    fmNorvMain->PC_PAGEChange();
    NBSetParamAcq(1, 1, 50); // a one-second step

    const struct {
        QPushButton* kind;
        const char* name;
        QString type;
        QStringList boxes; // the library's own prompts, answered by the operator
    } runs[] = {{fmType->B_Stat, "static", "S", {}},
                {fmType->B_Dyn, "dynamic", "D",
                 {"Attente pied gauche", "L'acquisition est-elle correcte ?", "Attente pied droit",
                  "L'acquisition est-elle correcte ?"}}};
    // The operator answers the library's prompts as it asks: Ok, or yes to a question.
    QStringList asked;
    norv::ui::ScopedAnswerer answerer([&](const norv::ui::Box& box) {
        asked << box.text;
        return norv::test::YesOrOk(box);
    });
    int result = 0;
    TAcqController& run = *fmNorvMain->TS_Mesure->Commands()->Acq;
    QObject::connect(&run, &TAcqController::finished, [&](int id, quint16) { result = id; });
    for (const auto& r : runs) {
        SCOPED_TRACE(r.name);
        QPushButton* kind = r.kind;
        QTimer::singleShot(0, kind, [kind] {
            kind->window()->grab().save(walkFolder() + "/acq-kind.png");
            kind->click();
        });
        bool livePictured = false;
        // The live picture shows while the plate runs; the operator validates the stance.
        norv::test::PreviewValidator validator(page, run, [&] {
            fmNorvMain->grab().save(walkFolder() + QString("/acq-%1-live.png").arg(r.name));
            livePictured = page.pbLive->isVisible();
        });
        page.B_Mes_New->click();
        const QDeadlineTimer deadline(60000);
        while ((run.Running() || page.B_Pause->isEnabled()) && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_FALSE(run.Running());
        EXPECT_TRUE(livePictured);
        EXPECT_EQ(asked, r.boxes);
        asked.clear();
        ASSERT_GT(result, 0) << page.TB_AcquiCaption->text().toStdString();
        ASSERT_FALSE(d.tMes.isEmpty());
        EXPECT_EQ(d.tMes.asString("Type"), r.type);
        const int recording = result;
        EXPECT_EQ(d.tMes.asInteger("FK_Dat"), recording);
        EXPECT_EQ(rowsOf(env.path("DATA"), "Data", "ID_Acq", recording), 1);
        EXPECT_EQ(fmNorvMain->PC_PAGE->ActivePageIndex(), TfmNorvMain::PageDetail);
        EXPECT_EQ(fmNorvMain->Mesures->Slots[1].Handle, recording);
        QCoreApplication::processEvents();
        const QImage shown = fmNorvMain->Mesures->AnaBox->grab().toImage();
        EXPECT_TRUE(drawn(shown));
        fmNorvMain->grab().save(walkFolder() + QString("/acq-%1-analysis.png").arg(r.name));
        fmNorvMain->PC_PAGE->SetActivePage(TfmNorvMain::PageMesure);
        fmNorvMain->PC_PAGEChange();
    }
}

TEST(AcquisitionOnTheSimulator, ANewExaminationGoesOnWithItsFirstAcquisitionAndACorrectedWeightReachesItsRecordings)
{
    norv::test::AppEnv env;
    norv::test::SimulatedProgram program(env);
    ASSERT_NO_FATAL_FAILURE(program.Start("VHM48SNX"));
    fmNorvMain->TS_Accueil->fmAccueil->B_Patient->click();
    ASSERT_NO_FATAL_FAILURE(program.AddPatientAndExamination());
    TF_Data& d = *F_Data;
    TExamenPage& exam = *fmNorvMain->TS_Examen;
    TAcquisitionPage& page = *fmNorvMain->TS_Mesure;
    QStringList said;
    norv::ui::ScopedAnswerer answerer([&](const norv::ui::Box& box) {
        said << box.text;
        return box.buttons == norv::ui::Buttons::YesNo ? int(norv::ui::Yes) : int(norv::ui::Ok);
    });
    fmNorvMain->PC_PAGE->SetActivePage(TfmNorvMain::PageExamen);
    fmNorvMain->PC_PAGEChange();

    // A new examination validated on its page: the acquisition page starts its first measurement,
    // and the operator, asked for the kind, takes a stance.
    bool asked = false;
    TAcqController& run = *page.Commands()->Acq;
    // The operator picks the kind when asked, then validates the stance once the plate runs.
    QTimer operatorHand;
    QObject::connect(&operatorHand, &QTimer::timeout, [&] {
        if (!asked && fmType->isVisible()) {
            asked = true;
            fmType->B_Stat->click();
        } else if (asked && run.Running() && page.B_Mes_Ok->isEnabled()) {
            page.B_Mes_Ok->click();
        }
    });
    operatorHand.start(300);
    exam.B_Exa_New->click();
    exam.fmExamen->T_Poids2->setText("58");
    exam.fmExamen->T_Taille2->setText("170");
    exam.fmExamen->T_Pointure2->setText("39");
    exam.B_Exa_OK->click();
    const QDeadlineTimer deadline(60000);
    while ((run.Running() || page.B_Pause->isEnabled()) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    operatorHand.stop();
    ASSERT_TRUE(asked) << "the kind of the first acquisition is asked";
    EXPECT_EQ(fmNorvMain->PC_PAGE->ActivePageIndex(), TfmNorvMain::PageDetail);
    ASSERT_FALSE(d.tMes.isEmpty());
    const int recording = d.tMes.asInteger("FK_Dat");
    ASSERT_GT(recording, 0);
    // In the examination just made, which the patient's body measures now follow.
    const int made = d.tExa.asInteger("PK_Exa");
    EXPECT_EQ(d.tMes.asInteger("FK_EXA"), made);
    EXPECT_EQ(d.tExa.asString("Taille"), "170");
    EXPECT_EQ(d.tPat.asString("TAILLE"), "170");
    ASSERT_EQ(fmNorvMain->Mesures->Slots[std::size_t(fmNorvMain->Mesures->CurSlot)].Handle, recording);

    // The examination's weight corrected from 58 to 70 reaches the recording, which is read again.
    fmNorvMain->PC_PAGE->SetActivePage(TfmNorvMain::PageExamen);
    fmNorvMain->PC_PAGEChange();
    exam.B_Exa_Modif->click();
    exam.fmExamen->T_Poids2->setText("70");
    exam.fmExamen->T_Taille2->setText("172");
    exam.fmExamen->T_Pointure2->setText("40");
    exam.B_Exa_OK->click();
    norv::db::Table data(env.path("DATA"), "Data");
    ASSERT_TRUE(data.open() && data.locate("ID_Acq", recording));
    EXPECT_DOUBLE_EQ(data.asFloat("Poids"), 70.0) << qPrintable(said.join('|'));
    EXPECT_EQ(d.tExa.asInteger("PK_Exa"), made);
    EXPECT_EQ(fmNorvMain->Mesures->Slots[std::size_t(fmNorvMain->Mesures->CurSlot)].Handle, recording);
}
