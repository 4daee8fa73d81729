// The patient record commands driven through the main window on a seeded practice database: what
// the user types, the buttons pressed, the rows written, the messages and what the fields show.
#include "appenv.h"

#include "app/core/define.h"
#include "app/core/terminate.h"
#include "app/core/theme.h"
#include "app/data/datamodule.h"
#include "app/pages/accueil/accueil.h"
#include "app/pages/accueil/accueilpage.h"
#include "app/pages/examen/examen.h"
#include "app/pages/examen/examenpage.h"
#include "app/pages/patient/patientpage.h"
#include "app/core/mesures.h"
#include "app/shell/norvmain.h"
#include "app/shell/startforms.h"
#include "app/widgets/pagecontrol.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/table.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace norv::app;
using norv::db::Table;

namespace {
const QString kRequired = "Les champs en couleur sont obligatoires !";
const QString kZeroWeight =
    "Attention ! Le poids n'est pas renseigné, les valeurs relatives aux pressions ne seront pas calculées.";
const QString kBadWeight = "Format incorrect pour le poids du patient ... Corrigez S.V.P. !";
const QString kExisting = "Patient existant ... Annuler les modifications et rechercher le patient !";
const QString kInUse = "Cette référence est en cours d'utilisation ... Suppression impossible !";
const QString kDeletePatient = "Voulez-vous supprimer ce PATIENT, les examens et les mesures associés ?";

struct Typed {
    QString nom, prenom, birth, poids, taille, pointure;
};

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
    void TearDown() override { stop(); }

    void start(std::int16_t variant = 0)
    {
        stop();
        env.write("qoral.ini", "[Main]\nOneShot=0\n");
        env.initDefine();
        EditionState = variant;
        InitTheme();
        data = std::make_unique<TF_Data>();
        F_Data = data.get();
        forms = std::make_unique<StartForms>();
        fmNorvMain->show();
        fmNorvMain->TS_Accueil->fmAccueil->B_Patient->click();
        env.boxes.clear();
    }
    void stop()
    {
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
    static void leave(QWidget* w)
    {
        QFocusEvent out(QEvent::FocusOut);
        QCoreApplication::sendEvent(w, &out);
    }
    int count(const QString& sql) const
    {
        norv::db::Query q(F_Data->DB);
        q.setSql(sql);
        return q.open() && !q.isEmpty() ? q.value(0).toInt() : -1;
    }
    bool goTo(const QString& nom) const { return F_Data->tPat.locate("NOM", nom); }
    static QString date(const QDate& d) { return d.toString(ShortDateFormat); }
};
} // namespace

TEST_F(Records, DuplicatePatientKeepsTheEditThenCancelReturnsToThePreviousOne)
{
    start();
    ASSERT_TRUE(goTo("MARTIN"));
    page()->B_Pat_New->click();
    EXPECT_TRUE(page()->T_Nom->isEnabled());
    EXPECT_TRUE(page()->T_Nom->text().isEmpty());
    type({"DURAND", "Anne", date({1980, 5, 1}), "61", "170", "40"});
    page()->B_Pat_OK->click();
    EXPECT_EQ(env.boxes, QStringList{kExisting});
    EXPECT_TRUE(page()->B_Pat_OK->isEnabled()); // still editing
    EXPECT_EQ(count("select count(*) from Patient"), 2);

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
        Table check(env.path("DATA"), "Patient");
        ASSERT_TRUE(check.open());
        const bool found = check.locate({"NOM", "PRENOM"}, {c.typed.nom, c.typed.prenom});
        EXPECT_EQ(found, c.saved);
        EXPECT_EQ(page()->B_Pat_OK->isEnabled(), !c.saved);
        if (found) {
            EXPECT_EQ(check.asInteger("CLASSE"), c.classe);
            EXPECT_EQ(check.asString("FLAG"), "A");
            EXPECT_EQ(check.value("DATE_PAT").toDate(), today);
            EXPECT_EQ(page()->lWeight->text(), c.weightLine);
            EXPECT_EQ(fmNorvMain->Mesures->CurView, TfmNorvMain::PageExamen);
            if (c.typed.birth.isEmpty())
                EXPECT_EQ(check.value("BIRTHDT").toDate(), QDate(1900, 1, 1));
        }
        stop();
    }
}

TEST_F(Records, ZeroWeightRefusedKeepsTheEdit)
{
    start();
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
    F_Data->tPat.setValue("FK_PRO", QVariant());
    F_Data->tPat.setValue("FLAG", "V");
    ASSERT_TRUE(F_Data->tPat.post());
    page()->B_Pat_Modif->click();
    page()->T_Prof->setEditText("COUREUR");
    page()->T_Poids->setText("72,5");
    page()->B_Pat_OK->click();
    EXPECT_TRUE(env.boxes.isEmpty()) << env.boxes.join('\n').toStdString();
    EXPECT_EQ(count("select FK_PRO from Patient where NOM='MARTIN'"), 1);
    EXPECT_EQ(count("select count(*) from Patient where NOM='MARTIN' and FLAG='M' and POIDS='72,5'"), 1);
    EXPECT_EQ(fmNorvMain->Mesures->CurView, TfmNorvMain::PagePatient);
}

TEST_F(Records, ProfessionExitAddsOrRevertsTheTypedProfession)
{
    start();
    ASSERT_TRUE(goTo("DURAND"));
    page()->B_Pat_Modif->click();

    env.confirmAnswer = norv::ui::Cancel;
    page()->T_Prof->setEditText("Nageur");
    leave(page()->T_Prof);
    EXPECT_EQ(env.boxes, QStringList{"Ajout de la profession : \"Nageur\""});
    EXPECT_EQ(page()->T_Prof->currentText(), "Coureur");
    EXPECT_EQ(count("select count(*) from Prof"), 1);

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
    page()->T_CP->setText("69001");
    leave(page()->T_CP);
    EXPECT_EQ(page()->T_Ville->currentText(), "Lyon");

    // A town unknown for its postcode is added as typed, quotes included.
    page()->T_CP->setText("01\" or \"1\"=\"1");
    page()->T_Ville->setEditText("Saint \"Quoté\"");
    leave(page()->T_Ville);
    EXPECT_EQ(count("select count(*) from Ville where CP='01\" or \"1\"=\"1' and NOM_Ville='Saint \"Quoté\"'"), 1);
    leave(page()->T_Ville);
    EXPECT_EQ(count("select count(*) from Ville"), 2);
    page()->B_Pat_OK->click();
    EXPECT_EQ(count("select count(*) from Patient where VILLE='Saint \"Quoté\"'"), 1);
}

TEST_F(Records, DeleteIsRefusedForAPatientInASlotAndTellsTheCompanionOnlyAfterTheCommit)
{
    start();
    ASSERT_TRUE(goTo("DURAND"));
    const int key = F_Data->tPat.asInteger("PK_PAT");
    fmNorvMain->Mesures->PkPat[3] = key;
    page()->B_Pat_Del->click();
    EXPECT_EQ(env.boxes, QStringList{kInUse}); // refused before the question
    EXPECT_EQ(count("select count(*) from Patient"), 2);

    fmNorvMain->Mesures->PkPat[3] = 0;
    CompanionLink = true;
    LinkPath = env.dir();
    const QString out = env.path("ExchangeOut.txt");

    // A delete that fails leaves the patient and writes nothing for the companion.
    env.boxes.clear();
    auto cascade = F_Data->tPat.beforeDelete;
    F_Data->tPat.beforeDelete = [](Table&) { return false; };
    page()->B_Pat_Del->click();
    F_Data->tPat.beforeDelete = cascade;
    EXPECT_EQ(env.boxes.value(0), kDeletePatient);
    EXPECT_EQ(count("select count(*) from Patient"), 2);
    EXPECT_FALSE(QFile::exists(out));

    env.boxes.clear();
    ASSERT_TRUE(goTo("DURAND"));
    page()->B_Pat_Del->click();
    EXPECT_EQ(env.boxes, QStringList{kDeletePatient});
    EXPECT_EQ(count("select count(*) from Patient"), 1);
    EXPECT_EQ(count("select count(*) from Examen"), 0);
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("S\r\nDURAND\r\nAnne\r\n"));
    EXPECT_EQ(page()->T_Nom->text(), "MARTIN");
}

TEST_F(Records, NewExaminationDatedTodayReachesTheLibraryAndCancelRemovesIt)
{
    start();
    ASSERT_TRUE(goTo("MARTIN"));
    toExamPage();
    ASSERT_EQ(fmNorvMain->Mesures->CurView, TfmNorvMain::PageExamen);
    env.library.dates.clear();
    exam()->B_Exa_New->click();
    const QDate today = QDate::currentDate();
    EXPECT_EQ(env.library.dates.value(0, -1), double(QDate(1899, 12, 30).daysTo(today)));
    EXPECT_TRUE(exam()->B_Exa_OK->isEnabled());
    TfmExamen* form = exam()->fmExamen;
    EXPECT_EQ(form->T_Date2->text(), date(today));
    EXPECT_FALSE(form->T_Date2->isEnabled());
    EXPECT_EQ(form->T_Poids2->text(), "60"); // the patient's measures
    EXPECT_EQ(count("select count(*) from Examen"), 2); // stored at once

    exam()->B_Exa_Cancel->click();
    EXPECT_EQ(count("select count(*) from Examen"), 1);
    EXPECT_FALSE(exam()->B_Exa_OK->isEnabled());

    exam()->B_Exa_New->click();
    form->T_Intitule2->setText("Bilan");
    form->T_Pointure2->setText("42,5");
    form->TM_Interro->setPlainText("Douleurs");
    exam()->B_Exa_OK->click();
    EXPECT_TRUE(env.boxes.isEmpty()) << env.boxes.join('\n').toStdString();
    EXPECT_EQ(count("select count(*) from Examen e join Bilan b on b.FK_EXA=e.PK_Exa where e.Intitule='Bilan' and "
                    "e.Pointure='42,5' and b.INTERRO='Douleurs'"),
              1);
}

TEST_F(Records, ExaminationValuesByVariant)
{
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
        EXPECT_EQ(env.boxes, c.box.isEmpty() ? QStringList{} : QStringList{c.box});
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
        ASSERT_TRUE(mes.open() && mes.append() && mes.setValue("FK_Exa", key) && mes.setValue("Type", "W") && mes.post());
    }
    F_Data->tMes.refresh();
    const bool filtered = F_Data->tMes.filtered();
    exam()->B_Exa_Del->click();
    EXPECT_EQ(env.boxes, QStringList{"Suppression impossible depuis le logiciel " + QCoreApplication::applicationName()});
    EXPECT_EQ(count("select count(*) from Examen"), 1);
    EXPECT_EQ(F_Data->tMes.filtered(), filtered); // put back after the refusal

    env.boxes.clear();
    {
        Table mes(F_Data->DB, "Mesure");
        ASSERT_TRUE(mes.open() && mes.locate("Type", "W") && mes.deleteRecord());
    }
    F_Data->tMes.refresh();
    fmNorvMain->Mesures->PkExa[2] = key;
    exam()->B_Exa_Del->click();
    EXPECT_EQ(env.boxes, QStringList{kInUse});

    env.boxes.clear();
    fmNorvMain->Mesures->PkExa[2] = 0;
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
        ASSERT_TRUE(mes.open() && mes.append() && mes.setValue("FK_Exa", exam) && mes.setValue("Type", "S") && mes.post());
    }
    F_Data->tMes.refresh();
    ASSERT_FALSE(F_Data->tMes.isEmpty());
    const int key = F_Data->tMes.asInteger("PK_Mes");
    fmNorvMain->Mesures->PkMes[2] = key;

    env.confirmAnswer = norv::ui::Cancel;
    fmNorvMain->B_DeleteClick(4);
    EXPECT_EQ(env.boxes, QStringList{"Voulez-vous supprimer cette mesure ?"});
    EXPECT_EQ(fmNorvMain->Mesures->PkMes[2], 0);
    EXPECT_EQ(count("select count(*) from Mesure"), 1);

    env.confirmAnswer = norv::ui::Ok;
    fmNorvMain->B_DeleteClick(4);
    EXPECT_EQ(count("select count(*) from Mesure"), 0);
    EXPECT_TRUE(F_Data->tMes.filtered());
}
