// The patient record commands driven through the main window on a seeded practice database: what
// the user types, the buttons pressed, the rows written, the messages and what the fields show.
#include "appenv.h"

#include "app/dialogs/load.h"
#include "app/core/define.h"
#include "app/core/messages.h"
#include "app/core/terminate.h"
#include "app/core/theme.h"
#include "app/data/datamodule.h"
#include "app/dialogs/notes.h"
#include "app/exports/linkedprograms.h"
#include "app/pages/accueil/accueil.h"
#include "app/pages/accueil/accueilpage.h"
#include "app/pages/examen/examen.h"
#include "app/pages/examen/examenpage.h"
#include "app/pages/patient/patientpage.h"
#include "app/core/context.h"
#include "app/core/dates.h"
#include "app/core/mesures.h"
#include "app/core/notifier.h"
#include "app/core/pageindex.h"
#include "app/pages/acquisition/acquisitioncommands.h"
#include "app/pages/acquisition/acquisitionpage.h"
#include "app/shell/norvmain.h"
#include "app/shell/startforms.h"
#include "app/widgets/pagecontrol.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/table.h"

#include <QCheckBox>
#include <QLocalServer>
#include <QtEndian>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QComboBox>
#include <QDialog>
#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace norv::app;
using norv::db::Table;

namespace {
// The expected texts are written out in full, so a change of wording in the program shows up as a
// failed comparison.
const QString kRequired = "Les champs en couleur sont obligatoires !";
const QString kZeroWeight =
    "Attention ! Le poids n'est pas renseigné, les valeurs relatives aux pressions ne seront pas calculées.";
const QString kBadWeight = "Format incorrect pour le poids du patient ... Corrigez S.V.P. !";
const QString kExisting = "Patient existant ... Annuler les modifications et rechercher le patient !";
const QString kInUse = "Cette référence est en cours d'utilisation ... Suppression impossible !";
const QString kDeletePatient = "Voulez-vous supprimer ce PATIENT, les examens et les mesures associés ?";

// What is typed in the patient form, kept as text so that a case can hold an empty or unreadable
// value such as "six" for the weight.
struct Typed {
    QString nom, prenom, birth, poids, taille, pointure;
};

// Fixture for the tests on the main window. SetUp only seeds the database, and each test calls
// start() itself, so it can first add rows of its own, choose a variant, or start several times on
// the same data.
struct Records : ::testing::Test {
    norv::test::AppEnv env;
    std::unique_ptr<TF_Data> data;
    std::unique_ptr<StartForms> forms;

    // DURAND Anne (with an examination and the profession "Coureur") and MARTIN Paul.
    void SetUp() override
    {
        env.makeDatabase();
        const QString folder = env.path("DATA");
        {
            Table prof(folder, "Prof");
            ASSERT_TRUE(prof.open() && prof.append() && prof.setValue("Nom", "Coureur") && prof.post());
            Table pat(folder, "Patient");
            ASSERT_TRUE(pat.open());
            // DURAND gets key 1 and MARTIN key 2, as first and second rows of an empty table; the
            // examination below and several tests use these numbers directly. Both patients are
            // given the same profession.
            for (auto [nom, prenom] : {std::pair{"DURAND", "Anne"}, {"MARTIN", "Paul"}}) {
                ASSERT_TRUE(pat.append());
                pat.setValue("NOM", nom);
                pat.setValue("PRENOM", prenom);
                pat.setValue("BIRTHDT", QDate(1980, 5, 1));
                pat.setValue("POIDS", "60");
                pat.setValue("TAILLE", "170");
                pat.setValue("POINTURE", "40");
                pat.setValue("FK_PRO", prof.value("PK_PRO"));
                ASSERT_TRUE(pat.post());
            }
            Table exa(folder, "Examen");
            ASSERT_TRUE(exa.open() && exa.append() && exa.setValue("FK_Pat", 1) && exa.post());
            Table ville(folder, "Ville");
            ASSERT_TRUE(ville.open() && ville.append() && ville.setValue("CP", "69001") &&
                        ville.setValue("NOM_Ville", "Lyon") && ville.post());
        }
        norv::db::closeConnection(folder);
    }
    // stop() may already have run in the test; resetting pointers that are empty does nothing, so
    // a second call is harmless.
    void TearDown() override { stop(); }

    // Opens the program in the given variant. It stops a running one first, so a table of cases
    // can call it in a loop; the rows written by earlier cases stay in the database.
    void start(std::int16_t variant = 0)
    {
        stop();
        env.write("qoral.ini", "[Main]\nOneShot=0\n");
        env.initDefine();
        // Set after initDefine() and before the forms are made, so that they are built under the
        // variant asked for.
        EditionState = variant;
        InitTheme();
        data = std::make_unique<TF_Data>();
        F_Data = data.get();
        forms = std::make_unique<StartForms>();
        norv::test::showMainWindow();
        fmNorvMain->TS_Accueil->fmAccueil->B_Patient->click();
        env.boxes.clear();
    }
    void stop()
    {
        // The forms are destroyed before the data module whose tables they show. The program-wide
        // settings a test may have changed are then put back, so that the next start does not
        // inherit them.
        forms.reset();
        F_Data = nullptr;
        data.reset();
        EditionState = 0;
        CompanionLink = false;
        ClearTerminate();
    }

    TPatientPage* page() const { return fmNorvMain->TS_Patient; }
    TExamenPage* exam() const { return fmNorvMain->TS_Examen; }
    void toExamPage() const { fmNorvMain->PC_PAGE->TabBar()->setCurrentIndex(TfmNorvMain::PageExamen); }
    void type(const Typed& t) const
    {
        page()->T_Nom->setText(t.nom);
        page()->T_Prenom->setText(t.prenom);
        page()->T_BirthDT->setText(t.birth);
        page()->T_Poids->setText(t.poids);
        page()->T_Taille->setText(t.taille);
        page()->T_Pointure->setText(t.pointure);
    }
    // Sends the focus-out event directly to the field, so its exit rule runs before this returns,
    // whether or not the window really has the keyboard focus.
    static void leave(QWidget* w)
    {
        QFocusEvent out(QEvent::FocusOut);
        QCoreApplication::sendEvent(w, &out);
    }
    // Gives the first column of the first row, or -1 when the query fails or has no row, so an
    // error cannot pass for a count of 0.
    int count(const QString& sql) const
    {
        norv::db::Query q(F_Data->DB);
        q.setSql(sql);
        return q.open() && !q.isEmpty() ? q.value(0).toInt() : -1;
    }
    // Moves the program's own patient table, and the pages follow it; the result is false when no
    // patient has that name.
    bool goTo(const QString& nom) const { return F_Data->tPat.locate("NOM", nom); }
    static QString date(const QDate& d) { return d.toString(ShortDateFormat); }
    // A new examination goes on with its first acquisition, which finds no plate behind this library.
    QStringList besidesTheAcquisition() const
    {
        // Works on a copy, so env.boxes still holds the acquisition's message for a test that
        // wants to check it.
        QStringList said = env.boxes;
        said.removeAll(Msg(65040));
        return said;
    }
};
} // namespace

namespace {
// The patient and examination pages with their commands, on a context made here: no main window.
struct RecordPages : Records {
    QWidget window;
    TNotifier notifier;
    // Built without anything behind it. The page commands use its slots and current view, and the
    // tests set those fields by hand.
    TMesures mesures{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    TContext ctx;
    std::unique_ptr<TPatientPage> patient;
    std::unique_ptr<TExamenPage> examen;
    // What the commands asked of the frame.
    QList<int> loads, selected;

    // The counterpart of start() without the forms: the pages are made here and attached to a
    // context whose pointers lead to this fixture's own members. The context is filled before
    // Attach(), and the tests later read from it what the commands changed, such as NewRecord.
    void open()
    {
        env.write("qoral.ini", "[Main]\nOneShot=0\n");
        env.initDefine();
        SetupShortDate(); // as the frame sets it at its start
        InitTheme();
        data = std::make_unique<TF_Data>();
        F_Data = data.get();
        ctx.Data = data.get();
        ctx.Mesures = &mesures;
        ctx.Notifier = &notifier;
        ctx.Window = &window;
        // The pages keep working on tables that belong to the data module, so they have to be
        // destroyed before it.
        patient = std::make_unique<TPatientPage>(&data->tPat, 1.0);
        examen = std::make_unique<TExamenPage>(1.0, &data->tExa, &data->tBilan);
        patient->Attach(ctx);
        examen->Attach(ctx);
        // There is no frame to carry out these requests, so they are written down: the tests check
        // that a command asked for a load or a page, not what the frame would do with it.
        QObject::connect(&notifier, &TNotifier::loadCurrentMesureAsked, [this](int n) { loads << n; });
        QObject::connect(&notifier, &TNotifier::selectPageAsked, [this](int page) { selected << page; });
        env.boxes.clear();
    }
    void TearDown() override
    {
        // The data module outlives the pages here, so its idle callbacks are cleared before the
        // pages go; one left in place could be called with its page already destroyed. The test on
        // data covers a failure before open().
        if (data)
            data->PatientIdle = data->ExamIdle = nullptr;
        patient.reset();
        examen.reset();
        // The base class comes last, since it releases the data module.
        Records::TearDown();
    }
};
} // namespace

TEST_F(RecordPages, PatientCommandsOnTheirPageAndTheFirstExaminationThatFollows)
{
    open();
    ASSERT_TRUE(goTo("MARTIN"));
    TPatientPage& p = *patient;
    p.B_Pat_New->click();
    EXPECT_TRUE(ctx.NewRecord);
    EXPECT_TRUE(p.B_Pat_OK->isEnabled());
    p.T_Nom->setText("PETIT");
    p.T_Prenom->setText("Jean");
    p.T_BirthDT->setText(date({1990, 1, 1}));
    p.T_Poids->setText("70");
    p.T_Taille->setText("180");
    p.T_Pointure->setText("42");
    p.B_Pat_OK->click();
    EXPECT_TRUE(env.boxes.isEmpty()) << env.boxes.join('\n').toStdString();
    EXPECT_EQ(count("select count(*) from Patient where NOM='PETIT'"), 1);
    // The new patient goes on to its first examination, typed on the examination page.
    EXPECT_EQ(loads, QList<int>{1});
    EXPECT_EQ(selected, QList<int>{PageExamen});
    EXPECT_EQ(mesures.CurView, PageExamen);
    EXPECT_TRUE(examen->B_Exa_OK->isEnabled());
    EXPECT_EQ(count("select count(*) from Examen"), 2);
    examen->B_Exa_Cancel->click();
    EXPECT_EQ(count("select count(*) from Examen"), 1);

    // A modification cancelled leaves the row; validated, it stores it and loads nothing.
    ASSERT_TRUE(goTo("PETIT"));
    p.B_Pat_Modif->click();
    EXPECT_FALSE(ctx.NewRecord);
    p.T_Prenom->setText("Paul");
    p.B_Pat_Cancel->click();
    EXPECT_FALSE(p.B_Pat_OK->isEnabled());
    EXPECT_EQ(count("select count(*) from Patient where NOM='PETIT' and PRENOM='Jean'"), 1);
    p.B_Pat_Modif->click();
    p.T_Prenom->setText("Pierre");
    p.B_Pat_OK->click();
    EXPECT_EQ(count("select count(*) from Patient where NOM='PETIT' and PRENOM='Pierre'"), 1);
    // Still the one load from the creation: a modification, cancelled or validated, asks for none.
    EXPECT_EQ(loads.size(), 1);

    // Held by a slot it is not deleted; free, it is, after the question.
    ASSERT_TRUE(goTo("PETIT"));
    // Puts the patient's key in a slot, as if one of the patient's measurements were loaded. The
    // refusal must come alone, without the question about deleting.
    mesures.Slots[1].PkPat = data->tPat.asInteger("PK_PAT");
    env.boxes.clear();
    p.B_Pat_Del->click();
    EXPECT_EQ(env.boxes, QStringList{kInUse});
    mesures.Slots[1].PkPat = 0;
    env.boxes.clear();
    p.B_Pat_Del->click();
    EXPECT_EQ(env.boxes, QStringList{kDeletePatient});
    EXPECT_EQ(count("select count(*) from Patient"), 2);
}

TEST_F(RecordPages, ExaminationCommandsOnTheirPage)
{
    open();
    // AcqEnabled is shared by the whole program, so its value is kept here and put back at the end
    // of the test.
    const bool acquisitions = AcqEnabled;
    AcqEnabled = true;
    ASSERT_TRUE(goTo("MARTIN"));
    TExamenPage& e = *examen;
    // A new examination is stored at once; validated with acquisitions possible, the current
    // measurement is loaded.
    e.B_Exa_New->click();
    EXPECT_TRUE(ctx.NewRecord);
    EXPECT_EQ(count("select count(*) from Examen"), 2);
    e.fmExamen->T_Intitule2->setText("Bilan");
    e.B_Exa_OK->click();
    EXPECT_TRUE(env.boxes.isEmpty()) << env.boxes.join('\n').toStdString();
    EXPECT_FALSE(e.B_Exa_OK->isEnabled());
    EXPECT_EQ(count("select count(*) from Examen where Intitule='Bilan'"), 1);
    EXPECT_EQ(loads, QList<int>{1});
    e.B_Exa_Modif->click();
    EXPECT_FALSE(ctx.NewRecord);
    e.fmExamen->T_Intitule2->setText("Contrôle");
    e.B_Exa_OK->click();
    EXPECT_EQ(count("select count(*) from Examen where Intitule='Contrôle'"), 1);
    EXPECT_EQ(loads.size(), 1);

    // An examination of today asked from elsewhere is made and validated at once.
    emit notifier.examForTodayAsked();
    // The request is handled during the emit, so the row is there on the next line. The OK button
    // being disabled shows that the examination was validated and not left in edit.
    EXPECT_EQ(count("select count(*) from Examen"), 3);
    EXPECT_FALSE(e.B_Exa_OK->isEnabled());

    // Held by a slot it is not deleted; free, it is, after the question.
    mesures.Slots[2].PkExa = data->tExa.asInteger("PK_Exa");
    // The boxes are cleared before each attempt because the whole list is compared: the first must
    // hold the refusal alone, the second the question alone.
    env.boxes.clear();
    e.B_Exa_Del->click();
    EXPECT_EQ(env.boxes, QStringList{kInUse});
    mesures.Slots[2].PkExa = 0;
    env.boxes.clear();
    e.B_Exa_Del->click();
    EXPECT_EQ(env.boxes, QStringList{"Voulez-vous supprimer cet examen et les mesures associées ?"});
    EXPECT_EQ(count("select count(*) from Examen"), 2);
    AcqEnabled = acquisitions;
}

TEST_F(Records, DuplicatePatientKeepsTheEditThenCancelReturnsToThePreviousOne)
{
    start();
    ASSERT_TRUE(goTo("MARTIN"));
    page()->B_Pat_New->click();
    EXPECT_TRUE(page()->T_Nom->isEnabled());
    EXPECT_TRUE(page()->T_Nom->text().isEmpty());
    // Name, first name and birth date are those of the seeded DURAND, while the weight is 61
    // instead of 60: a different weight does not make it another patient.
    type({"DURAND", "Anne", date({1980, 5, 1}), "61", "170", "40"});
    page()->B_Pat_OK->click();
    EXPECT_EQ(env.boxes, QStringList{kExisting});
    EXPECT_TRUE(page()->B_Pat_OK->isEnabled()); // still editing
    EXPECT_EQ(count("select count(*) from Patient"), 2);

    // MARTIN was shown when the new record was begun, so the cancel has to come back to that row
    // and not to the first of the table. The profession is checked too, as it is shown through a
    // key and not from a text in the row.
    page()->B_Pat_Cancel->click();
    EXPECT_FALSE(page()->B_Pat_OK->isEnabled());
    EXPECT_EQ(F_Data->tPat.asString("NOM"), "MARTIN");
    EXPECT_EQ(page()->T_Nom->text(), "MARTIN");
    EXPECT_EQ(page()->T_Prof->currentText(), "Coureur");
    EXPECT_EQ(count("select count(*) from Patient"), 2);
}

TEST_F(Records, ValidationRulesOfANewPatient)
{
    const QDate today = QDate::currentDate();
    // Each case gives the variant, what is typed, the boxes expected first, whether the patient is
    // stored, and then the age class and the weight line. The last two are looked at for stored
    // patients only.
    const struct {
        const char* what;
        std::int16_t variant;
        Typed typed;
        QStringList boxes;
        bool saved;
        int classe;
        QString weightLine;
    } cases[] = {
        {"zero weight confirmed", 0, {"NEUF", "Zoé", date({1990, 1, 1}), "0", "165", "38"}, {kZeroWeight}, true, 1, kZeroWeight},
        {"exactly the adult age", 0, {"NEUF", "Léo", date(today.addYears(-AgeAdulte)), "40", "150", "36"}, {}, true, 0, {}},
        {"one year older", 0, {"NEUF", "Léa", date(today.addYears(-AgeAdulte - 1)), "40", "150", "36"}, {}, true, 1, {}},
        {"names only in variant 3", 3, {"NEUF", "Max", "", "", "", ""}, {kZeroWeight}, true, 1, kZeroWeight},
        {"names only elsewhere", 0, {"NEUF", "Tom", "", "", "", ""}, {kRequired}, false, 0, {}},
        {"unreadable weight", 0, {"NEUF", "Eva", date({1990, 1, 1}), "six", "165", "38"}, {kBadWeight}, false, 0, {}},
        {"negative weight", 0, {"NEUF", "Ida", date({1990, 1, 1}), "-3", "165", "38"}, {kBadWeight}, false, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        start(c.variant);
        page()->B_Pat_New->click();
        type(c.typed);
        page()->B_Pat_OK->click();
        // A zero weight asks its question; the new patient is followed by a new examination.
        EXPECT_EQ(env.boxes.mid(0, c.boxes.size()), c.boxes);
        // A separate table on the data folder reads what was really stored, not what the page
        // still holds. The first names differ from case to case, so a row left by an earlier case
        // cannot be taken for this one.
        Table check(env.path("DATA"), "Patient");
        ASSERT_TRUE(check.open());
        const bool found = check.locate({"NOM", "PRENOM"}, {c.typed.nom, c.typed.prenom});
        EXPECT_EQ(found, c.saved);
        // The OK button stays enabled exactly when the patient was refused, which leaves the typed
        // values open for correction.
        EXPECT_EQ(page()->B_Pat_OK->isEnabled(), !c.saved);
        if (found) {
            // The class turns on being older than AgeAdulte, not on reaching it: born exactly that
            // many years ago gives 0, one year earlier gives 1.
            EXPECT_EQ(check.asInteger("CLASSE"), c.classe);
            EXPECT_EQ(check.asString("FLAG"), "A");
            EXPECT_EQ(check.value("DATE_PAT").toDate(), today);
            EXPECT_EQ(page()->lWeight->text(), c.weightLine);
            EXPECT_EQ(fmNorvMain->Mesures->CurView, TfmNorvMain::PageExamen);
            // A birth date left blank, which variant 3 accepts, is stored as 1 January 1900; such
            // a patient therefore counts as an adult, class 1.
            if (c.typed.birth.isEmpty())
                EXPECT_EQ(check.value("BIRTHDT").toDate(), QDate(1900, 1, 1));
        }
        stop();
    }
}

TEST_F(Records, ZeroWeightRefusedKeepsTheEdit)
{
    start();
    // Cancel answers the question about the zero weight. That question is then the single box,
    // nothing is stored and the form stays in edit.
    env.confirmAnswer = norv::ui::Cancel;
    page()->B_Pat_New->click();
    type({"NEUF", "Zoé", date({1990, 1, 1}), "0", "165", "38"});
    page()->B_Pat_OK->click();
    EXPECT_EQ(env.boxes, QStringList{kZeroWeight});
    EXPECT_TRUE(page()->B_Pat_OK->isEnabled());
    EXPECT_EQ(count("select count(*) from Patient"), 2);
}

TEST_F(Records, ModifiedPatientTakesTheProfessionTypedInAnotherCase)
{
    start();
    ASSERT_TRUE(goTo("MARTIN"));
    F_Data->tPat.edit();
    // The profession is taken off and the flag set to "V" first, so that the values found at the
    // end can come only from the validation: key 1 for "COUREUR", matched to "Coureur" without
    // regard to case, and flag "M" for a modified patient.
    F_Data->tPat.setValue("FK_PRO", QVariant());
    F_Data->tPat.setValue("FLAG", "V");
    ASSERT_TRUE(F_Data->tPat.post());
    page()->B_Pat_Modif->click();
    page()->T_Prof->setEditText("COUREUR");
    // A decimal comma is accepted, and the weight is stored as it was typed.
    page()->T_Poids->setText("72,5");
    page()->B_Pat_OK->click();
    EXPECT_TRUE(env.boxes.isEmpty()) << env.boxes.join('\n').toStdString();
    EXPECT_EQ(count("select FK_PRO from Patient where NOM='MARTIN'"), 1);
    EXPECT_EQ(count("select count(*) from Patient where NOM='MARTIN' and FLAG='M' and POIDS='72,5'"), 1);
    // Unlike a new patient, a modified one does not lead on to the examination page.
    EXPECT_EQ(fmNorvMain->Mesures->CurView, TfmNorvMain::PagePatient);
}

TEST_F(Records, ProfessionExitAddsOrRevertsTheTypedProfession)
{
    start();
    ASSERT_TRUE(goTo("DURAND"));
    page()->B_Pat_Modif->click();

    // Refused, the addition puts back the profession the patient had and adds no row.
    env.confirmAnswer = norv::ui::Cancel;
    page()->T_Prof->setEditText("Nageur");
    leave(page()->T_Prof);
    EXPECT_EQ(env.boxes, QStringList{"Ajout de la profession : \"Nageur\""});
    EXPECT_EQ(page()->T_Prof->currentText(), "Coureur");
    EXPECT_EQ(count("select count(*) from Prof"), 1);

    // Agreed, the same text is stored at the moment the field is left, before the patient is
    // validated. The join at the end then shows that the patient's key leads to the new row.
    env.confirmAnswer = norv::ui::Ok;
    page()->T_Prof->setEditText("Nageur");
    leave(page()->T_Prof);
    EXPECT_EQ(page()->T_Prof->currentText(), "Nageur");
    EXPECT_EQ(count("select count(*) from Prof where Nom='Nageur'"), 1);
    page()->B_Pat_OK->click();
    EXPECT_EQ(count("select count(*) from Patient p join Prof f on p.FK_PRO=f.PK_PRO where p.NOM='DURAND' and f.Nom='Nageur'"), 1);
}

TEST_F(Records, PostcodeAndTownExits)
{
    start();
    ASSERT_TRUE(goTo("DURAND"));
    page()->B_Pat_Modif->click();
    // Leaving the postcode fills in the town that the seed holds for it.
    page()->T_CP->setText("69001");
    leave(page()->T_CP);
    EXPECT_EQ(page()->T_Ville->currentText(), "Lyon");

    // A town unknown for its postcode is added as typed, quotes included.
    page()->T_CP->setText("01\" or \"1\"=\"1");
    page()->T_Ville->setEditText("Saint \"Quoté\"");
    leave(page()->T_Ville);
    EXPECT_EQ(count("select count(*) from Ville where CP='01\" or \"1\"=\"1' and NOM_Ville='Saint \"Quoté\"'"), 1);
    // Leaving the field a second time must find the town just added: the count stays at two, Lyon
    // and the new one.
    leave(page()->T_Ville);
    EXPECT_EQ(count("select count(*) from Ville"), 2);
    page()->B_Pat_OK->click();
    EXPECT_EQ(count("select count(*) from Patient where VILLE='Saint \"Quoté\"'"), 1);

    // The list offers the towns of the postcode of the patient shown.
    ASSERT_TRUE(goTo("MARTIN"));
    EXPECT_EQ(page()->T_Ville->count(), 0) << "no postcode";
    ASSERT_TRUE(goTo("DURAND"));
    // A single entry: Lyon belongs to another postcode and is not offered.
    ASSERT_EQ(page()->T_Ville->count(), 1);
    EXPECT_EQ(page()->T_Ville->itemText(0), "Saint \"Quoté\"");
    EXPECT_EQ(page()->T_Ville->currentText(), "Saint \"Quoté\"");
}

TEST_F(Records, DeleteIsRefusedForAPatientInASlotAndTellsTheCompanionOnlyAfterTheCommit)
{
    start();
    ASSERT_TRUE(goTo("DURAND"));
    const int key = F_Data->tPat.asInteger("PK_PAT");
    // A slot holding the patient's key is enough for the refusal; no measurement has to be loaded
    // for it.
    fmNorvMain->Mesures->Slots[3].PkPat = key;
    page()->B_Pat_Del->click();
    EXPECT_EQ(env.boxes, QStringList{kInUse}); // refused before the question
    EXPECT_EQ(count("select count(*) from Patient"), 2);

    fmNorvMain->Mesures->Slots[3].PkPat = 0;
    {
        // Enter on the question keeps the patient: its default is the safe answer.
        norv::ui::ScopedAnswerer enter([](const norv::ui::Box& box) { return norv::ui::enterAnswer(box); });
        page()->B_Pat_Del->click();
        EXPECT_EQ(count("select count(*) from Patient"), 2);
    }
    // The link is switched on only now, with the exchange file going to the test's own folder, so
    // the file checked below concerns the deletes that follow.
    CompanionLink = true;
    LinkPath = env.dir();
    const QString out = env.path("ExchangeOut.txt");

    // A delete that fails leaves the patient and writes nothing for the companion.
    env.boxes.clear();
    // The table's own hook is kept aside while one that refuses takes its place, which makes the
    // delete fail after the question was answered yes. It has to be back before the next delete,
    // the one expected to remove the patient and its examination.
    auto cascade = F_Data->tPat.beforeDelete;
    F_Data->tPat.beforeDelete = [](Table&) { return false; };
    page()->B_Pat_Del->click();
    F_Data->tPat.beforeDelete = cascade;
    EXPECT_EQ(env.boxes.value(0), kDeletePatient);
    EXPECT_EQ(count("select count(*) from Patient"), 2);
    EXPECT_FALSE(QFile::exists(out));

    env.boxes.clear();
    ASSERT_TRUE(goTo("DURAND"));
    // The companion hears of the delete, as of any other change.
    QLocalServer::removeServer(OutsideWindowServer(kCompanionWindow));
    QLocalServer companion;
    ASSERT_TRUE(companion.listen(OutsideWindowServer(kCompanionWindow)));
    page()->B_Pat_Del->click();
    EXPECT_EQ(env.boxes, QStringList{kDeletePatient});
    EXPECT_EQ(count("select count(*) from Patient"), 1);
    EXPECT_EQ(count("select count(*) from Examen"), 0);
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file starts with the letter of the operation, then the name and the first name, each on
    // a line ended by CR LF.
    EXPECT_TRUE(file.readAll().startsWith("S\r\nDURAND\r\nAnne\r\n"));
    const QByteArray told = norv::test::receivedWindowMessage(companion);
    // The message is 12 bytes long and its first four, in little-endian order, are the message
    // number.
    ASSERT_EQ(told.size(), 12);
    EXPECT_EQ(qFromLittleEndian<std::uint32_t>(told.constData()), kMsgCoupling);
    // With DURAND gone, the page shows the patient that remains.
    EXPECT_EQ(page()->T_Nom->text(), "MARTIN");
}

TEST_F(Records, NewExaminationDatedTodayReachesTheLibraryAndCancelRemovesIt)
{
    start();
    ASSERT_TRUE(goTo("MARTIN"));
    toExamPage();
    ASSERT_EQ(fmNorvMain->Mesures->CurView, TfmNorvMain::PageExamen);
    // Dates sent during the start are forgotten, so the first entry is the one sent for the new
    // examination.
    env.library.dates.clear();
    exam()->B_Exa_New->click();
    const QDate today = QDate::currentDate();
    // The library takes a date as the number of days since 30 December 1899: 1 January 2000 would
    // be 36526. The default of -1 makes the check fail if no date was sent.
    EXPECT_EQ(env.library.dates.value(0, -1), double(QDate(1899, 12, 30).daysTo(today)));
    EXPECT_TRUE(exam()->B_Exa_OK->isEnabled());
    TfmExamen* form = exam()->fmExamen;
    EXPECT_EQ(form->T_Date2->text(), date(today));
    EXPECT_FALSE(form->T_Date2->isEnabled());
    EXPECT_EQ(form->T_Poids2->text(), "60"); // the patient's measures
    // The row exists as soon as the examination is begun, so the cancel below has to delete it and
    // not merely drop the edit.
    EXPECT_EQ(count("select count(*) from Examen"), 2); // stored at once

    exam()->B_Exa_Cancel->click();
    EXPECT_EQ(count("select count(*) from Examen"), 1);
    EXPECT_FALSE(exam()->B_Exa_OK->isEnabled());

    exam()->B_Exa_New->click();
    form->T_Intitule2->setText("Bilan");
    form->T_Pointure2->setText("42,5");
    form->TM_Interro->setPlainText("Douleurs");
    exam()->B_Exa_OK->click();
    EXPECT_TRUE(besidesTheAcquisition().isEmpty()) << env.boxes.join('\n').toStdString();
    // Validating a new examination goes straight on to the measurement page. No plate answers
    // there, hence the message that besidesTheAcquisition() leaves out.
    EXPECT_EQ(fmNorvMain->Mesures->CurView, TfmNorvMain::PageMesure) << "the first acquisition is asked";
    EXPECT_TRUE(env.boxes.contains(Msg(65040)));
    EXPECT_EQ(count("select count(*) from Examen e join Bilan b on b.FK_EXA=e.PK_Exa where e.Intitule='Bilan' and "
                    "e.Pointure='42,5' and b.INTERRO='Douleurs'"),
              1);
}

TEST_F(Records, ExaminationValuesByVariant)
{
    // Zero is judged by variant: variant 0 refuses a zero weight and a zero shoe size, while
    // variant 3 takes both. A negative weight is refused in variant 3 as well, and an empty height
    // in variant 0.
    const struct {
        std::int16_t variant;
        QString poids, taille, pointure;
        QString box; // empty: saved
    } cases[] = {
        {0, "0", "170", "40", "Format incorrect pour le poids du patient ... Corrigez S.V.P. !"},
        {3, "0", "0", "", {}},
        {3, "-1", "0", "", "Format incorrect pour le poids du patient ... Corrigez S.V.P. !"},
        {0, "60", "170", "0", "Format incorrect pour la pointure du patient ... Corrigez S.V.P. !"},
        {3, "60", "170", "0", {}},
        {0, "60", "", "40", "Format incorrect pour la taille du patient ... Corrigez S.V.P. !"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.variant << " " << c.poids.toStdString() << " " << c.pointure.toStdString());
        start(c.variant);
        ASSERT_TRUE(goTo("MARTIN"));
        toExamPage();
        exam()->B_Exa_New->click();
        TfmExamen* form = exam()->fmExamen;
        form->T_Poids2->setText(c.poids);
        form->T_Taille2->setText(c.taille);
        form->T_Pointure2->setText(c.pointure);
        exam()->B_Exa_OK->click();
        EXPECT_EQ(besidesTheAcquisition(), c.box.isEmpty() ? QStringList{} : QStringList{c.box});
        // After a refusal the examination is still being edited, so it is cancelled before the
        // program is stopped; an accepted one has already left the edit.
        EXPECT_EQ(exam()->B_Exa_OK->isEnabled(), !c.box.isEmpty());
        if (c.box.isEmpty() && c.poids == "0")
            EXPECT_EQ(form->lWeight->text(), kZeroWeight);
        if (!c.box.isEmpty())
            exam()->B_Exa_Cancel->click();
        stop();
    }
}

TEST_F(Records, ExaminationDeleteIsRefusedForOutsideMeasurementsAndLoadedExaminations)
{
    start();
    ASSERT_TRUE(goTo("DURAND"));
    toExamPage();
    const int key = F_Data->tExa.asInteger("PK_Exa");
    ASSERT_GT(key, 0);
    {
        Table mes(F_Data->DB, "Mesure");
        // A measurement of type "W" is enough to block the delete. It is written through a table
        // of its own, so the program's table has to be refreshed before it can see it.
        ASSERT_TRUE(mes.open() && mes.append() && mes.setValue("FK_Exa", key) && mes.setValue("Type", "W") && mes.post());
    }
    F_Data->tMes.refresh();
    // The state of the filter is noted so that the refusal can be shown to leave the measurement
    // table as it found it.
    const bool filtered = F_Data->tMes.filtered();
    exam()->B_Exa_Del->click();
    EXPECT_EQ(env.boxes, QStringList{"Suppression impossible depuis le logiciel " + QCoreApplication::applicationName()});
    EXPECT_EQ(count("select count(*) from Examen"), 1);
    EXPECT_EQ(F_Data->tMes.filtered(), filtered); // put back after the refusal

    env.boxes.clear();
    {
        Table mes(F_Data->DB, "Mesure");
        // The outside measurement is taken away, so that the next refusal can come only from the
        // slot that holds the examination.
        ASSERT_TRUE(mes.open() && mes.locate("Type", "W") && mes.deleteRecord());
    }
    F_Data->tMes.refresh();
    fmNorvMain->Mesures->Slots[2].PkExa = key;
    exam()->B_Exa_Del->click();
    EXPECT_EQ(env.boxes, QStringList{kInUse});

    env.boxes.clear();
    fmNorvMain->Mesures->Slots[2].PkExa = 0;
    exam()->B_Exa_Del->click();
    EXPECT_EQ(env.boxes, QStringList{"Voulez-vous supprimer cet examen et les mesures associées ?"});
    EXPECT_EQ(count("select count(*) from Examen"), 0);
}

TEST_F(Records, MeasurementDeleteFreesItsSlotWhateverTheAnswer)
{
    start();
    ASSERT_TRUE(goTo("DURAND"));
    const int exam = F_Data->tExa.asInteger("PK_Exa");
    {
        Table mes(F_Data->DB, "Mesure");
        // The recording number 77 is also the handle given to slot 2, which makes that slot the
        // one showing this measurement. Slot 3 has 78 and must not be touched.
        ASSERT_TRUE(mes.open() && mes.append() && mes.setValue("FK_Exa", exam) && mes.setValue("Type", "S") &&
                    mes.setValue("FK_Dat", 77) && mes.post());
    }
    F_Data->tMes.refresh();
    ASSERT_FALSE(F_Data->tMes.isEmpty());
    const int key = F_Data->tMes.asInteger("PK_Mes");
    fmNorvMain->Mesures->Slots[2].PkMes = key;
    fmNorvMain->Mesures->Slots[2].Handle = 77;
    fmNorvMain->Mesures->Slots[3].Handle = 78; // another recording stays

    env.confirmAnswer = norv::ui::Cancel;
    fmNorvMain->TS_Mesure->Commands()->B_DeleteClick();
    EXPECT_EQ(env.boxes, QStringList{"Voulez-vous supprimer cette mesure ?"});
    // The slot loses its measurement key even though the delete was refused, but the row and the
    // loaded recording stay.
    EXPECT_EQ(fmNorvMain->Mesures->Slots[2].PkMes, 0);
    EXPECT_EQ(count("select count(*) from Mesure"), 1);

    EXPECT_TRUE(fmNorvMain->Mesures->IsLoaded(2)) << "still shown after a refusal";

    env.confirmAnswer = norv::ui::Ok;
    // By now the slot no longer has the measurement's key; what still ties it to the row in this
    // setup is handle 77, equal to the row's FK_Dat.
    fmNorvMain->TS_Mesure->Commands()->B_DeleteClick();
    EXPECT_EQ(count("select count(*) from Mesure"), 0);
    EXPECT_TRUE(F_Data->tMes.filtered());
    // Its slot no longer shows the deleted recording.
    EXPECT_FALSE(fmNorvMain->Mesures->IsLoaded(2));
    EXPECT_TRUE(fmNorvMain->Mesures->IsLoaded(3));
    // The handle stands for no real recording, so it is cleared before the window is taken down.
    fmNorvMain->Mesures->Slots[3].Handle = 0;
}

TEST_F(Records, MaskedMeasuresStoreOnlyWhatWasTyped)
{
    start(3);
    page()->B_Pat_New->click();
    type({"NEUF", "Max", "", "", "", ""});
    // The mask is on show in an empty field, and its blanks and slashes must not reach the
    // database: shoe size and height are stored as empty texts below.
    EXPECT_EQ(page()->T_BirthDT->displayText(), "  /  /    ");
    page()->B_Pat_OK->click();
    exam()->B_Exa_Cancel->click();
    Table check(env.path("DATA"), "Patient");
    ASSERT_TRUE(check.open() && check.locate("NOM", "NEUF"));
    EXPECT_EQ(check.asString("POINTURE"), "");
    EXPECT_EQ(check.asString("TAILLE"), "");

    ASSERT_TRUE(goTo("NEUF"));
    // The new patient led on to the examination page, so the view and the active page are both set
    // back to the patient before the next edit.
    fmNorvMain->Mesures->CurView = TfmNorvMain::PagePatient;
    fmNorvMain->PC_PAGE->SetActivePage(TfmNorvMain::PagePatient);
    page()->B_Pat_Modif->click();
    page()->T_Pointure->setText("38");
    // A click past the blanks of an empty masked field still takes what is typed next.
    QLineEdit* height = page()->T_Taille;
    const QPointF end(height->width() - 2, height->height() / 2);
    QMouseEvent press(QEvent::MouseButtonPress, end, height->mapToGlobal(end), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, end, height->mapToGlobal(end), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(height, &press);
    QCoreApplication::sendEvent(height, &release);
    for (const QChar c : QString("172")) {
        // The key code is worked out from the digit: for "7" it is Key_0 + 7, that is Key_7. The
        // events are sent one by one to the field, as typing would do, because setText() would not
        // depend on where the click left the cursor.
        QKeyEvent key(QEvent::KeyPress, Qt::Key_0 + c.digitValue(), Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(height, &key);
    }
    EXPECT_EQ(height->text(), "172");
    page()->B_Pat_OK->click();
    // The table was opened before this edit, so it is read again before the row is looked up.
    ASSERT_TRUE(check.refresh() && check.locate("NOM", "NEUF"));
    EXPECT_EQ(check.asString("POINTURE"), "38");
    EXPECT_EQ(check.asString("TAILLE"), "172");
}

TEST_F(Records, ClinicalSheetTakesItsVocabularyAndStoresTheChoices)
{
    {
        Table vocabulary(env.path("DATA"), "BilanParam");
        ASSERT_TRUE(vocabulary.open() && vocabulary.emptyTable());
        // The type is the number of the parameter. Side 0 gives its label, side 1 the choices of
        // the left list and side 2 those of the right one.
        const struct {
            int type, side;
            const char* nom;
        } rows[] = {{1, 0, "Pieds"}, {1, 1, "Plat"}, {1, 1, "Creux"}, {1, 2, "Valgus"}, {11, 1, "1/4"}};
        for (const auto& r : rows)
            ASSERT_TRUE(vocabulary.append() && vocabulary.setValue("TYPE", r.type) && vocabulary.setValue("COTE", r.side) &&
                        vocabulary.setValue("NOM", r.nom) && vocabulary.post());
        norv::db::closeConnection(env.path("DATA"));
    }
    start();
    TfmExamen* form = exam()->fmExamen;
    auto items = [](QComboBox* list) {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->itemText(i);
        return texts;
    };
    EXPECT_EQ(form->labParam[1]->text(), "Pieds");
    // Parameter 2 has no row here, so its label stays the one from the design, while its list is
    // empty.
    EXPECT_EQ(form->labParam[2]->text(), "Ar. pied"); // no label in the vocabulary
    EXPECT_EQ(items(form->dbCB[1][1]), (QStringList{"Plat", "Creux"}));
    EXPECT_EQ(items(form->dbCB[1][2]), QStringList{"Valgus"});
    EXPECT_EQ(items(form->dbCB[11][1]), QStringList{"1/4"}); // the design list is replaced
    EXPECT_TRUE(items(form->dbCB[2][1]).isEmpty());
    // Not each parameter has two lists: this one has none on the right, so code that walks dbCB
    // has to expect null.
    EXPECT_EQ(form->dbCB[10][2], nullptr);
    // An empty list says where it is filled, and so does the sheet; a filled one has no hint.
    EXPECT_EQ(form->dbCB[2][1]->toolTip(), "Liste vide : à remplir dans Fichiers > Examen clinique");
    EXPECT_FALSE(form->dbCB[2][1]->lineEdit()->placeholderText().isEmpty());
    EXPECT_TRUE(form->dbCB[1][1]->lineEdit()->placeholderText().isEmpty());
    // isVisibleTo() asks whether the hint would show if the form did, which holds even while
    // another page is in front.
    EXPECT_TRUE(form->lParamHint->isVisibleTo(form));

    ASSERT_TRUE(goTo("MARTIN"));
    toExamPage();
    exam()->B_Exa_New->click();
    EXPECT_TRUE(form->P_Exa3->isEnabled());
    // Index 1 is the second choice, "Creux". The right side gets "Varus", which is not in its
    // list: a free text is stored like a chosen one.
    form->dbCB[1][1]->setCurrentIndex(1);
    form->dbCB[1][2]->setEditText("Varus");
    form->findChild<QCheckBox*>("cbCHAUSS_SPORT")->setChecked(true);
    form->findChild<QCheckBox*>("cbUSURE_PE_D")->setChecked(true);
    form->T_RGFormule->SetItemIndex(2);
    form->DBEd[4]->setText("2");
    exam()->B_Exa_OK->click();
    EXPECT_TRUE(besidesTheAcquisition().isEmpty()) << env.boxes.join('\n').toStdString();
    EXPECT_FALSE(form->P_Exa3->isEnabled());
    // The query names a column for each kind of control, and the town shoes, left unticked, must
    // be stored as 0.
    EXPECT_EQ(count("select count(*) from Bilan where PIED_G='Creux' and PIED_D='Varus' and CHAUSS_SPORT=1 and "
                    "CHAUSS_VILLE=0 and USURE_PE_D=1 and FORMULES_META=2 and ARPQ_G='2'"),
              1);
}

TEST_F(Records, CorrespondentAndPathologyExitsAddOrRevert)
{
    start();
    ASSERT_TRUE(goTo("MARTIN"));
    toExamPage();
    exam()->B_Exa_New->click();
    TfmExamen* form = exam()->fmExamen;

    // The new examination has no correspondent or pathology yet, so a refused addition brings back
    // an empty field.
    env.confirmAnswer = norv::ui::Cancel;
    form->T_Pres->setEditText("Dr Roux");
    leave(form->T_Pres);
    EXPECT_EQ(env.boxes, QStringList{"Ajout du correspondant : \"Dr Roux\""});
    EXPECT_EQ(form->T_Pres->currentText(), "");
    form->T_Path->setEditText("Entorse");
    leave(form->T_Path);
    EXPECT_EQ(form->T_Path->currentText(), "");
    EXPECT_EQ(count("select count(*) from Path"), 0);

    // Agreed: the input box asks for the name as it will be stored, and the first name.
    env.confirmAnswer = norv::ui::Ok;
    QString prompted;
    // While it lives, this answerer replaces the environment's, so it records the boxes itself. It
    // keeps what the input box was offered, to show that it starts from the typed text, and
    // answers "ROUX" in its place.
    norv::ui::ScopedAnswerer answerer(
        [&](const norv::ui::Box& box) {
            env.boxes << box.text;
            return int(norv::ui::Ok);
        },
        [&](const QString& caption, const QString&, QString& value) {
            prompted = caption + "|" + value;
            value = "ROUX";
            return true;
        });
    env.boxes.clear();
    form->T_Pres->setEditText("Dr Roux");
    leave(form->T_Pres);
    EXPECT_EQ(prompted, "Correspondants|Dr Roux");
    EXPECT_EQ(form->T_Pres->currentText(), "ROUX");
    form->T_Path->setEditText("Entorse");
    leave(form->T_Path);
    EXPECT_EQ(form->T_Path->currentText(), "Entorse");
    exam()->B_Exa_OK->click();
    // Both keys of the examination must lead to the rows added on leaving the fields, the
    // correspondent under the name given in the input box.
    EXPECT_EQ(count("select count(*) from Examen e join Pres p on e.FK_PRE=p.PK_PRE join Path t on e.FK_PTH=t.PK_PTH "
                    "where p.NOM='ROUX' and t.NOM='Entorse'"),
              1);

    // A name and first name already known are refused; the examination's own comes back.
    exam()->B_Exa_Modif->click();
    env.boxes.clear();
    form->T_Pres->setEditText("Docteur Roux");
    leave(form->T_Pres);
    // Box 0 is the question whether to add the correspondent; the refusal comes second, once
    // "ROUX" has been given again as the name.
    EXPECT_EQ(env.boxes.value(1), "Référence existante !");
    EXPECT_EQ(form->T_Pres->currentText(), "ROUX");
    EXPECT_EQ(count("select count(*) from Pres"), 1);
    // A first name never typed (a row brought by an import) is the same empty first name.
    norv::db::Query blank(F_Data->DB);
    blank.setSql("update Pres set PRENOM = NULL");
    ASSERT_TRUE(blank.exec());
    // The update went round the program's table, which has to be read again to see the null first
    // name.
    F_Data->tPres.refresh();
    env.boxes.clear();
    form->T_Pres->setEditText("Docteur Roux");
    leave(form->T_Pres);
    EXPECT_EQ(env.boxes.value(1), "Référence existante !");
    EXPECT_EQ(count("select count(*) from Pres"), 1);
    exam()->B_Exa_Cancel->click();
}

TEST_F(Records, SearchFindsAPatientAsTypedAndMakesTheChoiceCurrent)
{
    start();
    ASSERT_TRUE(goTo("DURAND"));
    const QVariant durandExam = F_Data->tExa.value("PK_Exa");
    EXPECT_TRUE(page()->B_Pat_Load->isEnabled());
    struct Step {
        QString typed;
        QString found;
        int result;
    };
    // The driver refers to this list, so filling it anew before a click decides what the next
    // search types and how it ends. Each step gets back the name found, and the result of the last
    // one closes the window: 0 gives it up, another value is the window's own result.
    std::vector<Step> steps;
    TfmLoad::Driver = [&](TfmLoad& search) {
        for (Step& s : steps) {
            search.edSearchPat->setText(s.typed);
            const int row = search.dbgPatient->selectionModel()->currentIndex().row();
            s.found = search.dbgPatient->model()->index(row, 0).data().toString();
        }
        // Dates as the pages show them.
        const QModelIndex date = search.dbgExamen->model()->index(0, 1);
        if (date.isValid()) {
            auto* dates = qobject_cast<QStyledItemDelegate*>(search.dbgExamen->itemDelegate());
            ASSERT_NE(dates, nullptr);
            EXPECT_EQ(dates->displayText(date.data(), QLocale()), F_Data->tExa.value("DATE_EXA").toDate().toString(ShortDateFormat));
        }
        if (steps.back().result == 0)
            search.reject();
        else
            search.done(steps.back().result);
    };
    // Typing finds the nearest name, whatever the case, past the last name the last one.
    steps = {{"mar", {}, 0}, {"DU", {}, 0}, {"ZZ", {}, 0}, {"a", {}, 0}};
    page()->B_Pat_Load->click();
    // The nearest name is the first one at or after the text: "mar" gives MARTIN, "a" gives
    // DURAND. "ZZ" comes after both and stays on the last.
    EXPECT_EQ(steps[0].found, "MARTIN");
    EXPECT_EQ(steps[1].found, "DURAND");
    EXPECT_EQ(steps[2].found, "MARTIN");
    EXPECT_EQ(steps[3].found, "DURAND");
    // The search moved over both patients and was then given up, so the page must still show the
    // one it had before.
    EXPECT_EQ(page()->T_Nom->text(), "DURAND");

    steps = {{"MART", {}, TfmLoad::PatientChosen}};
    page()->B_Pat_Load->click();
    EXPECT_EQ(page()->T_Nom->text(), "MARTIN");
    EXPECT_EQ(fmNorvMain->Mesures->CurView, TfmNorvMain::PagePatient);

    // An examination chosen from the examination page's search shows that page on it.
    toExamPage();
    steps = {{"DURAND", {}, TfmLoad::ExamChosen}};
    exam()->B_Exa_Load->click();
    EXPECT_EQ(F_Data->tPat.asString("NOM"), "DURAND");
    // Compared with the key noted at the start, to show that the chosen examination itself is
    // current and not just its patient.
    EXPECT_EQ(F_Data->tExa.value("PK_Exa"), durandExam);
    EXPECT_EQ(fmNorvMain->Mesures->CurView, TfmNorvMain::PageExamen);
    TfmLoad::Driver = nullptr;
}

TEST_F(Records, EarlierExaminationsShowThePatientsNotes)
{
    {
        Table exa(env.path("DATA"), "Examen");
        ASSERT_TRUE(exa.open() && exa.append() && exa.setValue("FK_Pat", 1) && exa.setValue("Intitule", "Suivi") &&
                    exa.setValue("Note", "Moins de douleurs") && exa.setValue("DATE_EXA", QDate(2024, 3, 2)) && exa.post());
        // An examination of the other patient, which must not appear among the notes of DURAND.
        ASSERT_TRUE(exa.append() && exa.setValue("FK_Pat", 2) && exa.setValue("Intitule", "Autre") && exa.post());
        norv::db::closeConnection(env.path("DATA"));
    }
    start();
    QStringList seen;
    TfmNotes::Driver = [&](TfmNotes& notes) {
        // What the window shows and what its report would print are gathered in one list; the
        // prefix "report: " keeps the two apart, so each can be checked on its own.
        seen << notes.eNom->text() + " " + notes.ePrenom->text();
        for (QLabel* label : notes.DBCtrlGrid->findChildren<QLabel*>())
            seen << label->text();
        for (QPlainTextEdit* memo : notes.DBCtrlGrid->findChildren<QPlainTextEdit*>())
            seen << memo->toPlainText();
        // The printed report takes what the window shows.
        EXPECT_TRUE(notes.B_Print->isEnabled());
        for (const ExamNote& e : notes.Facts().exams)
            seen << "report: " + e.title + " / " + e.note;
    };
    ASSERT_TRUE(goTo("DURAND"));
    toExamPage();
    ASSERT_TRUE(exam()->B_Notes->isEnabled());
    exam()->B_Notes->click();
    EXPECT_TRUE(seen.contains("DURAND Anne"));
    EXPECT_TRUE(seen.contains("Suivi"));
    EXPECT_TRUE(seen.contains("Moins de douleurs"));
    EXPECT_TRUE(seen.contains("report: Suivi / Moins de douleurs"));
    EXPECT_FALSE(seen.contains("Autre")); // another patient's

    // A patient without examination opens nothing.
    seen.clear();
    ASSERT_TRUE(goTo("MARTIN"));
    Table exa(F_Data->DB, "Examen");
    // MARTIN's sole examination is removed to get a patient without any. The list was cleared just
    // before, so it stays empty only if the driver does not run, that is, if no window opens.
    ASSERT_TRUE(exa.open() && exa.locate("Intitule", "Autre") && exa.deleteRecord());
    F_Data->tExa.refresh();
    exam()->B_Notes->click();
    EXPECT_TRUE(seen.isEmpty());
    TfmNotes::Driver = nullptr;
}

TEST_F(Records, PagesShowWhoCreatedThePatientAndTheExamination)
{
    {
        const QString folder = env.path("DATA");
        Table users(folder, "Users");
        ASSERT_TRUE(users.open() && users.append() && users.setValue("NOM", "LEROY") && users.post());
        const QVariant key = users.value("PK_USE");
        for (const char* name : {"Patient", "Examen"}) {
            Table t(folder, name);
            // The first row of each table is DURAND and that patient's examination, which are the
            // records shown below.
            ASSERT_TRUE(t.open() && t.first() && t.edit() && t.setValue("FK_USE", key) && t.post());
        }
        norv::db::closeConnection(folder);
    }
    start();
    // Going by way of MARTIN makes the current patient change, so the page has to fill the
    // creator's name for DURAND anew.
    ASSERT_TRUE(goTo("MARTIN") && goTo("DURAND"));
    EXPECT_EQ(page()->T_Pat_Use->currentText(), "LEROY");
    toExamPage();
    EXPECT_EQ(exam()->fmExamen->T_Exa_Use->currentText(), "LEROY");
}

TEST_F(Records, CommandsOnTheRecordShownAreOfferedOnlyWhenThereIsOne)
{
    start();
    // Gives the object names of the enabled buttons in the order they are listed, so one
    // comparison shows which are offered and which are not.
    const auto offered = [](std::initializer_list<QToolButton*> buttons) {
        QStringList names;
        for (QToolButton* b : buttons)
            if (b->isEnabled())
                names << b->objectName();
        return names;
    };
    TPatientPage* p = page();
    TExamenPage* e = exam();
    const auto patientButtons = {p->B_Pat_New, p->B_Pat_Load, p->B_Pat_Modif, p->B_Pat_Del, p->B_Pat_Print,
                                 p->B_ListPat_Print};
    const auto examButtons = {e->B_Exa_New, e->B_Exa_Load, e->B_Exa_Modif, e->B_Exa_Del, e->B_Notes, e->B_Exa_Docs,
                              e->B_Exa_Print};
    EXPECT_EQ(offered(patientButtons).size(), 6);

    // The practice emptied from its own page.
    for (const char* nom : {"DURAND", "MARTIN"}) {
        ASSERT_TRUE(goTo(nom));
        // The delete goes through the page and its question, so the buttons have to follow what
        // the command leaves behind.
        p->B_Pat_Del->click();
    }
    ASSERT_EQ(count("select count(*) from Patient"), 0);
    // Without any patient, one can still be made or searched and the list printed. On the
    // examination page only the search is left, since a new examination needs a patient.
    EXPECT_EQ(offered(patientButtons), (QStringList{"B_Pat_New", "B_Pat_Load", "B_ListPat_Print"}));
    toExamPage();
    EXPECT_EQ(offered(examButtons), QStringList{"B_Exa_Load"});

    // A new patient, whose new examination is cancelled: an examination can be made, none is shown.
    fmNorvMain->PC_PAGE->TabBar()->setCurrentIndex(TfmNorvMain::PagePatient);
    p->B_Pat_New->click();
    type({"NEUF", "Zoé", date({1990, 1, 1}), "50", "165", "38"});
    p->B_Pat_OK->click();
    // The new examination has to be open here; its cancel leaves a patient without examination,
    // the state the next check is about.
    ASSERT_TRUE(e->B_Exa_Cancel->isEnabled());
    e->B_Exa_Cancel->click();
    EXPECT_EQ(offered(examButtons), (QStringList{"B_Exa_New", "B_Exa_Load"}));
    fmNorvMain->PC_PAGE->TabBar()->setCurrentIndex(TfmNorvMain::PagePatient);
    EXPECT_EQ(offered(patientButtons).size(), 6);
}
