// The report composer in the running program, on the simulated plate: a static and a dynamic
// measurement recorded from the buttons, each composed on the "Rapport" page, saved as a template,
// reopened and printed to PDF (kept in build/test/tests/output/ for a person to look at).
#include "appenv.h"
#include "printmodule.h"
#include "simprogram.h"

#include "app/core/acqcontroller.h"
#include "app/core/mesures.h"
#include "app/dialogs/typeform.h"
#include "app/pages/accueil/accueil.h"
#include "app/pages/accueil/accueilpage.h"
#include "app/pages/acquisition/acquisitioncommands.h"
#include "app/pages/acquisition/acquisitionpage.h"
#include "app/pages/rapport/pizza.h"
#include "app/pages/rapport/rapportpage.h"
#include "app/reports/print.h"
#include "app/reports/reportrender.h"
#include "app/widgets/filedial.h"
#include "app/widgets/pagecontrol.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace norv::app;

// Takes the two measurement kinds through one loop: a click records on the simulated plate, the
// report page is filled from a drop list, then saved, cleared, reloaded and printed. The drop list
// serves twice, to fill the slots and to check what the reloaded template puts back in them. Both
// passes share one program, patient and examination, so the window's state carries over from the
// first to the second. File dialogs and printing are replaced by callbacks, which lets the clicks
// run to their end unattended.
TEST(ComposerOnTheSimulator, StaticAndDynamicPagesComposedSavedReopenedAndPrinted)
{
    norv::test::AppEnv env;
    norv::test::SimulatedProgram program(env);
    ASSERT_NO_FATAL_FAILURE(program.Start("VHM48SNX"));
    fmNorvMain->TS_Accueil->fmAccueil->B_Patient->click();
    ASSERT_NO_FATAL_FAILURE(program.AddPatientAndExamination());
    // The program's start makes the report module before the forms; this one stands in for it.
    norv::test::ScopedPrintModule print(fmNorvMain->Mesures.get());
    TF_Print& module = print.module;
    fmNorvMain->TS_Rapport->fmPizza->Print = &module;
    TAcquisitionPage& page = *fmNorvMain->TS_Mesure;
    NBSetParamAcq(1, 1, 50);
    norv::ui::ScopedAnswerer answerer(norv::test::YesOrOk);
    TAcqController& run = *page.Commands()->Acq;
    const QString out = QCoreApplication::applicationDirPath() + "/output";
    QDir().mkpath(out);

    // Each pair reads slot, then element: {0, 7} puts element 7 in slot 0. The extension names the
    // template file and is also what the file dialog must propose.
    const struct {
        QPushButton* kind;
        const char* name;
        std::initializer_list<std::pair<int, int>> drops; // slot, element
        QString extension;
    } runs[] = {{fmType->B_Stat, "static", {{0, 7}, {1, 19}, {2, 22}}, "StaRpt"},
                {fmType->B_Dyn, "dynamic", {{0, 11}, {1, 17}, {2, 22}, {3, 25}, {4, 65}, {5, 21}}, "DynRpt"}};
    for (const auto& r : runs) {
        SCOPED_TRACE(r.name);
        fmNorvMain->PC_PAGE->SetActivePage(TfmNorvMain::PageMesure);
        fmNorvMain->PC_PAGEChange();
        QPushButton* kind = r.kind;
        // Queued before B_Mes_New is clicked: a zero timer fires once an event loop runs, so the
        // kind is chosen while that click is waiting for its answer. Queued afterwards, it would
        // come too late.
        QTimer::singleShot(0, kind, [kind] { kind->click(); });
        norv::test::PreviewValidator validator(page, run);
        page.B_Mes_New->click();
        const QDeadlineTimer deadline(60000);
        // Events are pumped here because the recording advances through them. The deadline ends
        // the wait after 60 seconds, so a recording that never stops fails the assertion below
        // instead of hanging the test.
        while ((run.Running() || page.B_Pause->isEnabled()) && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_FALSE(run.Running());
        ASSERT_GT(fmNorvMain->Mesures->Slots[1].Handle, 0);

        fmNorvMain->PC_PAGE->SetActivePage(TfmNorvMain::PageRapport);
        fmNorvMain->PC_PAGEChange();
        QCoreApplication::processEvents();
        TfmPizza& pizza = *fmNorvMain->TS_Rapport->fmPizza;
        pizza.FormShow();
        pizza.LoadThumbnails();
        pizza.ClearReport();
        for (const auto& [slot, id] : r.drops) {
            // Asked slot by slot, so each check sees the elements already dropped before it.
            ASSERT_TRUE(pizza.CanDrop(slot, id)) << slot << " " << id;
            pizza.Drop(slot, id);
        }
        fmNorvMain->grab().save(out + QString("/composer-%1.png").arg(r.name));

        const QString file = env.path(QString("page.") + r.extension);
        // Answers both the save and the load below with the same path, and checks the extension
        // each time. It captures this pass's locals by reference, so the next pass must set it
        // again before its own clicks.
        pizza.RunDialog = [&](TFileDial& d) {
            EXPECT_EQ(d.DefaultExt, r.extension);
            return file;
        };
        fmNorvMain->TS_Rapport->B_Rapport_Save->click();
        fmNorvMain->TS_Rapport->B_Rapport_RAZ->click();
        // The slot has to be empty here, otherwise the checks after loading could pass on
        // leftovers.
        EXPECT_EQ(pizza.Prints->Occupant(0), nullptr);
        fmNorvMain->TS_Rapport->B_Rapport_Load->click();
        for (const auto& [slot, id] : r.drops)
            EXPECT_EQ(pizza.Prints->Occupant(slot) ? pizza.Prints->Occupant(slot)->Kind : -1, id);

        std::optional<Report> printed;
        // Copied, since the report is used long after the callback returns. If the click delivers
        // nothing, the optional stays empty and the next assertion stops the test.
        pizza.Deliver = [&](Report& report) { printed = report; };
        fmNorvMain->TS_Rapport->B_Rapport_Print->click();
        ASSERT_TRUE(printed);
        const QString pdf = out + QString("/composer-%1.pdf").arg(r.name);
        ASSERT_TRUE(WritePdf(*printed, pdf));
        PageImage(*printed, 0, 96).save(out + QString("/composer-%1-report.png").arg(r.name));
        EXPECT_TRUE(printed->shown(printed->item("ppRSectionUn")));
        EXPECT_FALSE(printed->item("ppImg0").image.isNull()); // the footprint drawn by the library
        const QString tool = QStandardPaths::findExecutable("pdftotext");
        // Without pdftotext the text checks are left out, but the loop still goes on to the other
        // kind.
        if (tool.isEmpty())
            continue;
        QProcess p;
        p.start(tool, {"-layout", pdf, "-"});
        p.waitForFinished(30000);
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        EXPECT_TRUE(text.contains("LEROY")) << text.toStdString();
        EXPECT_TRUE(text.contains("Surface")) << text.toStdString();
    }
}
