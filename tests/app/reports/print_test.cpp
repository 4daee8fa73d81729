// The report module's print entries on a practice database with the start-up forms: the print
// rule, the preview and its keys, the practice identity form, the measurement note.
#include "appenv.h"

#include "app/core/settings.h"
#include "app/core/terminate.h"
#include "app/core/theme.h"
#include "app/data/datamodule.h"
#include "app/reports/printfacts.h"
#include "app/dialogs/toolprint.h"
#include "app/pages/graphes/graph.h"
#include "app/reports/cab.h"
#include "app/reports/preview.h"
#include "app/reports/print.h"
#include "app/reports/recordreports.h"
#include "app/reports/reportlibrary.h"
#include "app/reports/reportrender.h"
#include "app/reports/reportset.h"
#include "app/shell/norvmain.h"
#include "app/shell/startforms.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QKeyEvent>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace norv::app;

namespace {

// sendEvent delivers the press before it returns, so the caller can check the effect on the next
// line. It does not take ownership of the event, which is why a local one will do.
void key(QWidget* target, int k)
{
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}

// Returns constant figures and counts the footprints drawn, so a test can tell whether a print got
// as far as its picture and how often it was drawn.
struct PlainLibrary : ReportLibrary {
    int pictures = 0;
    bool Result(int, int, int, NBResultRec& r) override
    {
        r = {80.5f, 500, 200};
        return true;
    }
    bool ResultRepart(int, int, int, float, NBRepartRec& a, NBRepartRec& b) override
    {
        a = {40, 25, 50};
        b = {40.5f, 25, 50};
        return true;
    }
    QString SurfFormat() override { return "%3.2f"; }
    QString PressureFormat() override { return "%5.0f"; }
    void IsoSetPc(std::uint8_t, std::uint8_t, std::uint8_t) override {}
    QImage FootPicture(int, int, int, int, QSize size) override
    {
        ++pictures;
        QImage i(size, QImage::Format_RGB32);
        i.fill(Qt::darkGreen);
        return i;
    }
    QImage ColourScale(QSize size, int) override { return QImage(size, QImage::Format_RGB32); }
};

// Sets up a practice database, the global F_Data and F_Print, and the start-up forms around each
// test. A print call blocks while its preview is open, so a test first registers its checks with
// onPreview, then prints, and looks at the results once the call has returned. Messages to the
// user are collected in env.boxes instead of being waited for.
struct Printing : ::testing::Test {
    norv::test::AppEnv env;
    std::unique_ptr<TF_Data> data;
    std::unique_ptr<TF_Print> print;
    std::unique_ptr<StartForms> forms;
    PlainLibrary library;

    // The order matters: the database and the settings file exist before initDefine, the data
    // module comes before the print module, and the forms come last because they start with both
    // globals in place.
    void SetUp() override
    {
        env.makeDatabase();
        env.write("qoral.ini", "[Main]\nOneShot=0\n");
        env.initDefine();
        InitTheme();
        data = std::make_unique<TF_Data>();
        F_Data = data.get();
        print = std::make_unique<TF_Print>();
        F_Print = print.get();
        print->Library = &library;
        QDir().mkpath(env.path("data.sav")); // a backup is due: its folder exists, so no warning
        forms = std::make_unique<StartForms>();
        // Drops whatever the start-up said, so a test can require an empty list or look at the
        // first message of its own print.
        env.boxes.clear();
    }
    // Undoes SetUp backwards. The forms go while both modules still exist, and each global is
    // cleared before its object is destroyed, so it never points at a dead one.
    void TearDown() override
    {
        forms.reset();
        F_Print = nullptr;
        print.reset();
        F_Data = nullptr;
        data.reset();
        ClearTerminate();
    }

    // Slots are counted from 1. A second handle of 0 means no second measurement; otherwise it is
    // loaded with the same type as the first.
    static PrintSlots one(char type, int slot2 = 0)
    {
        PrintSlots p;
        p.slot[1] = {5, type};
        if (slot2)
            p.slot[2] = {slot2, type};
        return p;
    }

    // Runs `step` on the preview once it shows, then closes it.
    static void onPreview(std::function<void(TfmPreview&)> step)
    {
        // The zero timer fires in the event loop that the open preview runs, so it must be set
        // before the print call. Closing the preview ends that loop and lets the call return. The
        // step is copied into the timer, but the variables it refers to must outlive the print.
        QTimer::singleShot(0, [step] {
            ASSERT_NE(fmPreview, nullptr);
            step(*fmPreview);
            fmPreview->close();
        });
    }
};

} // namespace

TEST_F(Printing, DynamicWithoutSecondFootPrintsNothing)
{
    // With the preview switched off, a null fmPreview would prove nothing.
    ASSERT_TRUE(AppSettings().flag("Preview"));
    print->PrintMesure(one('D'));
    EXPECT_EQ(fmPreview, nullptr);
    EXPECT_EQ(library.pictures, 0);
    EXPECT_TRUE(env.boxes.isEmpty());
}

// The report follows from the types and the slots in use: a second static measurement gives two
// pictures, slot 3 in use gives four, and a 'T' beside an 'S' gives the comparison. The cases
// built by a lambda need two different types, which one cannot make.
TEST_F(Printing, CoupledAndSideBySidePrintsPreviewTheirReports)
{
    const struct {
        PrintSlots loaded;
        bool single; // the current measurement's print, else the loaded measurements'
        const char* report;
    } cases[] = {
        {one('C'), true, "ppCouplage"},
        {one('S', 6), false, "pp2imgs"},
        {[] {
             PrintSlots p = one('S');
             p.slot[3] = {7, 'P'};
             return p;
         }(),
         false, "pp4imgs"},
        {[] {
             PrintSlots p = one('S');
             p.slot[2] = {8, 'T'};
             return p;
         }(),
         false, "ppLUCompare"},
    };
    for (const auto& c : cases) {
        // New for each case: if no preview opens, the name stays empty and the comparison fails
        // instead of repeating the previous case's report.
        QString shown;
        onPreview([&](TfmPreview& preview) { shown = preview.report().name(); });
        if (c.single)
            print->PrintMesure(c.loaded);
        else
            print->PrintMesures(c.loaded, 0);
        EXPECT_EQ(shown, c.report);
    }
    EXPECT_TRUE(env.boxes.isEmpty()) << env.boxes.join('|').toStdString();
}

TEST_F(Printing, PosturologyPreviewsItsOwnReport)
{
    QString shown;
    onPreview([&](TfmPreview& preview) { shown = preview.report().name(); });
    print->PrintMesure(one('P'));
    EXPECT_EQ(shown, "ppPosturo");
    EXPECT_EQ(library.pictures, 1) << "the footprint";
    EXPECT_TRUE(env.boxes.isEmpty());
}

TEST_F(Printing, StaticPreviewPagesAndPrintsToPdf)
{
    // The calls are chained, so a failed step stops the rest and the assertion reports it. The
    // name stored here must come out as ppDBNom in the preview.
    ASSERT_TRUE(F_Data->tClefs.append() && F_Data->tClefs.setValue("Nom", "Cabinet des Tilleuls") &&
                F_Data->tClefs.post());
    const QString pdf = env.path("statique.pdf");
    bool seen = false;
    onPreview([&](TfmPreview& preview) {
        seen = true;
        EXPECT_EQ(preview.windowTitle(), QString("Aperçu avant impression"));
        EXPECT_EQ(preview.report().item("ppDBNom").text, "Cabinet des Tilleuls");
        EXPECT_EQ(preview.PageCount(), 1);
        key(&preview, Qt::Key_Right); // on the last page already
        EXPECT_EQ(preview.CurrentPage(), 1);
        key(&preview, Qt::Key_Home);
        EXPECT_EQ(preview.CurrentPage(), 1);
        // An empty page number is refused; the number shown comes back.
        preview.mskPreviewPage->clear();
        key(preview.mskPreviewPage, Qt::Key_Return);
        EXPECT_EQ(preview.mskPreviewPage->text(), "1");
        EXPECT_EQ(preview.mskPreviewPage->maxLength(), 5);
        preview.spbPreviewWidth->click();
        EXPECT_EQ(preview.ppViewer1->zoomMode(), QPrintPreviewWidget::FitToWidth);
        // The print button, with a printer chosen as the dialog would: a PDF file.
        preview.ChoosePrinter = [&](QPrinter& printer, QWidget*) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        };
        // click runs the whole print before it returns, so Printing must be false again on the
        // next line.
        preview.spbPreviewPrint->click();
        EXPECT_FALSE(preview.Printing());
    });
    print->PrintMesure(one('S'));
    EXPECT_TRUE(seen);
    EXPECT_GT(QFileInfo(pdf).size(), 1000);
    // Still one after both the preview and the PDF: printing reuses the picture in the report and
    // does not ask the library again.
    EXPECT_EQ(library.pictures, 1);
    EXPECT_EQ(fmPreview, nullptr); // freed when closed
}

TEST_F(Printing, PracticeIdentityAndLogo)
{
    ASSERT_NE(fmCab, nullptr);
    fmCab->T_NOM->setPlainText("Cabinet\ndu Parc");
    // The cursor goes to the end so that Return would open a third line; the count of two shows
    // that the key was refused.
    fmCab->T_NOM->moveCursor(QTextCursor::End);
    key(fmCab->T_NOM, Qt::Key_Return); // no third line
    EXPECT_EQ(fmCab->T_NOM->blockCount(), 2);
    fmCab->T_Adresse->setPlainText("1 rue Haute\n75001 Paris");
    fmCab->T_Tel->setText("01 00 00 00 00");
    fmCab->done(QDialog::Accepted); // however it closes, the row is stored
    EXPECT_EQ(CurrentPractice().name, "Cabinet\ndu Parc");
    EXPECT_EQ(CurrentPractice().tel, "01 00 00 00 00");

    const QString logo = env.path("logo.png");
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(logo));
    // The database keeps the path, not the picture. That is why a form created after the file is
    // removed has no logo although the path is still stored.
    EXPECT_TRUE(fmCab->SetLogo(logo));
    EXPECT_EQ(F_Data->tClefs.asString("Logo"), logo);
    EXPECT_FALSE(fmCab->Logo().isNull());

    // The next run finds the file gone: no logo, the stored path stays.
    QFile::remove(logo);
    TfmCab next;
    EXPECT_TRUE(next.Logo().isNull());
    EXPECT_EQ(F_Data->tClefs.asString("Logo"), logo);

    EXPECT_TRUE(fmCab->ClearLogo());
    EXPECT_TRUE(fmCab->Logo().isNull());
    EXPECT_EQ(F_Data->tClefs.asString("Logo"), "");
    // A file that cannot be loaded is refused with false, and the logo stays empty.
    EXPECT_FALSE(fmCab->SetLogo(env.path("none.png")));
    EXPECT_TRUE(fmCab->Logo().isNull());
}

// A failed store must not cost the user the print: the note typed appears in the report, and a
// message says that it was not saved.
TEST_F(Printing, ANoteThatCannotBeStoredSaysSo)
{
    EXPECT_FALSE(StoreMesureNote(12345, "note"));
    // Answers in place of the note's dialog, as if the user had typed this text and confirmed.
    print->EditNote = [](const QString&, const QString&) { return std::optional<QString>("Appui externe"); };
    // The dynamic report follows, with the note's memo in place of the stored one.
    onPreview([](TfmPreview& preview) {
        const Report& r = preview.report();
        EXPECT_EQ(r.name(), "ppDyn2");
        EXPECT_TRUE(r.shown(r.item("ppDyn0Memo")));
        EXPECT_FALSE(r.shown(r.item("ppDyn2DBMemo2")));
    });
    PrintSlots dyn = one('D', 6);
    // The key matches no row, so storing the note fails as in the direct call above.
    dyn.slot[1].pkMes = 12345; // no such row
    print->PrintMesures(dyn, 1);
    ASSERT_FALSE(env.boxes.isEmpty());
    EXPECT_EQ(env.boxes.first(), QString("La note de la mesure n'a pas pu être enregistrée."));
}

TEST_F(Printing, AWindowsPrintButtonIsBackAfterThePrintWhicheverWayItEnds)
{
    QToolButton button;
    bool busy = false;
    QWidget* owner = nullptr;
    onPreview([&](TfmPreview& p) {
        // Both are read while the preview is open; after the call the button is enabled and the
        // cursor restored, so the state could no longer be seen.
        busy = !button.isEnabled() && QApplication::overrideCursor();
        owner = p.parentWidget();
        EXPECT_EQ(p.report().name(), "ppZone");
    });
    QWidget window;
    PrintFromButton(&button, "ppZone", [](Report&) {}, &window);
    EXPECT_TRUE(busy) << "hourglass and the button off while the preview shows";
    EXPECT_EQ(owner, &window) << "the preview stays over the window that printed";

    // Throws while the report is being filled. PrintFromButton has to catch it, show its text in a
    // message and open no preview.
    const auto failing = [](Report&) { throw std::runtime_error("image illisible"); };
    PrintFromButton(&button, "ppZone", failing, &window);
    EXPECT_EQ(fmPreview, nullptr);
    ASSERT_FALSE(env.boxes.isEmpty());
    EXPECT_TRUE(env.boxes.last().contains("image illisible")) << env.boxes.last().toStdString();
    // The first pass checks the state left by the exception, then asks for a report that cannot be
    // made; the second pass checks the state left by that. The last message must therefore be the
    // one for the missing report.
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(button.isEnabled());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        // A report not made at all leaves the button as the failure did.
        PrintFromButton(&button, "ppRealSizeA4P", {}, &window);
    }
    EXPECT_EQ(env.boxes.last(), ReportMissingText("ppRealSizeA4P"));
}

TEST_F(Printing, TheGraphPagesPreviewClosesLikeAnyOther)
{
    TfmGraph form;
    Report report = *MakeReport("ppGraph");
    report.setText("ppGraphTitre", "MARTIN Paul");
    bool shown = false;
    QTimer::singleShot(0, [&] {
        // Looks the preview up as the active modal window, the one that blocks DeliverReport.
        // Without it the assertion leaves just this timer function, and the check of shown below
        // fails too.
        auto* preview = qobject_cast<TfmPreview*>(QApplication::activeModalWidget());
        ASSERT_NE(preview, nullptr);
        shown = true;
        EXPECT_EQ(preview->report().item("ppGraphTitre").text, "MARTIN Paul");
        preview->close(); // it frees itself: it must not be the caller's own
    });
    form.DeliverReport(report);
    EXPECT_TRUE(shown);
    EXPECT_EQ(fmPreview, nullptr);
}

TEST_F(Printing, ALongListPrintsWithProgressAndItsCancelAbandonsThePrintButKeepsThePreview)
{
    ListPatientFacts facts;
    facts.header.today = QDate(2026, 12, 15);
    for (int i = 0; i < 400; ++i)
        facts.patients.append({QString("NOM%1").arg(i), "Prénom", QDate(1970, 1, 1), "F", "75011", "PARIS", {}, {}, {}, {}});
    std::optional<Report> report = MakeReport("ppListPatient");
    ASSERT_TRUE(report);
    FillListPatient(*report, facts);
    // Counted before the report is moved into Deliver, after which it can no longer be asked.
    const int pages = report->pageCount();
    // The cancel comes after the first page, so enough pages must remain for it to interrupt
    // something.
    ASSERT_GT(pages, 5);

    const QString cancelled = env.path("liste-annulee.pdf"), whole = env.path("liste.pdf");
    int shownPages = 0;
    bool stillOpen = false;
    onPreview([&](TfmPreview& preview) {
        shownPages = preview.PageCount();
        // Prints into the given file through the preview's own button. The path is captured by
        // value because ChoosePrinter stays set in the preview after this helper returns.
        const auto printInto = [&](const QString& pdf) {
            preview.ChoosePrinter = [pdf](QPrinter& printer, QWidget*) {
                printer.setOutputFormat(QPrinter::PdfFormat);
                printer.setOutputFileName(pdf);
                return true;
            };
            preview.spbPreviewPrint->click();
        };
        // The operator cancels once the first page is out.
        QTimer::singleShot(0, [&preview] {
            auto* progress = preview.findChild<QProgressDialog*>("printProgress");
            ASSERT_NE(progress, nullptr);
            progress->cancel();
        });
        printInto(cancelled);
        // Read between the two prints: the cancelled one has ended, and its preview is still there
        // to print from again.
        stillOpen = preview.isVisible() && !preview.Printing();
        printInto(whole);
    });
    print->Deliver(std::move(*report));
    EXPECT_EQ(shownPages, pages);
    EXPECT_TRUE(stillOpen);
    // QFileInfo gives a size of 0 for a file that does not exist, so this accepts both no file and
    // an empty one.
    EXPECT_FALSE(QFileInfo(cancelled).size() > 0) << "an abandoned print leaves no document behind";
    QProcess info;
    info.start("pdfinfo", {whole});
    ASSERT_TRUE(info.waitForFinished());
    // The word boundary keeps a count of 12 from matching 120.
    EXPECT_TRUE(QString(info.readAllStandardOutput()).contains(QRegularExpression(QString("Pages:\\s+%1\\b").arg(pages))));
}

TEST_F(Printing, APdfForOtherProgramsAppearsOnlyWhole)
{
    const Report report = *MakeReport("ppGraph");
    const QString pdf = env.path("rapport.pdf");
    // A file that cannot be opened reads as empty, which matches neither "%PDF" nor "old", so the
    // checks fail instead of passing by accident.
    const auto content = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const auto write = [](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    };
    ASSERT_TRUE(write(pdf, "old"));
    ASSERT_TRUE(WritePdf(report, pdf));
    EXPECT_TRUE(content(pdf).startsWith("%PDF")) << "the old document replaced";
    EXPECT_FALSE(QFileInfo::exists(pdf + ".partial"));

    // A document that cannot be written leaves the previous one as it was.
    ASSERT_TRUE(write(pdf, "old"));
    // A folder under the temporary name keeps the new document from being written there. WritePdf
    // must then report failure and leave the finished file alone.
    ASSERT_TRUE(QDir().mkpath(pdf + ".partial"));
    EXPECT_FALSE(WritePdf(report, pdf));
    EXPECT_EQ(content(pdf), "old");
    // A missing target folder is a failure as well: it is not created on the way.
    EXPECT_FALSE(WritePdf(report, env.path("absent/rapport.pdf")));
    EXPECT_FALSE(QFileInfo::exists(env.path("absent")));
}
