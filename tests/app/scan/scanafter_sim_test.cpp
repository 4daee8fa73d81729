// A static recording with "puis Scan" on the simulated plate of a seeded folder: the scanner window
// follows the recording and scans through SANE's test backend, and the scan is stored with the
// measurement.
#include "appenv.h"
#include "simprogram.h"

#include "app/core/acqcontroller.h"
#include "app/core/define.h"
#include "app/core/mesures.h"
#include "app/data/datamodule.h"
#include "app/dialogs/typeform.h"
#include "app/pages/accueil/accueil.h"
#include "app/pages/accueil/accueilpage.h"
#include "app/pages/acquisition/acquisitioncommands.h"
#include "app/pages/acquisition/acquisitionpage.h"
#include "app/pages/analyse/analysepage.h"
#include "app/shell/norvmain.h"
#include "app/widgets/pagecontrol.h"
#include "norvbox.h"
#include "platform/db/table.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace norv::app;

// Drives one measurement through the program's own pages, from a new patient to the stored files,
// while boxes are answered automatically. The id delivered by the finished signal ties the checks
// together: the table row is located by it and both image names are built from it. Every answer
// has to be prepared before the click that starts the recording, since from then on the test only
// pumps events until the run has ended.
TEST(ScanAfterRecording, AStaticWithTheScanOptionIsScannedAndStored)
{
    // SANE finds its configuration through this variable, so it is set before the program starts
    // and looks for the source test:0.
    qputenv("SANE_CONFIG_DIR", NORV_SANE_CONFIG);
    norv::test::AppEnv env;
    norv::test::SimulatedProgram program(env);
    ASSERT_NO_FATAL_FAILURE(program.Start("VHM48SNX", std::nullopt, [&env] {
        env.write("qoral.INI", "[Main]\nOneShot=0\nLanguage=12\nCreateAlias=1\n[Scan]\nSource=test:0\n");
    }));
    ASSERT_TRUE(TwainSourceOk);
    fmNorvMain->TS_Accueil->fmAccueil->B_Patient->click();
    ASSERT_NO_FATAL_FAILURE(program.AddPatientAndExamination());
    TAcquisitionPage& page = *fmNorvMain->TS_Mesure;
    fmNorvMain->PC_PAGE->SetActivePage(TfmNorvMain::PageMesure);
    fmNorvMain->PC_PAGEChange();

    QStringList asked;
    norv::ui::ScopedAnswerer answerer([&](const norv::ui::Box& box) {
        asked << box.text;
        return int(norv::ui::Ok);
    });
    int result = 0;
    TAcqController& run = *page.Commands()->Acq;
    QObject::connect(&run, &TAcqController::finished, [&](int id, quint16) { result = id; });
    // Queued before B_Mes_New is clicked, so the option is ticked and confirmed as soon as events
    // are processed.
    QTimer::singleShot(0, fmType, [] {
        EXPECT_FALSE(fmType->pScan->isHidden()) << "\"puis Scan\" is offered";
        fmType->cbScan->setChecked(true);
        fmType->pScanClick();
    });
    QTimer::singleShot(600, &page, [&] { page.B_Mes_Ok->click(); });
    page.B_Mes_New->click();
    const QDeadlineTimer deadline(60000);
    // Waiting on the pause button as well covers a moment when Running() is already false but the
    // page is not finished. The deadline turns a hang into a failure: result then stays 0 unless
    // finished was emitted.
    while ((run.Running() || page.B_Pause->isEnabled()) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_GT(result, 0) << page.TB_AcquiCaption->text().toStdString();
    // Comparing the whole list also proves that no other box appeared during the recording or the
    // scan.
    EXPECT_EQ(asked, QStringList{"Positionnez le patient en appui bi-podal !"});

    norv::db::Table m(F_Data->DB, "Mesure");
    ASSERT_TRUE(m.open() && m.locate("FK_Dat", result));
    EXPECT_EQ(m.asString("Type"), "S");
    EXPECT_EQ(m.asString("VIDEO_RIGHT"), QString("Scan%1.jpg").arg(result));
    EXPECT_TRUE(QFileInfo::exists(ScansDir + QString("Scan%1.jpg").arg(result)));
    EXPECT_TRUE(QFileInfo::exists(ScansDir + QString("Scan%1_L.jpg").arg(result)));
    EXPECT_TRUE(fmNorvMain->TS_Detail->B_Ana_Scan->isEnabled());
    EXPECT_FALSE(fmType->ScanAfter);
    qunsetenv("SANE_CONFIG_DIR");
}
