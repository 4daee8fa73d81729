// The record pages' prints, documents and foot posture index driven through the main window on a
// seeded practice database: what the reports print, the document rows and files, the assessments
// stored.
#include "appenv.h"

#include "app/core/define.h"
#include "app/core/terminate.h"
#include "app/core/theme.h"
#include "app/core/units.h"
#include "app/data/datamodule.h"
#include "app/dialogs/fpi.h"
#include "app/dialogs/fpimanual.h"
#include "app/dialogs/loaddocs.h"
#include "app/exchange/xlexp.h"
#include "exchange/xlread.h"
#include "app/dialogs/inputbox.h"
#include "app/pages/accueil/accueil.h"
#include "app/pages/accueil/accueilpage.h"
#include "app/pages/examen/examen.h"
#include "app/pages/examen/examenpage.h"
#include "app/pages/patient/patientpage.h"
#include "app/core/mesures.h"
#include "app/reports/preview.h"
#include "app/reports/print.h"
#include "app/reports/recordprint.h"
#include "app/reports/reportset.h"
#include "app/shell/norvmain.h"
#include "app/shell/startforms.h"
#include "app/widgets/pagecontrol.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/table.h"

#include <QAction>
#include <QCalendarWidget>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QKeyEvent>
#include <QStyledItemDelegate>
#include <gtest/gtest.h>
#include <optional>
#include <tuple>

using namespace norv::app;
using norv::db::Table;

namespace {

// Fixture for the tests below: each one starts on the patient page of a freshly seeded database,
// with the main window running over it. TF_Data, TF_Print and the forms are held here, while the
// program reaches the first two through the globals F_Data and F_Print, so each global has to
// follow the life of its object.
struct RecordPrints : ::testing::Test {
    norv::test::AppEnv env;
    std::unique_ptr<TF_Data> data;
    std::unique_ptr<TF_Print> print;
    std::unique_ptr<StartForms> forms;

    // DURAND Anne with one examination (prescribed on 02/12/2026, Dr MARTIN) and its clinical
    // sheet; MARTIN Paul without.
    void SetUp() override
    {
        env.makeDatabase();
        const QString folder = env.path("DATA");
        {
            // The tables live in this inner block so that they are destroyed before
            // closeConnection(folder) is called and before TF_Data opens the database for itself.
            Table pres(folder, "Pres");
            ASSERT_TRUE(pres.open() && pres.append() && pres.setValue("NOM", "MARTIN") && pres.post());
            Table pat(folder, "Patient");
            ASSERT_TRUE(pat.open());
            // Just the first element names std::tuple; the list's type is deduced from it and the
            // second pair of braces converts to it. The order matters too: DURAND is the first row
            // of an empty table, and the examination below refers to that patient by the literal
            // key 1.
            for (auto [nom, prenom, sexe] : {std::tuple{"DURAND", "Anne", "F"}, {"MARTIN", "Paul", "M"}}) {
                ASSERT_TRUE(pat.append());
                pat.setValue("NOM", nom);
                pat.setValue("PRENOM", prenom);
                pat.setValue("SEXE", sexe);
                pat.setValue("BIRTHDT", QDate(1980, 5, 1));
                pat.setValue("POIDS", "60");
                pat.setValue("TAILLE", "170");
                pat.setValue("POINTURE", "40");
                pat.setValue("VILLE", "Lyon");
                ASSERT_TRUE(pat.post());
            }
            Table exa(folder, "Examen");
            ASSERT_TRUE(exa.open() && exa.append());
            exa.setValue("FK_Pat", 1);
            exa.setValue("DATE_EXA", QDate(2026, 12, 2));
            exa.setValue("Intitule", "Bilan postural");
            exa.setValue("Classe", 1);
            exa.setValue("FK_PRE", 1);
            exa.setValue("PRESCDT", QDate(2026, 12, 2));
            ASSERT_TRUE(exa.post());
            Table bilan(folder, "Bilan");
            ASSERT_TRUE(bilan.open() && bilan.append());
            // The examination's key is read back after its post, so the clinical sheet is tied to
            // the row just stored.
            bilan.setValue("FK_EXA", exa.value("PK_Exa"));
            bilan.setValue("USURE_AI_G", true);
            bilan.setValue("CHAUSS_SPORT", true);
            bilan.setValue("FORMULES_META", 1);
            ASSERT_TRUE(bilan.post());
        }
        norv::db::closeConnection(folder);
        env.write("qoral.ini", "[Main]\nOneShot=0\n");
        env.initDefine();
        InitTheme();
        data = std::make_unique<TF_Data>();
        // Each global is set as soon as its object exists, so that what is built next, the print
        // module and then the forms, can already reach it.
        F_Data = data.get();
        print = std::make_unique<TF_Print>();
        F_Print = print.get();
        forms = std::make_unique<StartForms>();
        norv::test::showMainWindow();
        fmNorvMain->TS_Accueil->fmAccueil->B_Patient->click();
        // Boxes raised during the start are dropped, so a test that looks at env.boxes sees its
        // own messages.
        env.boxes.clear();
    }
    void TearDown() override
    {
        // Release runs in the reverse order of SetUp: the forms go first because their pages work
        // on the tables of TF_Data. Each global is set to null before its object is destroyed, so
        // nothing that runs during the destruction can reach a half-destroyed object through it.
        forms.reset();
        F_Print = nullptr;
        print.reset();
        F_Data = nullptr;
        data.reset();
        // The drivers are static and some hold lambdas that capture a test's locals by reference.
        // Left in place, they would run in the next test on variables that are gone.
        TfmFPI::Driver = {};
        TfmLoadDocs::Driver = {};
        ClearTerminate();
    }

    TPatientPage* page() const { return fmNorvMain->TS_Patient; }
    TExamenPage* exam() const { return fmNorvMain->TS_Examen; }
    void toExamPage() const { fmNorvMain->PC_PAGE->TabBar()->setCurrentIndex(TfmNorvMain::PageExamen); }
    bool goTo(const QString& nom) const { return F_Data->tPat.locate("NOM", nom); }
    // Returns the first column of the first row as an integer, so it serves for single values as
    // well as for counts. A query that fails or gives no row yields -1, which keeps a failure
    // apart from a count of 0.
    int count(const QString& sql) const
    {
        norv::db::Query q(F_Data->DB);
        q.setSql(sql);
        return q.open() && !q.isEmpty() ? q.value(0).toInt() : -1;
    }

    // The input box answered with `text`; boxes still recorded.
    std::unique_ptr<norv::ui::ScopedAnswerer> typing(const QString& text)
    {
        // The answers hold as long as the returned object lives, so callers keep it in a small
        // block around one command. This answerer stands in for the one of the environment, which
        // is why it has to record the box texts itself. The text is captured by copy because the
        // handler outlives this call.
        return std::make_unique<norv::ui::ScopedAnswerer>(
            [this](const norv::ui::Box& box) {
                env.boxes << box.text;
                return env.confirmAnswer;
            },
            [text](const QString&, const QString&, QString& value) {
                value = text;
                return true;
            });
    }

    // The report that a click previews.
    static std::optional<Report> previewed(QAbstractButton* button)
    {
        // The timer is queued before the click. If the click runs the preview in its own event
        // loop, the timer fires there, copies the report and closes the window, which lets click()
        // return. If no preview opens, processEvents() runs the timer afterwards; it finds no
        // fmPreview and the result stays empty. That call also makes sure the lambda has run
        // before the local it refers to goes out of scope.
        std::optional<Report> seen;
        QTimer::singleShot(0, [&seen] {
            if (!fmPreview)
                return;
            seen = fmPreview->report();
            fmPreview->close();
        });
        button->click();
        QCoreApplication::processEvents();
        return seen;
    }
};

} // namespace

TEST_F(RecordPrints, PatientCardPrintsWhatThePageShows)
{
    ASSERT_TRUE(goTo("DURAND"));
    EXPECT_TRUE(page()->B_Pat_Print->isEnabled());
    std::optional<Report> r = previewed(page()->B_Pat_Print);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->item("ppFPNom").text, "DURAND");
    // The row stores the code "F" and the card prints the word for it; likewise "M" becomes
    // "Masculin" below.
    EXPECT_EQ(r->item("ppFPSexe").text, "Féminin");
    EXPECT_EQ(r->item("ppFPVille").text, "Lyon");
    EXPECT_EQ(r->item("ppFPDateNais").text, QDate(1980, 5, 1).toString(ShortDateFormat));
    EXPECT_EQ(r->item("ppFPTaille").text, "170 " + UnitHeight);

    // While editing the print waits; the card is made of the edits, saved or not.
    page()->B_Pat_Modif->click();
    EXPECT_FALSE(page()->B_Pat_Print->isEnabled());
    EXPECT_FALSE(page()->B_ListPat_Print->isEnabled());
    page()->T_Nom->setText("DURANT");
    page()->T_Sex->setCurrentText("M");
    // The print button is disabled during the edit, so the report is made and filled by hand.
    // CardEdits() supplies the typed values: the card shows "DURANT" although the row still holds
    // "DURAND".
    Report edited = *MakeReport("ppFichePatient");
    F_Print->FillFichePatient(edited, page()->CardEdits());
    EXPECT_EQ(edited.item("ppFPNom").text, "DURANT");
    EXPECT_EQ(edited.item("ppFPSexe").text, "Masculin");
    page()->B_Pat_Cancel->click();
    EXPECT_TRUE(page()->B_Pat_Print->isEnabled());
}

TEST_F(RecordPrints, PatientListFollowsThePatientTableFilter)
{
    std::optional<Report> all = previewed(page()->B_ListPat_Print);
    ASSERT_TRUE(all);
    EXPECT_EQ(all->item("ppListNom_1").text, "DURAND");
    EXPECT_EQ(all->item("ppListNom_2").text, "MARTIN");

    // The filter is set on the program's own table, the one the list is made from. With it on, the
    // report has one line instead of two, so the second line's item does not exist at all, which
    // is why find() is used for it.
    ASSERT_TRUE(F_Data->tPat.setFilter("NOM='MARTIN'"));
    F_Data->tPat.setFiltered(true);
    std::optional<Report> some = previewed(page()->B_ListPat_Print);
    ASSERT_TRUE(some);
    EXPECT_EQ(some->item("ppListNom_1").text, "MARTIN");
    EXPECT_EQ(some->find("ppListNom_2"), nullptr);
    EXPECT_EQ(F_Data->tPat.asString("NOM"), "MARTIN"); // the program's table did not move
}

TEST_F(RecordPrints, ExaminationSheetFromTheForm)
{
    ASSERT_TRUE(goTo("DURAND"));
    toExamPage();
    std::optional<Report> r = previewed(exam()->B_Exa_Print);
    ASSERT_TRUE(r);
    // The expected text is put together from what the form shows: the prefix, the correspondent in
    // the list, then the prescription date in the user's short format.
    EXPECT_EQ(r->item("ppExaPresc").text,
              exam()->fmExamen->T_Pres->currentText().prepend("Adressé par ") + " - " +
                  QDate(2026, 12, 2).toString(ShortDateFormat));
    // Without this check, an empty correspondent list would satisfy the comparison above, since
    // both sides would lack the name.
    EXPECT_TRUE(r->item("ppExaPresc").text.contains("MARTIN"));
    // The seeded numbers come out as words: Classe 1 prints "Adulte" and FORMULES_META 1 prints
    // "Pied carré". Ticked boxes print "X", and a box left unticked in the seed, such as the town
    // shoes, prints nothing.
    EXPECT_EQ(r->item("ppExaClasse").text, "Adulte");
    EXPECT_EQ(r->item("ppExaFormule").text, "Pied carré");
    EXPECT_EQ(r->item("ppExaIntitule").text, "Bilan postural");
    EXPECT_EQ(r->item("ppExaLab_1").text, exam()->fmExamen->labParam[1]->text() + " :");
    EXPECT_EQ(r->item("cbAI_G").text, "X");
    EXPECT_EQ(r->item("cbSport").text, "X");
    EXPECT_EQ(r->item("cbVille").text, "");

    // A patient without examination has nothing to print.
    ASSERT_TRUE(goTo("MARTIN"));
    // No preview opens here, so previewed() comes back empty after its timer has found no window.
    EXPECT_FALSE(previewed(exam()->B_Exa_Print));
}

TEST_F(RecordPrints, FootPostureIndexAssessments)
{
    struct {
        QString total;
        QColor colour;
    } classes[] = {{"", Qt::white},        {"5", QColor(0, 128, 0)},   {"0", QColor(0, 128, 0)},
                   {"6", QColor(255, 147, 30)}, {"-1", QColor(255, 147, 30)}, {"-5", Qt::red}, {"10", Qt::red}};
    // The samples sit at the edges of the classes: 0 and 5 are green, one step outside on either
    // side (-1 and 6) is orange, -5 and 10 are red, and an empty total stays white.
    for (const auto& c : classes)
        EXPECT_EQ(TfmFPI::ScoreColour(c.total), c.colour) << c.total.toStdString();

    ASSERT_TRUE(goTo("DURAND"));
    toExamPage();
    // A new patient: one empty pair dated today; typing "-" then "-2" totals only the number.
    TfmFPI::Driver = [](TfmFPI& w) {
        EXPECT_EQ(w.Assessments(), 1);
        EXPECT_EQ(w.eDate[0]->text(), QDate::currentDate().toString(ShortDateFormat));
        // Rows 0 to 5 of the grid are the criteria and row 6 the total; columns 2 and 3 are the
        // left and right foot of the first pair, 4 and 5 those of the second. Setting a cell
        // recomputes its column: 1 with a lone "-" totals 1, and 1 with -2 totals -1, which is
        // orange.
        w.sgRes->item(0, 2)->setText("1");
        w.sgRes->item(1, 2)->setText("-");
        EXPECT_EQ(w.sgRes->item(6, 2)->text(), "1");
        w.sgRes->item(1, 2)->setText("-2");
        EXPECT_EQ(w.sgRes->item(6, 2)->text(), "-1");
        EXPECT_EQ(w.sgRes->item(6, 2)->background().color(), QColor(255, 147, 30));
        w.eNotes[0]->setText("Premier bilan");
        w.B_New->click(); // a second pair, never scored: not stored
        EXPECT_EQ(w.Assessments(), 2);
    };
    // The answer and the driver are set before the click, because the window is opened, driven and
    // closed inside it. Ok answers the question at closing, so the scored pair is stored.
    env.confirmAnswer = norv::ui::Ok;
    exam()->B_FPI->click();
    EXPECT_EQ(count("select count(*) from FPI"), 1);
    EXPECT_EQ(count("select ParamG_2 from FPI"), -2);

    // It loads as it was stored; a second scored pair appends a row, the first is kept.
    TfmFPI::Driver = [](TfmFPI& w) {
        // An ASSERT in a driver leaves the lambda, not the test, so the checks after the click
        // still run.
        ASSERT_EQ(w.Assessments(), 1);
        EXPECT_EQ(w.RowsLoaded, 1);
        EXPECT_EQ(w.eNotes[0]->text(), "Premier bilan");
        EXPECT_EQ(w.sgRes->item(6, 2)->text(), "-1");
        // Filling the grid from the stored row must not count as an edit.
        EXPECT_FALSE(w.Modified);
        w.B_New->click();
        w.sgRes->item(0, 5)->setText("2");
    };
    exam()->B_FPI->click();
    EXPECT_EQ(count("select count(*) from FPI"), 2);
    EXPECT_EQ(count("select count(*) from FPI where ParamD_1 = 2 and FK_PAT = 1"), 1);

    // Closing with "no" keeps the table as it was.
    TfmFPI::Driver = [](TfmFPI& w) { w.sgRes->item(0, 2)->setText("2"); };
    // The cell was changed from 1 to 2 and the closing question refused, so the stored row still
    // has 1.
    env.confirmAnswer = norv::ui::Cancel;
    exam()->B_FPI->click();
    EXPECT_EQ(count("select ParamG_1 from FPI where PK_FPI = 1"), 1);
}

// A date typed as the user writes dates, or picked in the calendar, is kept; one that is no date
// is refused with a message before anything is stored. The criteria show our own illustrations.
TEST_F(RecordPrints, FootPostureIndexDatesAreReadOrRefusedAndItsCriteriaIllustrated)
{
    ASSERT_TRUE(goTo("DURAND"));
    toExamPage();
    TfmFPI::Driver = [this](TfmFPI& w) {
        w.B_New->click();
        w.B_New->click();
        // Each of the three pairs gets a score in its left column (2, 4 and 6), because a pair
        // without any score is not stored and its date would never be tested.
        for (int k = 0; k < 3; ++k)
            w.sgRes->item(0, 2 + 2 * k)->setText("1");
        // Read as day, month, year: "3/4/25" becomes 3 April 2025. The second date has no valid
        // reading, since no month has a 32nd day.
        w.eDate[0]->setText("3/4/25");
        w.eDate[1]->setText("32/13/2025");
        env.boxes.clear();
        // The refusal covers the whole save: the first pair has a good date and a score, yet no
        // row is written for it either.
        EXPECT_FALSE(w.SaveAssessments());
        ASSERT_EQ(env.boxes.size(), 1);
        EXPECT_TRUE(env.boxes[0].contains("32/13/2025")) << env.boxes[0].toStdString();
        EXPECT_EQ(count("select count(*) from FPI"), 0) << "nothing stored";
        w.eDate[1]->setText("2025-06-05");
        QAction* pick = w.eDate[2]->findChild<QAction*>("popCalendar");
        ASSERT_NE(pick, nullptr);
        pick->trigger();
        auto* calendar = w.eDate[2]->findChild<QCalendarWidget*>("calDate");
        ASSERT_NE(calendar, nullptr);
        // The calendar is looked up after the action has run, and its signal is emitted in place
        // of a mouse click on a day.
        emit calendar->clicked(QDate(2025, 1, 2));
        EXPECT_EQ(w.eDate[2]->text(), QDate(2025, 1, 2).toString(ShortDateFormat));

        // Each criterion's "?" panel shows its illustration under the criterion's name.
        for (int n = 1; n <= 6; ++n) {
            // The panel is hidden again before each click, so each criterion has to show it anew.
            // isHidden() looks at the widget's own state and does not depend on its window being
            // on screen.
            w.P_Img->hide();
            auto* help = w.sgRes->findChild<QToolButton*>(QString("Panel%1").arg(n));
            ASSERT_NE(help, nullptr) << n;
            help->click();
            EXPECT_FALSE(w.P_Img->isHidden()) << n;
            // The names in the grid start with a space, hence the trimming before they are
            // compared with the title.
            EXPECT_EQ(w.lTitre->text(), w.sgRes->item(n - 1, 0)->text().trimmed()) << n;
            EXPECT_TRUE(norv::test::drawn(w.ImFPI->pixmap().toImage())) << n;
        }
    };
    env.confirmAnswer = norv::ui::Ok;
    exam()->B_FPI->click();
    norv::db::Query q(F_Data->DB);
    q.setSql("select DATE_FPI from FPI order by PK_FPI");
    ASSERT_TRUE(q.open());
    QList<QDate> dates;
    for (bool row = q.first(); row; row = q.next())
        dates << q.value(0).toDate();
    // The rows come back in the order of the pairs, with the typed, the ISO and the picked date
    // all stored as real dates.
    EXPECT_EQ(dates, (QList<QDate>{{2025, 4, 3}, {2025, 6, 5}, {2025, 1, 2}}));
}

TEST_F(RecordPrints, FootPostureIndexManualIsOursWhereThePracticeHasNone)
{
    const QString manual = env.path("docs/FPI-manual.pdf");
    ASSERT_TRUE(WriteFpiManual(manual));
    QFile pdf(manual);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // A PDF starts with this signature, and the size tells a manual with pictures from one with
    // text alone. The last check wants no ".part" file left beside the finished one.
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
    EXPECT_GT(pdf.size(), 10000) << "the pictures are in it";
    EXPECT_FALSE(QFile::exists(manual + ".part"));
}

TEST_F(RecordPrints, FootPostureIndexGoesToAWorkbookFromItsButton)
{
    ASSERT_TRUE(goTo("DURAND"));
    toExamPage();
    const QString book = env.path("fpi.xlsx");
    QStringList opened;
    // These hooks replace the file dialog and the start of the outside program. They are static
    // and refer to locals of this test, so they are set back to null as soon as the window has
    // closed.
    TXLSession::AskFile = [&](bool, const QString&) { return book; };
    TXLSession::Launch = [&](const QString& program, const QStringList& args) {
        opened << program + " " + args.join(' ');
        return true;
    };
    TfmFPI::Driver = [](TfmFPI& w) {
        ASSERT_TRUE(w.btExcel->isEnabled());
        w.sgRes->item(0, 2)->setText("2");
        w.sgRes->item(4, 3)->setText("-1");
        w.eNotes[0]->setText("semelles");
        w.btExcel->click();
    };
    // The window is closed without saving, so the workbook can come only from what the grid holds;
    // the count at the end confirms that no row was stored.
    env.confirmAnswer = norv::ui::Cancel; // closed without saving
    exam()->B_FPI->click();
    TXLSession::AskFile = nullptr;
    TXLSession::Launch = nullptr;
    EXPECT_EQ(opened, QStringList{"xdg-open " + book});
    const auto r = norv::test::readWorkbook(book);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.text("Feuil1", "D1"), QString("Score 1"));
    EXPECT_EQ(r.text("Feuil1", "D2"), QDate::currentDate().toString(ShortDateFormat));
    EXPECT_EQ(r.text("Feuil1", "D3"), QString("semelles"));
    // The grid's header row heads the sheet's row 4, the criteria follow from row 5, the totals in 11.
    EXPECT_EQ(r.text("Feuil1", "B4"), QString(" Facteur"));
    EXPECT_EQ(r.text("Feuil1", "D4"), QString::fromUtf8(" Gauche -2 à +2"));
    EXPECT_EQ(r.text("Feuil1", "B5"), QString::fromUtf8(" Palpation de la tête du talus"));
    EXPECT_EQ(r.text("Feuil1", "B11"), QString(" Total"));
    // Grid row r lands on sheet row r + 5 and grid column 2 on column D. So cell (0, 2) is D5,
    // cell (4, 3) is E9, and the total in row 6 is D11.
    EXPECT_DOUBLE_EQ(r.number("Feuil1", "D5"), 2);
    EXPECT_DOUBLE_EQ(r.number("Feuil1", "E9"), -1);
    EXPECT_DOUBLE_EQ(r.number("Feuil1", "D11"), 2);
    EXPECT_EQ(count("select count(*) from FPI"), 0);
}

TEST_F(RecordPrints, DocumentsOfTheExamination)
{
    ASSERT_TRUE(goTo("DURAND"));
    toExamPage();
    const QString outside = env.path("scans/");
    QDir().mkpath(outside);
    for (const char* name : {"radio.PDF", "notes.txt"}) {
        QFile f(outside + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("contenu");
    }
    // The name is taken before the window opens, so attaching "radio.PDF" has to find another one:
    // the copy becomes "radio_1.pdf", with a number added and the extension in lower case.
    QFile already(AttachedDir + "radio.PDF");
    ASSERT_TRUE(already.open(QIODevice::WriteOnly)); // a file of that name is there already
    already.close();

    QStringList opened;
    TfmLoadDocs::Driver = [&](TfmLoadDocs& w) {
        EXPECT_EQ(w.windowTitle(), "Documents liés");
        EXPECT_EQ(w.NOM->text(), "DURAND");
        // The examinations' dates in the user's short-date format.
        const QModelIndex date = w.dbgExamen->model()->index(0, 0);
        const auto* shown = qobject_cast<QStyledItemDelegate*>(w.dbgExamen->itemDelegateForIndex(date));
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->displayText(date.data(Qt::EditRole), QLocale()),
                  QDate::fromString(date.data(Qt::EditRole).toString(), Qt::ISODate).toString(ShortDateFormat));
        w.OpenFile = [&](const QString& file) {
            opened << file;
            return true;
        };
        // ChooseFile stands in for the file dialog and OpenFile for the outside viewer; the latter
        // records its calls, so the double click below must account for the single file opened.
        w.ChooseFile = [&] { return outside + "radio.PDF"; };
        w.B_Attach->click();
        w.ChooseFile = [&] { return outside + "notes.txt"; };
        w.B_Attach->click();
        ASSERT_EQ(w.dbgDocs->model()->rowCount(), 2);
        w.show();
        w.grab().save(norv::test::walkFolder() + "/documents-lies.png");
        w.hide();
        w.dbgDocs->selectRow(0);
        w.dbgDocsDblClick();
    };
    exam()->B_Exa_Docs->click();
    EXPECT_TRUE(QFile::exists(AttachedDir + "radio_1.pdf")); // renamed beside the one there
    EXPECT_TRUE(QFile::exists(AttachedDir + "notes.txt"));
    // The type follows the extension: 3 for the PDF and 5 for the text file. FLAG1 of the
    // examination is 2 with these two documents and 0 again once both are gone, and the button's
    // "*" comes and goes with them.
    EXPECT_EQ(count("select count(*) from Docs where NOM = 'radio_1.pdf' and TYPE = 3 and FK_EXA = 1"), 1);
    EXPECT_EQ(count("select count(*) from Docs where NOM = 'notes.txt' and TYPE = 5"), 1);
    EXPECT_EQ(count("select FLAG1 from Examen"), 2);
    EXPECT_EQ(exam()->B_Exa_Docs->text(), "*");
    EXPECT_EQ(opened.size(), 1);

    // Rename (refused onto an existing name, or out of the folder), delete, detach.
    TfmLoadDocs::Driver = [&](TfmLoadDocs& w) {
        w.dbgDocs->selectRow(0);
        const QString first = w.dbgDocs->model()->index(0, 1).data().toString();
        ASSERT_EQ(first, "radio_1.pdf");
        {
            // A file of that name lies in the folder without a row in Docs, so the refusal has to
            // come from the disk. The typed name has no extension: "pris" collides with "pris.pdf"
            // because the document keeps its own.
            QFile taken(AttachedDir + "pris.pdf");
            taken.open(QIODevice::WriteOnly);
            taken.close();
            const auto typed = typing("pris");
            w.B_ModifClick();
        }
        EXPECT_TRUE(QFile::exists(AttachedDir + "radio_1.pdf"));
        {
            const auto typed = typing("../fuite");
            w.B_ModifClick();
        }
        {
            const auto typed = typing("Radio genou");
            w.B_ModifClick();
        }
        EXPECT_TRUE(QFile::exists(AttachedDir + "Radio genou.pdf"));
        w.dbgDocs->selectRow(0);
        // Escape runs "Supprimer un document", the window's cancel button; the question is answered yes.
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // sendEvent() delivers the key at once, so the document is already deleted when the next
        // line selects the row that is left, "notes.txt".
        QCoreApplication::sendEvent(&w, &escape);
        w.dbgDocs->selectRow(0);
        w.B_DetachClick();
    };
    exam()->B_Exa_Docs->click();
    EXPECT_FALSE(QFile::exists(AttachedDir + "Radio genou.pdf"));
    EXPECT_FALSE(QFile::exists(env.dir() + "fuite.pdf"));
    EXPECT_TRUE(QFile::exists(AttachedDir + "notes.txt")); // detached, the file stays
    EXPECT_EQ(count("select count(*) from Docs"), 0);
    EXPECT_EQ(count("select FLAG1 from Examen"), 0);
    EXPECT_EQ(exam()->B_Exa_Docs->text(), "");
    EXPECT_TRUE(env.boxes.contains("Référence existante !"));
    EXPECT_TRUE(env.boxes.contains("Voulez-vous supprimer le fichier \"Radio genou.pdf\" ?"));
}

TEST_F(RecordPrints, AMissingDocumentAsksToDropItsReference)
{
    ASSERT_TRUE(goTo("DURAND"));
    toExamPage();
    TfmLoadDocs::Driver = [&](TfmLoadDocs& w) {
        QFile f(AttachedDir + "perdu.jpg");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        w.ChooseFile = [] { return AttachedDir + "perdu.jpg"; }; // already in place: registered as is
        w.B_Attach->click();
        QFile::remove(AttachedDir + "perdu.jpg");
        // The file is removed after it was attached, so the double click must ask about the
        // reference and not reach this hook, which fails the test if it is called.
        w.OpenFile = [](const QString&) {
            ADD_FAILURE() << "a missing file was opened";
            return false;
        };
        w.dbgDocsDblClick();
    };
    exam()->B_Exa_Docs->click();
    EXPECT_TRUE(env.boxes.contains("Le fichier n'existe pas. Voulez vous supprimer la référence: perdu.jpg"));
    EXPECT_EQ(count("select count(*) from Docs"), 0);
    EXPECT_EQ(count("select FLAG1 from Examen"), 0);
}
