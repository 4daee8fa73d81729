// A practitioner's first day through the main window: the practice's identity, a new patient, an
// examination, a static measurement shown on the analysis page, and its report previewed and
// printed to a PDF file. Pictures of the windows go to build/test/walk/ for a person to look at.
#include "appenv.h"

#include "app/core/define.h"
#include "app/core/terminate.h"
#include "app/core/theme.h"
#include "app/core/units.h"
#include "app/data/datamodule.h"
#include "app/pages/accueil/accueil.h"
#include "app/pages/accueil/accueilpage.h"
#include "app/pages/analyse/analysepage.h"
#include "app/pages/examen/examen.h"
#include "app/pages/examen/examenpage.h"
#include "app/pages/patient/patientpage.h"
#include "app/reports/cab.h"
#include "app/reports/preview.h"
#include "app/reports/print.h"
#include "app/reports/reportlibrary.h"
#include "app/core/mesures.h"
#include "app/shell/norvmain.h"
#include "app/shell/startforms.h"
#include "app/widgets/pagecontrol.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace norv::app;

namespace {

// The library's answers for a stance of about 90 cm² a foot.
struct StanceLibrary : ReportLibrary {
    bool Result(int id, int, int part, NBResultRec& r) override
    {
        r = part == 1 ? NBResultRec{88.25f, 540, 190} : NBResultRec{90.5f, 560, 185};
        return id > 0;
    }
    bool ResultRepart(int id, int, int, float, NBRepartRec& a, NBRepartRec& b) override
    {
        a = {50, 28, 55};
        b = {39, 22, 45};
        return id > 0;
    }
    QString SurfFormat() override { return "%3.2f"; }
    QString PressureFormat() override { return "%5.0f"; }
    void IsoSetPc(std::uint8_t, std::uint8_t, std::uint8_t) override {}
    QImage FootPicture(int, int, int, int, QSize size) override
    {
        QImage i(size, QImage::Format_RGB32);
        i.fill(Qt::white);
        QPainter p(&i);
        p.setBrush(QColor(255, 140, 0));
        p.drawEllipse(QRectF(size.width() * 0.15, size.height() * 0.1, size.width() * 0.25, size.height() * 0.8));
        p.drawEllipse(QRectF(size.width() * 0.6, size.height() * 0.1, size.width() * 0.25, size.height() * 0.8));
        return i;
    }
    QImage ColourScale(QSize size, int) override
    {
        QImage i(size, QImage::Format_RGB32);
        i.fill(Qt::green);
        return i;
    }
};

QString walkFolder()
{
    const QString dir = QCoreApplication::applicationDirPath() + "/../walk";
    QDir().mkpath(dir);
    return QDir(dir).absolutePath();
}

} // namespace

TEST(FirstDay, FromANewPatientToTheStaticReportInPdf)
{
    norv::test::AppEnv env;
    env.makeDatabase();
    env.write("qoral.ini", "[Main]\nOneShot=0\n");
    env.initDefine();
    InitTheme();
    auto data = std::make_unique<TF_Data>();
    F_Data = data.get();
    auto print = std::make_unique<TF_Print>();
    F_Print = print.get();
    StanceLibrary library;
    print->Library = &library;
    QDir().mkpath(env.path("data.sav"));
    auto forms = std::make_unique<StartForms>();
    fmNorvMain->resize(1280, 900);
    fmNorvMain->show();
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
    exam->B_Exa_OK->click();
    ASSERT_TRUE(env.boxes.isEmpty()) << env.boxes.join('\n').toStdString();
    ASSERT_EQ(F_Data->tExa.asString("Intitule"), "Bilan podologique");

    // The static measurement in the first slot, as the measurement list puts it there.
    TMesures& m = *fmNorvMain->Mesures;
    m.Handle[1] = 1;
    m.TypeMes[1] = 'S';
    m.CurImage[1] = 1;
    m.ViewMode[1] = 1;
    m.CurSlot = 1;

    // The analysis page's print: the preview, then its print button to a PDF file.
    fmNorvMain->PC_PAGE->TabBar()->setCurrentIndex(TfmNorvMain::PageDetail);
    const QString pdf = walkFolder() + "/static_report.pdf";
    QFile::remove(pdf);
    QString shown;
    QTimer::singleShot(0, [&] {
        ASSERT_NE(fmPreview, nullptr);
        fmPreview->resize(1000, 1100);
        fmPreview->grab().save(walkFolder() + "/preview.png");
        const Report& r = fmPreview->report();
        shown = r.item("ppDBNom").text + '|' + r.item("ppStaticPatNom").text + '|' + r.item("ppStaticSurfPG").text +
                '|' + r.item("ppStaticSurfPD").text + '|' + r.item("ppStaticExaTitre").text;
        fmPreview->ChoosePrinter = [&](QPrinter& printer, QWidget*) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        };
        fmPreview->spbPreviewPrint->click();
        fmPreview->close();
    });
    fmNorvMain->TS_Detail->B_Ana_Print->click();
    const QChar d = QLocale().decimalPoint().front();
    EXPECT_EQ(shown.toStdString(), QString("Cabinet de Podologie du Parc|LEROY Margot|88" + QString(d) + "25 " +
                                           UnitArea + "|90" + QString(d) + "50 " + UnitArea + "|Bilan podologique")
                                       .toStdString());
    EXPECT_GT(QFileInfo(pdf).size(), 1000);
    EXPECT_TRUE(fmNorvMain->TS_Detail->B_Ana_Print->isEnabled());
    EXPECT_TRUE(env.boxes.isEmpty()) << env.boxes.join('\n').toStdString();

    forms.reset();
    F_Print = nullptr;
    print.reset();
    F_Data = nullptr;
    data.reset();
    ClearTerminate();
}
