// The reference editors and the reassignment wizard: unique names, direct deletion of an unused
// entry, reassignment, cancellation, the only row, and a failed change that leaves everything.
#include "editorenv.h"

#include "app/core/messages.h"
#include "app/editors/changeref.h"
#include "app/editors/datagrid.h"
#include "app/editors/editorrun.h"
#include "app/editors/refeditor.h"
#include "app/models/fieldbinder.h"
#include "app/models/tablemodel.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QToolButton>
#include <QWheelEvent>

using namespace norv::app;

namespace {
// Shared base of these tests: one patient to hang examinations on, and helpers to create rows and
// place the tables. The answers to name prompts are queued in typed and firstNames before a click,
// and the messages shown are read back from env.boxes.
struct RefEditors : norv::test::EditorEnv {
    int patient = 0;
    void SetUp() override
    {
        EditorEnv::SetUp();
        patient = insert("Patient", {{"NOM", "MARTIN"}, {"PRENOM", "Paul"}});
    }
    void TearDown() override
    {
        // The driver outlives a test unless cleared, and its lambda captures locals of the test
        // that set it.
        TfmChangeRef::Driver = nullptr;
        EditorEnv::TearDown();
    }
    // refs gives the reference columns under test. Patient and title are the same for each
    // examination, so two of them differ by nothing but their references and key.
    int exam(const QVariantMap& refs)
    {
        QVariantMap values = refs;
        values["FK_Pat"] = patient;
        values["Intitule"] = "Bilan";
        return insert("Examen", values);
    }
    // Puts the module's table on the row of a key.
    void on(RefKind kind, int key)
    {
        // Rows were inserted behind the module's tables, so these are refreshed before the key is
        // looked up. A failed ASSERT here ends this helper but not the calling test.
        refreshAll();
        ASSERT_TRUE(ReferenceTable(kind).locate(KindInfo(kind).keyField, key));
    }
};
} // namespace

TEST_F(RefEditors, NewAndModifyRefuseANameAlreadyUsed)
{
    refreshAll();
    TfmPath editor;
    // One answer for each of the three New clicks, used in this order.
    typed = {"LOMBALGIE", "SCOLIOSE", "LOMBALGIE"};
    editor.B_NewClick();
    editor.B_NewClick();
    editor.B_NewClick(); // already there: said, and nothing added
    EXPECT_EQ(column("SELECT NOM FROM Path ORDER BY NOM"), (QVariantList{"LOMBALGIE", "SCOLIOSE"}));
    EXPECT_EQ(env.boxes, QStringList{Msg(64998)});
    EXPECT_EQ(editor.Grid->Model()->rowCount(), 2);

    // Modify works on the table's current row, so the row is chosen here and not through the
    // editor.
    ASSERT_TRUE(data->tPath.locate("NOM", "SCOLIOSE"));
    typed = {"LOMBALGIE"};
    editor.B_ModClick();
    // Renaming SCOLIOSE to a name held by another row is refused with the same message as a
    // duplicate New, which makes a second box.
    EXPECT_EQ(env.boxes, (QStringList{Msg(64998), Msg(64998)}));
    typed = {"CYPHOSE"};
    editor.B_ModClick();
    EXPECT_EQ(column("SELECT NOM FROM Path ORDER BY NOM"), (QVariantList{"CYPHOSE", "LOMBALGIE"}));

    // The search goes to the first name not before the typed text: L passes over CYPHOSE and stops
    // on LOMBALGIE.
    editor.SearchChange("L");
    EXPECT_EQ(data->tPath.asString("NOM"), "LOMBALGIE");
    editor.SearchChange("Z"); // past the end: the last row
    EXPECT_EQ(data->tPath.asString("NOM"), "LOMBALGIE");
}

TEST_F(RefEditors, CorrespondentRenameChecksTheNameAndFirstNameTogether)
{
    insert("Pres", {{"NOM", "DURAND"}, {"PRENOM", "Anne"}});
    const int other = insert("Pres", {{"NOM", "DURAND"}, {"PRENOM", "Marc"}});
    on(RefKind::Correspondent, other);
    TfmPres editor;
    typed = {"DURAND"};
    firstNames = {"Anne"};
    editor.B_ModClick();
    // DURAND Anne is already the other row, so the pair is a duplicate.
    EXPECT_EQ(env.boxes, QStringList{Msg(64998)});

    // The surname is still shared with the other row, but DURAND Luc is a new pair and is accepted
    // without a further message.
    typed = {"DURAND"};
    firstNames = {"Luc"};
    editor.B_ModClick();
    EXPECT_EQ(column("SELECT PRENOM FROM Pres ORDER BY PRENOM"), (QVariantList{"Anne", "Luc"}));
    EXPECT_EQ(env.boxes.size(), 1);
    EXPECT_EQ(editor.T_Prenom->text(), "Luc");

    // The wheel moves the grid, and the table with it, one row at a time.
    QWheelEvent down({5, 5}, {5, 5}, {}, {0, -120}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // A wheel step is 120 units in Qt; negative goes down the list and positive goes up.
    QWheelEvent up({5, 5}, {5, 5}, {}, {0, 120}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    ASSERT_TRUE(data->tPres.locate("PRENOM", "Anne"));
    // The table was moved directly, so the grid is reloaded to start the wheel from Anne as well.
    editor.Grid->Reload();
    // The event goes to the viewport because that is the widget of a Qt scroll area that receives
    // the wheel.
    QCoreApplication::sendEvent(editor.Grid->viewport(), &down);
    EXPECT_EQ(data->tPres.asString("PRENOM"), "Luc");
    QCoreApplication::sendEvent(editor.Grid->viewport(), &down); // no row after the last
    EXPECT_EQ(data->tPres.asString("PRENOM"), "Luc");
    QCoreApplication::sendEvent(editor.Grid->viewport(), &up);
    EXPECT_EQ(data->tPres.asString("PRENOM"), "Anne");
}

TEST_F(RefEditors, CorrespondentDetailsAreTypedInPlaceAndMustBeValidatedOrCancelled)
{
    const int key = insert("Pres", {{"NOM", "DURAND"}, {"PRENOM", "Anne"}});
    on(RefKind::Correspondent, key);
    TfmPres editor;
    // The name is not typed in place; it changes through B_ModClick, which checks for duplicates.
    EXPECT_FALSE(editor.T_Nom->isEnabled());
    editor.T_Ville->setText("LYON");
    // Qt emits textEdited for the user's typing but not for setText, so the signal is sent by hand
    // to start the edit.
    emit editor.T_Ville->textEdited("LYON");
    ASSERT_TRUE(editor.Binder()->Editing());
    EXPECT_FALSE(editor.B_New->isEnabled()); // the row being typed is validated or cancelled first
    editor.reject(); // closing another way is refused while typing
    EXPECT_EQ(env.boxes, QStringList{Msg(64992)});
    // Unlike reject, this button validates the pending edit: the city is stored and the dialog
    // ends with result 1.
    editor.B_CloseClick();
    EXPECT_EQ(editor.result(), 1);
    EXPECT_EQ(column("SELECT VILLE FROM Pres"), QVariantList{"LYON"});
}

TEST_F(RefEditors, AnUnusedEntryIsDeletedAtOnceAndAUsedOneGoesToTheWizard)
{
    const int free = insert("Path", {{"NOM", "ENTORSE"}});
    const int used = insert("Path", {{"NOM", "FRACTURE"}});
    // One examination referring to FRACTURE is enough to make it a used entry.
    exam({{"FK_PTH", used}});
    int wizards = 0;
    // Stands in for the user inside the modal wizard: it counts the openings, checks which entry
    // is shown and cancels.
    TfmChangeRef::Driver = [&](TfmChangeRef& w) {
        ++wizards;
        EXPECT_EQ(w.windowTitle(), "Assistant pour la suppression d'une pathologie");
        EXPECT_EQ(w.RefName->text(), "FRACTURE");
        w.btcancelClick();
    };
    on(RefKind::Pathology, free);
    TfmPath editor;
    editor.B_DelClick();
    EXPECT_EQ(wizards, 0);
    EXPECT_EQ(env.boxes, QStringList{"Voulez-vous vraiment supprimer ENTORSE ?"});

    ASSERT_TRUE(data->tPath.locate("PK_PTH", used));
    editor.B_DelClick();
    EXPECT_EQ(wizards, 1);
    EXPECT_EQ(column("SELECT NOM FROM Path"), QVariantList{"FRACTURE"});

    // The question comes before the wizard for a used entry too, so answering Cancel leaves the
    // count at 1.
    env.confirmAnswer = norv::ui::Cancel;
    editor.B_DelClick();
    EXPECT_EQ(wizards, 1);
}

TEST_F(RefEditors, ReassigningACorrespondentMovesEveryExaminationAndDeletesTheRow)
{
    const int old = insert("Pres", {{"NOM", "ARNAUD"}, {"PRENOM", "Jean"}});
    const int kept = insert("Pres", {{"NOM", "BERNARD"}, {"PRENOM", "Eve"}});
    exam({{"FK_PRE", old}});
    exam({{"FK_PRE", old}});
    exam({{"FK_PRE", kept}});
    on(RefKind::Correspondent, old);
    TfmChangeRef w;
    // The driver runs inside ShowModal, so it must be set before that call; its expectations check
    // the wizard page by page.
    TfmChangeRef::Driver = [&](TfmChangeRef& wizard) {
        EXPECT_EQ(wizard.dbgOld->model()->rowCount(), 1); // one patient, one date, one title
        wizard.btDisplayNextClick();
        EXPECT_EQ(wizard.Wizzard->currentWidget(), wizard.Page1);
        wizard.btOptNextClick();
        EXPECT_EQ(wizard.Wizzard->currentWidget(), wizard.Page2);
        wizard.edSearchChange("A"); // the row being deleted: refused
        wizard.btNewNextClick();
        EXPECT_EQ(env.boxes, QStringList{Msg(64948)});
        EXPECT_EQ(wizard.Wizzard->currentWidget(), wizard.Page2);
        // BE reaches BERNARD, a row other than the one being deleted, so the same button now moves
        // on.
        wizard.edSearchChange("BE");
        wizard.btNewNextClick();
        EXPECT_EQ(wizard.Wizzard->currentWidget(), wizard.Page3);
        EXPECT_EQ(wizard.labFin1->text(), "Le correspondant \"ARNAUD\" va être supprimé.");
        EXPECT_EQ(wizard.labFin2->text(), "Les examens concernés vont être associés au correspondant \"BERNARD\".");
        EXPECT_TRUE(wizard.labFin3->isHidden());
        // This click does the work. Until then the pages merely collect choices; afterwards the
        // change stands, which is why cancelling is no longer offered.
        wizard.btLastEndClick();
        EXPECT_EQ(wizard.labFin->text(), "Opération réussie...");
        EXPECT_FALSE(wizard.btcancel->isEnabled());
        wizard.btClose->click();
    };
    EXPECT_EQ(w.ShowModal(RefKind::Correspondent, old, "ARNAUD"), 1);
    // Both examinations that the list showed as a single row are moved, and the one already on
    // BERNARD is left as it was.
    EXPECT_EQ(column("SELECT FK_PRE FROM Examen"), (QVariantList{kept, kept, kept}));
    EXPECT_EQ(column("SELECT PK_PRE FROM Pres"), QVariantList{kept});
}

TEST_F(RefEditors, CancellingOnAnyPageLeavesTheTablesAndTheRowToDelete)
{
    const int a = insert("Prof", {{"Nom", "AVOCAT"}});
    const int b = insert("Prof", {{"Nom", "BOULANGER"}});
    // Professions are referred to by patients, not examinations. The update needs no WHERE since
    // the fixture creates a single patient, and on() refreshes the tables afterwards.
    QSqlQuery(data->tPat.database()).exec(QString("UPDATE Patient SET FK_PRO=%1").arg(b));
    // Each walk goes one page further than the one before, so the index of a walk is also the
    // index of the page it ends on. The last one reaches the final page without starting the
    // change.
    const QList<std::function<void(TfmChangeRef&)>> walks = {
        [](TfmChangeRef&) {},
        [](TfmChangeRef& w) { w.btDisplayNextClick(); },
        [](TfmChangeRef& w) { w.btDisplayNextClick(), w.btOptNextClick(), w.edSearchChange("A"); },
        [](TfmChangeRef& w) {
            w.btDisplayNextClick(), w.btOptNextClick(), w.edSearchChange("A"), w.btNewNextClick();
        },
    };
    for (int page = 0; page < walks.size(); ++page) {
        on(RefKind::Profession, b);
        TfmChangeRef w;
        TfmChangeRef::Driver = [&](TfmChangeRef& wizard) {
            walks[page](wizard);
            EXPECT_EQ(wizard.Wizzard->currentIndex(), page == 3 ? 3 : page);
            wizard.btcancel->click();
        };
        // A cancelled wizard returns 2, a completed one 1.
        EXPECT_EQ(w.ShowModal(RefKind::Profession, b, "BOULANGER"), 2) << page;
        EXPECT_EQ(column("SELECT FK_PRO FROM Patient"), QVariantList{b}) << page;
        EXPECT_EQ(column("SELECT PK_PRO FROM Prof ORDER BY PK_PRO"), (QVariantList{a, b})) << page;
        // Two of the walks search for AVOCAT, so the table must be brought back to the row to
        // delete.
        EXPECT_EQ(data->tProf.asInteger("PK_PRO"), b) << page;
    }
}

TEST_F(RefEditors, TheOnlyPathologyGoesStraightToTheEndAndLeavesExaminationsWithout)
{
    const int only = insert("Path", {{"NOM", "ARTHROSE"}});
    exam({{"FK_PTH", only}});
    on(RefKind::Pathology, only);
    TfmChangeRef w;
    TfmChangeRef::Driver = [&](TfmChangeRef& wizard) {
        // With no other pathology to choose, the option and choice pages are skipped and deletion
        // without replacement is selected by itself.
        wizard.btDisplayNextClick();
        EXPECT_EQ(wizard.Wizzard->currentWidget(), wizard.Page3);
        EXPECT_TRUE(wizard.rbDelete->isChecked());
        EXPECT_FALSE(wizard.labFin3->isHidden());
        // Going back skips the same pages, so the first page comes next and the walk can be
        // started again.
        wizard.btLastPriorClick();
        EXPECT_EQ(wizard.Wizzard->currentWidget(), wizard.Page0);
        wizard.btDisplayNextClick();
        wizard.btLastEndClick();
        wizard.btClose->click();
    };
    w.ShowModal(RefKind::Pathology, only, "ARTHROSE");
    // The examination itself remains; its reference reads as 0.
    EXPECT_EQ(column("SELECT FK_PTH FROM Examen"), QVariantList{0});
    EXPECT_TRUE(column("SELECT PK_PTH FROM Path").isEmpty());
}

TEST_F(RefEditors, AFailedChangeKeepsTheReferencesAndTheRow)
{
    const int norm = insert("Norme", {{"NOM", "N1"}});
    const int other = insert("Norme", {{"NOM", "N2"}});
    insert("Posturo", {{"FK_Norm", norm}});
    // The delete fails after the update has run: both must be undone.
    QSqlQuery(data->tNorme.database())
        .exec("CREATE TRIGGER keep BEFORE DELETE ON Norme BEGIN SELECT RAISE(ABORT, 'refusé'); END");
    on(RefKind::Norm, norm);
    TfmChangeRef w;
    TfmChangeRef::Driver = [&](TfmChangeRef& wizard) {
        wizard.btDisplayNextClick();
        wizard.btOptNextClick();
        wizard.edSearchChange("N2");
        wizard.btNewNextClick();
        wizard.btLastEndClick();
        // Just the prefix is compared, because the reason for the failure follows it.
        EXPECT_TRUE(wizard.labFin->text().startsWith("Echec... ")) << qPrintable(wizard.labFin->text());
        wizard.btClose->click();
    };
    w.ShowModal(RefKind::Norm, norm, "N1");
    // Posturo pointing to N1 again shows that update and delete succeed or fail together.
    EXPECT_EQ(column("SELECT FK_Norm FROM Posturo"), QVariantList{norm});
    EXPECT_EQ(column("SELECT PK_NORME FROM Norme ORDER BY PK_NORME"), (QVariantList{norm, other}));
}

// A reference list browsed then left without Valider stands on the row it stood on; Valider keeps
// the row the user went to.
TEST_F(RefEditors, LeavingWithoutValiderPutsTheTableBackOnItsRow)
{
    const int aubert = insert("Pres", {{"NOM", "AUBERT"}, {"PRENOM", "Luc"}});
    insert("Pres", {{"NOM", "MOREAU"}, {"PRENOM", "Anne"}});
    const int cyphose = insert("Path", {{"NOM", "CYPHOSE"}});
    insert("Path", {{"NOM", "SCOLIOSE"}});
    const struct {
        RefKind kind;
        int key;
        // The first entry casts to TfmPres, which holds because the loop below builds a TfmPres
        // for each Correspondent case. A new case must keep kind and cast in step.
        std::function<void(TRefEditor&)> leave;
        const char* name;
    } cases[] = {
        {RefKind::Correspondent, aubert, [](TRefEditor& e) { static_cast<TfmPres&>(e).B_CancelClick(); }, "Annuler"},
        {RefKind::Correspondent, aubert, [](TRefEditor& e) { e.reject(); }, "Echap"},
        {RefKind::Pathology, cyphose, [](TRefEditor& e) { e.reject(); }, "fermer"},
    };
    for (const auto& c : cases) {
        // The table is placed before the editor is built, so c.key is the row the editor starts on
        // and must return to.
        on(c.kind, c.key);
        std::unique_ptr<TRefEditor> editor;
        if (c.kind == RefKind::Correspondent)
            editor = std::make_unique<TfmPres>();
        else
            editor = std::make_unique<TfmPath>();
        // Two searches, so that a return to merely the previous row would not pass. Among the
        // correspondents both end on MOREAU, S by running past the end; among the pathologies both
        // end on SCOLIOSE.
        editor->SearchChange("S");
        editor->SearchChange("M");
        // Without this check the one after leaving would also pass if the searches had moved
        // nothing.
        EXPECT_NE(ReferenceTable(c.kind).asInteger(KindInfo(c.kind).keyField), c.key) << c.name;
        c.leave(*editor);
        EXPECT_EQ(ReferenceTable(c.kind).asInteger(KindInfo(c.kind).keyField), c.key) << c.name;
    }
    on(RefKind::Correspondent, aubert);
    TfmPres editor;
    editor.SearchChange("M");
    editor.B_CloseClick();
    EXPECT_EQ(data->tPres.asString("NOM"), "MOREAU");
}
