// The clinical vocabulary editor: each type's button carries that type's own name, words with
// quotes go through, duplicates are refused, and only real changes are flagged.
#include "editorenv.h"

#include "app/core/messages.h"
#include "app/editors/bilaneditor.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>

using namespace norv::app;

namespace {
// Works the vocabulary editor through its buttons and click handlers, then reads the stored words
// back with SQL. In BilanParam a row with COTE 0 holds a type's own name, while 1 and 2 hold the
// words of its two sides; the handlers take the same numbers. Names come from the list `typed`,
// one per input box, so it must be filled before the handler is called.
struct Vocabulary : norv::test::EditorEnv {
    void SetUp() override
    {
        EditorEnv::SetUp();
        // Stored out of type order: each button must still show its own type's name.
        for (int type : {3, 1, 2, 4, 5, 6, 7, 8, 9, 10})
            insert("BilanParam", {{"TYPE", type}, {"COTE", 0}, {"NOM", QString("Type %1").arg(type)}});
        insert("BilanParam", {{"TYPE", 8}, {"COTE", 1}, {"NOM", "HAUTE"}});
        insert("BilanParam", {{"TYPE", 8}, {"COTE", 2}, {"NOM", "BASSE"}});
        // The rows went in through separate tables, so the module's open ones must be refreshed
        // before an editor reads them.
        refreshAll();
    }
    // Ordered by key, so the expected lists read from the oldest word to the newest.
    QVariantList words(int type, int side)
    {
        return column(QString("SELECT NOM FROM BilanParam WHERE TYPE=%1 AND COTE=%2 ORDER BY PK_PARAM")
                          .arg(type)
                          .arg(side));
    }
};
} // namespace

TEST_F(Vocabulary, ButtonsCarryTheirTypesNameAndTypeEightIsShownFirst)
{
    TfmBilan editor;
    for (int type = 1; type <= 10; ++type)
        EXPECT_EQ(editor.RadioButton[type]->text(), QString("Type %1").arg(type));
    EXPECT_TRUE(editor.RadioButton[11]->text().isEmpty());
    EXPECT_EQ(editor.SelectedType(), 8);
    EXPECT_EQ(editor.eNom->text(), "Type 8");
    EXPECT_EQ(editor.DG_G->model()->rowCount(), 1);
    EXPECT_EQ(editor.DG_D->model()->rowCount(), 1);

    editor.RadioButton[10]->click();
    // Type 10 has a single list: the right panel is hidden and its words are stored under side 1.
    EXPECT_TRUE(editor.Panel_D->isHidden());
    EXPECT_TRUE(editor.lGauche->isHidden());
    typed = {"SEMELLES"};
    editor.B_NewClick(1);
    EXPECT_EQ(words(10, 1), QVariantList{"SEMELLES"});
    EXPECT_TRUE(editor.Changed(10));
    EXPECT_FALSE(editor.Changed(8));
}

TEST_F(Vocabulary, AWordWithDoubleQuotesIsAddedRenamedAndDeleted)
{
    TfmBilan editor;
    typed = {"PIED \"CREUX\""};
    editor.B_NewClick(2);
    EXPECT_EQ(words(8, 2), (QVariantList{"BASSE", "PIED \"CREUX\""}));
    // Rows count from 0: BASSE is row 0 and the word just added is row 1.
    editor.DG_D->selectRow(1);
    typed = {"PIED \"PLAT\" ; --"};
    editor.B_ModifClick(2);
    EXPECT_EQ(words(8, 2), (QVariantList{"BASSE", "PIED \"PLAT\" ; --"}));
    editor.DG_D->selectRow(1);
    editor.B_DelClick(2);
    EXPECT_EQ(words(8, 2), QVariantList{"BASSE"});
    // One box in all: the deletion asks for confirmation, the addition and the renaming do not.
    EXPECT_EQ(env.boxes, QStringList{"Voulez-vous vraiment supprimer PIED \"PLAT\" ; -- ?"});
}

TEST_F(Vocabulary, DuplicatesAreRefusedWithoutFlaggingTheType)
{
    TfmBilan editor;
    typed = {"HAUTE"};
    editor.B_NewClick(1);
    EXPECT_EQ(env.boxes, QStringList{Msg(64998)});
    EXPECT_FALSE(editor.Changed(8));
    EXPECT_EQ(words(8, 1), QVariantList{"HAUTE"});
    typed = {"BASSE"}; // the other side's word is free on this side
    editor.B_NewClick(1);
    EXPECT_EQ(words(8, 1), (QVariantList{"HAUTE", "BASSE"}));
    // After a refusal and a successful addition, the shared table must not be left in the middle
    // of an insert or edit.
    EXPECT_EQ(data->tBilanParam.state(), norv::db::Table::State::Browse);
}

TEST_F(Vocabulary, RenamingTheTypeChangesItsButtonAtOnce)
{
    TfmBilan editor;
    editor.RadioButton[3]->click();
    typed = {"Arrière-pied"};
    editor.B_ModifClick(0);
    EXPECT_EQ(editor.RadioButton[3]->text(), "Arrière-pied");
    EXPECT_EQ(editor.eNom->text(), "Arrière-pied");
    EXPECT_EQ(words(3, 0), QVariantList{"Arrière-pied"});
    EXPECT_TRUE(editor.Changed(3));
}
