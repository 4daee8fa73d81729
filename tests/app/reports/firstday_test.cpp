// A practitioner's first day through the main window, on the simulated plate of a seeded folder and
// the real library: the practice's identity, a new patient, an examination, a static measurement
// shown on the analysis page, its report previewed, printed to a PDF file and attached to the
// examination, then a dynamic measurement shown with both feet. Pictures of the windows go to
// build/test/walk/ for a person to look at. The guard of the program's main road.
#include "appenv.h"
#include "simprogram.h"

#include "app/core/acqcontroller.h"
#include "app/core/define.h"
#include "app/core/mesures.h"
#include "app/core/terminate.h"
#include "app/core/theme.h"
#include "app/core/units.h"
#include "app/data/datamodule.h"
#include "app/data/seed.h"
#include "app/dialogs/typeform.h"
#include "app/pages/accueil/accueil.h"
#include "app/pages/accueil/accueilpage.h"
#include "app/pages/acquisition/acquisitioncommands.h"
#include "app/pages/acquisition/acquisitionpage.h"
#include "app/pages/analyse/analysecommands.h"
#include "app/pages/analyse/analysepage.h"
#include "app/pages/examen/examen.h"
#include "app/pages/examen/examenpage.h"
#include "app/pages/patient/patientpage.h"
#include "app/reports/cab.h"
#include "app/reports/preview.h"
#include "app/reports/print.h"
#include "app/pages/video/videopage.h"
#include "app/shell/norvmain.h"
#include "app/shell/startforms.h"
#include "app/widgets/pagecontrol.h"
#include "library/face/lifecycle.h"
#include "library/link/plate.h"
#include "norvbox.h"

#include <QAction>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace norv::app;

namespace {

using norv::test::drawn;
using norv::test::walkFolder;

// A surface text of the report read as a number ("88,25 cm²" gives 88.25).
double surfaceOf(QString text)
{
    text = text.section(' ', 0, 0).replace(',', '.');
    return text.toDouble();
}

} // namespace

TEST(FirstDay, FromANewPatientToTheReportsOfItsRecordings)
{
    norv::test::AppEnv env;
    env.write("qoral.INI", "[Main]\nOneShot=0\nLanguage=12\nCreateAlias=1\n");
    QString error;
    ASSERT_TRUE(SeedDataFolder(env.dir(), "VHM48SNX", &error)) << error.toStdString();
    norv::lib::SetProgramFolder(env.dir());
    env.initDefine();
    InitTheme();
    LibraryApi real;
    ScopedLibrary scoped(real);
    auto print = std::make_unique<TF_Print>();
    F_Print = print.get();
    ASSERT_TRUE(DbVersionOk) << env.boxes.join('|').toStdString();
    auto data = std::make_unique<TF_Data>();
    F_Data = data.get();
    auto forms = std::make_unique<StartForms>();
    ASSERT_TRUE(StartupOk);
    fmNorvMain->resize(1280, 900);
    norv::test::showMainWindow();
    ASSERT_TRUE(AcqEnabled) << env.boxes.join('|').toStdString();
    fmNorvMain->TS_Accueil->fmAccueil->B_Patient->click();
    env.boxes.clear();

    // The practice, from the configuration menu.
    QTimer::singleShot(0, [] {
        fmCab->T_NOM->setPlainText("Cabinet de Podologie du Parc");
        fmCab->T_Adresse->setPlainText("3 place du Marché\n69001 Lyon");
        fmCab->T_Tel->setText("04 00 00 00 00");
        fmCab->grab().save(walkFolder() + "/cab.png");
        fmCab->accept();
    });
    fmNorvMain->mnuCabinet->trigger();

    // A new patient.
    TPatientPage* patient = fmNorvMain->TS_Patient;
    patient->B_Pat_New->click();
    patient->T_Nom->setText("LEROY");
    patient->T_Prenom->setText("Margot");
    patient->T_BirthDT->setText(QDate(1985, 4, 12).toString(ShortDateFormat));
    patient->T_Poids->setText("58");
    patient->T_Taille->setText("164");
    patient->T_Pointure->setText("38");
    patient->B_Pat_OK->click();
    ASSERT_TRUE(env.boxes.isEmpty()) << env.boxes.join('\n').toStdString();
    ASSERT_EQ(F_Data->tPat.asString("NOM"), "LEROY");

    // An examination.
    fmNorvMain->PC_PAGE->TabBar()->setCurrentIndex(TfmNorvMain::PageExamen);
    TExamenPage* exam = fmNorvMain->TS_Examen;
    exam->B_Exa_New->click();
    exam->fmExamen->T_Intitule2->setText("Bilan podologique");
    // A new examination goes on with an acquisition: the operator will start them from the
    // acquisition page below, and closes the kind dialog it opens.
    QTimer kindRefused;
    QObject::connect(&kindRefused, &QTimer::timeout, [&] {
        if (fmType->isVisible())
            fmType->btnCancel->click();
    });
    kindRefused.start(50);
    exam->B_Exa_OK->click();
    QCoreApplication::processEvents();
    kindRefused.stop();
    ASSERT_TRUE(env.boxes.isEmpty()) << env.boxes.join('\n').toStdString();
    ASSERT_EQ(F_Data->tExa.asString("Intitule"), "Bilan podologique");

    // The recordings, from the acquisition page's buttons; the operator answers the library's
    // prompts as it asks: Ok, or yes to a question.
    TAcquisitionPage& page = *fmNorvMain->TS_Mesure;
    NBSetParamAcq(1, 1, 50); // a one-second step
    QStringList asked;
    auto answerer = std::make_unique<norv::ui::ScopedAnswerer>([&](const norv::ui::Box& box) {
        asked << box.text;
        return norv::test::YesOrOk(box);
    });
    int recorded = 0;
    TAcqController& run = *fmNorvMain->TS_Mesure->Commands()->Acq;
    QObject::connect(&run, &TAcqController::finished, [&](int id, quint16) { recorded = id; });
    const auto record = [&](QPushButton* kind, const char* name) {
        fmNorvMain->PC_PAGE->SetActivePage(TfmNorvMain::PageMesure);
        fmNorvMain->PC_PAGEChange();
        recorded = 0;
        QTimer::singleShot(0, kind, [kind] { kind->click(); });
        QTimer::singleShot(600, &page, [&page] { page.B_Mes_Ok->click(); });
        page.B_Mes_New->click();
        const QDeadlineTimer deadline(60000);
        while ((run.Running() || page.B_Pause->isEnabled()) && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::processEvents();
        fmNorvMain->grab().save(walkFolder() + QString("/firstday-%1.png").arg(name));
    };

    record(fmType->B_Stat, "static");
    ASSERT_GT(recorded, 0) << page.TB_AcquiCaption->text().toStdString();
    TMesures& m = *fmNorvMain->Mesures;
    ASSERT_EQ(fmNorvMain->PC_PAGE->ActivePageIndex(), TfmNorvMain::PageDetail);
    ASSERT_EQ(m.Slots[std::size_t(m.CurSlot)].TypeMes, 'S');
    EXPECT_TRUE(drawn(m.AnaBox->grab().toImage()));

    // The analysis page's print: the preview, then its print button to a PDF file.
    const QString pdf = walkFolder() + "/firstday_static_report.pdf";
    QFile::remove(pdf);
    QString practice, name, footer;
    double surfaceLeft = 0, surfaceRight = 0;
    bool footDrawn = false;
    QTimer::singleShot(0, [&] {
        ASSERT_NE(fmPreview, nullptr);
        fmPreview->resize(1000, 1100);
        fmPreview->grab().save(walkFolder() + "/firstday-preview.png");
        const Report& r = fmPreview->report();
        practice = r.item("ppDBNom").text;
        name = r.item("ppStaticPatNom").text;
        footer = r.item("ppStaticFooter").text;
        surfaceLeft = surfaceOf(r.item("ppStaticSurfPG").text);
        surfaceRight = surfaceOf(r.item("ppStaticSurfPD").text);
        footDrawn = !r.item("ppStaticFootImage").image.isNull() && drawn(r.item("ppStaticFootImage").image);
        fmPreview->ChoosePrinter = [&](QPrinter& printer, QWidget*) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        };
        fmPreview->spbPreviewPrint->click();
        fmPreview->close();
    });
    fmNorvMain->TS_Detail->B_Ana_Print->click();
    EXPECT_EQ(practice, "Cabinet de Podologie du Parc");
    EXPECT_EQ(name, "LEROY Margot");
    EXPECT_EQ(footer, "Pashtuvelmor Software");
    EXPECT_GT(surfaceLeft, 10) << "the stance's left foot";
    EXPECT_GT(surfaceRight, 10);
    EXPECT_TRUE(footDrawn);
    EXPECT_GT(QFileInfo(pdf).size(), 1000);
    EXPECT_TRUE(fmNorvMain->TS_Detail->B_Ana_Print->isEnabled());
    if (!QStandardPaths::findExecutable("pdftotext").isEmpty()) {
        QProcess text;
        text.start("pdftotext", {pdf, "-"});
        ASSERT_TRUE(text.waitForFinished(30000));
        const QString read = QString::fromUtf8(text.readAllStandardOutput());
        EXPECT_TRUE(read.contains("LEROY Margot")) << read.toStdString();
        EXPECT_TRUE(read.contains("Cabinet de Podologie du Parc"));
    }

    // The same report attached to the examination from the print popup.
    asked.clear();
    fmNorvMain->TS_Detail->Commands()->B_Ana_PrintDownClick(fmNorvMain->TS_Detail->B_Ana_PrintDown);
    fmNorvMain->TS_Detail->Commands()->PopPrint->hide();
    ASSERT_TRUE(fmNorvMain->TS_Detail->Commands()->popPrintAttach->isEnabled());
    fmNorvMain->TS_Detail->Commands()->popPrintAttach->trigger();
    EXPECT_EQ(asked, QStringList{QString::fromUtf8("Opération réussie...")});
    const QStringList attached = QDir(AttachedDir).entryList({"STA_*.pdf"}, QDir::Files);
    ASSERT_EQ(attached.size(), 1);
    EXPECT_GT(QFileInfo(AttachedDir + attached[0]).size(), 1000);
    // The video page's print popup attaches its own report.
    asked.clear();
    QToolButton* videoDown = fmNorvMain->TS_Video->B_Video_PrintDown;
    ASSERT_TRUE(videoDown->isEnabled());
    videoDown->click();
    fmNorvMain->TS_Detail->Commands()->PopPrint->hide();
    EXPECT_FALSE(fmNorvMain->TS_Detail->Commands()->popPrintReal->isVisible());
    ASSERT_TRUE(fmNorvMain->TS_Detail->Commands()->popPrintAttach->isEnabled());
    fmNorvMain->TS_Detail->Commands()->popPrintAttach->trigger();
    EXPECT_EQ(asked, QStringList{QString::fromUtf8("Opération réussie...")});
    const QStringList video = QDir(AttachedDir).entryList({"VID_*.pdf"}, QDir::Files);
    ASSERT_EQ(video.size(), 1);
    EXPECT_GT(QFileInfo(AttachedDir + video[0]).size(), 1000);

    // A dynamic measurement: the analysis page shows both feet.
    asked.clear();
    record(fmType->B_Dyn, "dynamic");
    ASSERT_GT(recorded, 0) << page.TB_AcquiCaption->text().toStdString();
    EXPECT_EQ(asked, (QStringList{"Attente pied gauche", "L'acquisition est-elle correcte ?", "Attente pied droit",
                                  "L'acquisition est-elle correcte ?"}));
    EXPECT_EQ(fmNorvMain->PC_PAGE->ActivePageIndex(), TfmNorvMain::PageDetail);
    EXPECT_EQ(m.Slots[1].TypeMes, 'D');
    EXPECT_EQ(m.Slots[1].Handle, recorded);
    EXPECT_EQ(m.Slots[2].Handle, recorded);
    EXPECT_TRUE(drawn(fmNorvMain->grab().toImage()));

    answerer.reset();
    forms.reset();
    F_Data = nullptr;
    data.reset();
    F_Print = nullptr;
    print.reset();
    NBExit();
    norv::link::gPlate->Close();
    ClearTerminate();
}
