// Norms and acquisition protocols: the stimulation codes, the duration limits, duplicate codes,
// the norm wizard, and the protocol choice's image count and preselection.
#include "editorenv.h"

#include "app/core/messages.h"
#include "app/core/units.h"
#include "app/dialogs/options.h"
#include "app/dialogs/paramcou.h"
#include "app/editors/changeref.h"
#include "app/editors/datagrid.h"
#include "app/editors/keyfilter.h"
#include "app/editors/normeseditor.h"
#include "app/core/protocolrules.h"
#include "app/editors/typeseditor.h"

#include <QCheckBox>
#include <QLabel>
#include <QToolButton>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>

using namespace norv::app;

// Free functions that turn text and choices into values, tested with plain TEST because they need
// no tables or dialogs.
TEST(ProtocolRules, CodesDurationsAndImageCounts)
{
    // The code is one digit per choice, in order: the first and third choices set give 1010000,
    // and reading it back gives the same seven choices.
    EXPECT_EQ(StimuCode({0, 0, 0, 0, 0, 0, 0}), "0000000");
    EXPECT_EQ(StimuCode({1, 0, 1, 0, 0, 0, 0}), "1010000");
    EXPECT_EQ(ReadStimuCode("1010000"), (StimuChoices{1, 0, 1, 0, 0, 0, 0}));
    // A code has exactly seven digits; empty text, six digits or eight give no result instead of
    // being padded or cut.
    for (const char* wrong : {"", "101000", "10100000"})
        EXPECT_FALSE(ReadStimuCode(wrong)) << wrong;

    // kept is the text that replaces the typed one. It is empty when nothing is to be replaced,
    // which covers a duration within the limit and also text that is not a number.
    struct Case {
        const char* typed;
        std::optional<QString> kept;
    };
    // The results agree with rounding to one decimal: 102.44 passes as 102.4, while 102.46 would
    // become 102.5 and is brought back. A comma is read as the decimal mark, so 102,5 is over the
    // limit too.
    for (const Case& c : {Case{"120", "102.4"}, Case{"102.4", {}}, Case{"102.44", {}}, Case{"102.46", "102.4"},
                          Case{"102,5", "102.4"}, Case{"abc", {}}})
        EXPECT_EQ(LimitDuration(c.typed, "102.4"), c.kept) << c.typed;

    // Duration times frequency: 25.6 x 40 = 1024, 51.2 x 40 = 2048, 102.4 x 5 = 512.
    EXPECT_EQ(ImageCount("25.6", 40), "1024");
    EXPECT_EQ(ImageCount("51.2", 40), "2048");
    EXPECT_EQ(ImageCount("102.4", 5), "512");

    EXPECT_TRUE(KeyAccepted(KeyFilter::SignedDecimal, '-'));
    EXPECT_FALSE(KeyAccepted(KeyFilter::Decimal, '-'));
    EXPECT_FALSE(KeyAccepted(KeyFilter::SignedDecimal, 'e'));
}

namespace {
struct Protocols : norv::test::EditorEnv {
    void SetUp() override
    {
        EditorEnv::SetUp();
        // The names must be stored and the tables refreshed before a test builds its editor, whose
        // row headings show them.
        insert("Stimulation", {{"Nom1", "Vibration"}, {"Nom2", "Son"}});
        refreshAll();
    }
    void TearDown() override
    {
        // A driver can hold a lambda that captures a test's locals, and fmOptions can point to a
        // window local to a test. Those objects are gone by now, so the next test must not find
        // them.
        TfmChangeRef::Driver = nullptr;
        TfmParamCou::Driver = nullptr;
        fmOptions = nullptr;
        EditorEnv::TearDown();
    }
    // A new protocol filled as the user would, not yet validated.
    void fill(TfmGestionTypes& editor, const QString& code, const QString& duration, int measures)
    {
        editor.B_NewClick();
        editor.T_Code->setText(code);
        editor.T_Duree->setEditText(duration);
        editor.T_Freq->setCurrentText("40");
        editor.T_NbMes->setCurrentText(QString::number(measures));
    }
};
} // namespace

TEST_F(Protocols, ANewProtocolStoresItsCodesAndShowsItsColumns)
{
    TfmGestionTypes editor;
    EXPECT_EQ(editor.RowHeading[2]->text(), "Vibration");
    fill(editor, "P1", "51.2", 1);
    EXPECT_TRUE(editor.p[2]->isHidden());
    ASSERT_TRUE(editor.B_OKClick());
    // Four codes of seven digits make 28 zeros. The unused measurements are stored as zero codes
    // as well: one NULL among them would turn the whole SQL concatenation into NULL.
    EXPECT_EQ(column("SELECT MES_1 || MES_2 || MES_3 || MES_4 FROM Type"), QVariantList{QString(28, '0')});

    editor.B_ModifClick();
    editor.T_NbMes->setCurrentText("2");
    editor.cbStimu[1][1]->setCurrentIndex(1); // eyes closed
    editor.cbStimu[1][3]->setCurrentIndex(1); // stimulation 2
    // A choice other than the first is drawn in red, one left alone in black.
    EXPECT_EQ(editor.cbStimu[1][3]->palette().color(QPalette::ButtonText), QColor(Qt::red));
    EXPECT_EQ(editor.cbStimu[1][2]->palette().color(QPalette::ButtonText), QColor(Qt::black));
    ASSERT_TRUE(editor.B_OKClick());
    EXPECT_EQ(column("SELECT MES_1 FROM Type"), QVariantList{"1010000"});

    // Shown again from the stored row: two columns, the codes in the choices.
    editor.cbStimu[1][1]->setCurrentIndex(0);
    editor.dbgCodeCellClick();
    EXPECT_FALSE(editor.p[2]->isHidden());
    EXPECT_TRUE(editor.p[3]->isHidden());
    EXPECT_EQ(editor.StimuCode(1), "1010000");
    editor.T_NbMes->setCurrentText("4");
    EXPECT_FALSE(editor.p[4]->isHidden());
}

TEST_F(Protocols, DurationsFieldsAndCodesAreChecked)
{
    TfmGestionTypes editor;
    fill(editor, "P1", "120", 1);
    editor.T_DureeChange();
    EXPECT_EQ(editor.T_Duree->currentText(), "102.4");
    ASSERT_EQ(env.boxes.size(), 1);
    EXPECT_TRUE(env.boxes[0].startsWith("La durée est limitée à 102")) << qPrintable(env.boxes[0]);

    editor.T_Freq->setCurrentIndex(-1);
    EXPECT_FALSE(editor.B_OKClick());
    EXPECT_EQ(env.boxes.last(), Msg(65028));
    editor.T_Freq->setCurrentText("40");

    // With the radio electronics, less than 10 s is refused.
    TfmOptions options;
    fmOptions = &options;
    options.P_BXEN15->show();
    editor.T_Duree->setEditText("8");
    EXPECT_FALSE(editor.B_OKClick());
    EXPECT_EQ(env.boxes.last(), Msg(64773));
    // Ten itself passes, so the bound is inclusive. This validation also stores P1, which the
    // duplicate check below relies on.
    editor.T_Duree->setEditText("10");
    EXPECT_TRUE(editor.B_OKClick());

    fill(editor, "p1", "25.6", 1);
    EXPECT_TRUE(editor.B_OKClick()); // codes differ by case
    fill(editor, "P1", "25.6", 1);
    EXPECT_FALSE(editor.B_OKClick());
    EXPECT_EQ(env.boxes.last(), Msg(65015));
    EXPECT_TRUE(editor.B_OK->isEnabled()); // still editing, for the correction
    // Closing is refused while the row is being edited, so the code can still be corrected to P2
    // and validated.
    editor.reject();
    EXPECT_EQ(env.boxes.last(), Msg(64992));
    editor.T_Code->setText("P2");
    EXPECT_TRUE(editor.B_OKClick());
    EXPECT_EQ(column("SELECT Code FROM Type ORDER BY Code").size(), 3);
}

TEST_F(Protocols, NormsKeepTheirValuesAndAUsedNormGoesToTheWizard)
{
    TfmDefNormes editor;
    EXPECT_EQ(editor.RowCaption[0]->text(), "Surface (" + UnitSmallArea + ")");
    editor.B_NewClick();
    editor.T_Code->setText("ADULTE");
    // Comma and point are both read as the decimal mark, and a negative value is accepted.
    editor.Value[0][0]->setText("1,5");
    editor.Value[0][1]->setText("-2.25");
    ASSERT_TRUE(editor.B_OKClick());
    EXPECT_EQ(column("SELECT SURF_Min FROM Norme"), QVariantList{1.5});
    EXPECT_EQ(column("SELECT SURF_Max FROM Norme"), QVariantList{-2.25});

    editor.B_NewClick();
    editor.T_Code->setText("ADULTE");
    EXPECT_FALSE(editor.B_OKClick());
    EXPECT_EQ(env.boxes.last(), Msg(65015));
    editor.T_Code->setText("ENFANT");
    ASSERT_TRUE(editor.B_OKClick());

    // The key is taken from the table's current row, which is still ENFANT after the validation
    // above; that makes ENFANT the used norm.
    insert("Posturo", {{"FK_Norm", data->tNorme.asInteger("PK_NORME")}});
    int wizards = 0;
    TfmChangeRef::Driver = [&](TfmChangeRef& w) {
        ++wizards;
        w.btcancelClick();
    };
    editor.B_DelClick(); // ENFANT, used
    EXPECT_EQ(wizards, 1);
    ASSERT_TRUE(data->tNorme.locate("NOM", "ADULTE"));
    editor.dbgCode->Reload();
    editor.B_DelClick(); // unused: deleted at once
    EXPECT_EQ(wizards, 1);
    EXPECT_EQ(column("SELECT NOM FROM Norme"), QVariantList{"ENFANT"});
}

TEST_F(Protocols, TheChoiceShowsImagesAndPreselectsTheProtocolOfTheNewestCoupledMeasurement)
{
    insert("Type", {{"Code", "COURT"}, {"Duree", "25.6"}, {"Freq", 40}});
    insert("Type", {{"Code", "LONG"}, {"Duree", "51.2"}, {"Freq", 40}});
    const int patient = insert("Patient", {{"NOM", "MARTIN"}});
    const int first = insert("Examen", {{"FK_Pat", patient}, {"DATE_EXA", QDate(2026, 1, 5)}});
    const int second = insert("Examen", {{"FK_Pat", patient}, {"DATE_EXA", QDate(2026, 2, 5)}});
    // Builds the chain the preselection follows: the measurement belongs to an examination and
    // points to a Data row, whose VP points to the Posturo row that names the protocol by its
    // code.
    auto coupled = [&](int exam, const QString& code) {
        const int series = insert("Posturo", {{"CodeType", code}});
        const int recording = insert("Data", {{"VP", series}});
        insert("Mesure", {{"FK_Exa", exam}, {"FK_Dat", recording}, {"Type", "C"}});
    };
    // Written in lower case on purpose: it still has to match COURT, although the protocol editor
    // treats codes differing by case as distinct.
    coupled(second, "court"); // the newest of the following examination
    coupled(first, "inconnu"); // a protocol since deleted
    refreshAll();
    ASSERT_TRUE(data->tPat.locate("PK_PAT", patient));
    ASSERT_TRUE(data->tExa.locate("PK_Exa", first));
    const int measurement = data->tMes.isEmpty() ? 0 : data->tMes.asInteger("PK_Mes");

    TfmParamCou choice;
    EXPECT_EQ(choice.cbTypeAcq->count(), 2);
    // LONG is chosen first so that the COURT found after ShowModal can only come from the
    // preselection.
    choice.cbTypeAcq->setCurrentText("LONG");
    choice.cbTypeAcqChange();
    EXPECT_EQ(choice.eNbImage->text(), "2048");
    EXPECT_EQ(choice.ShowModal(), 1);
    EXPECT_EQ(choice.cbTypeAcq->currentText(), "COURT");
    EXPECT_EQ(choice.eNbImage->text(), "1024");
    EXPECT_EQ(data->tType.asString("Code"), "COURT");
    // The examination and measurement the program is on stay.
    EXPECT_EQ(data->tExa.asInteger("PK_Exa"), first);
    EXPECT_EQ(data->tMes.isEmpty() ? 0 : data->tMes.asInteger("PK_Mes"), measurement);
}
