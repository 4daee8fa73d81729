// The calculation sheet: the slot buttons of the coupled captures, the values and the norm of the
// slot shown, the patient read without moving the program's patient, and the filter buttons.
#include "appenv.h"

#include "app/core/define.h"
#include "app/core/mesures.h"
#include "app/data/datamodule.h"
#include "app/tools/compgrids/calculs.h"
#include "platform/db/table.h"

#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QApplication>
#include <QMouseEvent>
#include <QToolButton>
#include <gtest/gtest.h>
#include <numbers>

using namespace norv::app;
using norv::db::Table;

namespace {

QString cell(const QTableWidget* g, int r, int c) { return g->item(r, c) ? g->item(r, c)->text() : QString(); }

struct Calculs : ::testing::Test {
    norv::test::AppEnv env;
    std::unique_ptr<TF_Data> data;
    TMesures m{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    std::unique_ptr<TfmCalculs> form;
    int martin = 0, durand = 0, norme = 0;
    QList<int> filters;

    void SetUp() override
    {
        env.write("qoral.ini", "[Main]\nCreateAlias=1\n");
        env.makeDatabase();
        env.initDefine();
        martin = insert("Patient", {{"NOM", "MARTIN"}, {"PRENOM", "Paul"}, {"POINTURE", "43"}, {"TAILLE", "180"}});
        durand = insert("Patient", {{"NOM", "DURAND"}, {"PRENOM", "Anne"}, {"POINTURE", "38"}, {"TAILLE", "165"}});
        norme = insert("Norme", {{"NOM", "Adulte YO"}, {"SURF_Min", 50.0}, {"SURF_Max", 250.5}, {"SURF_Moy", 120.0},
                                 {"AN02Y_Moy", 0.25}});
        data = std::make_unique<TF_Data>();
        F_Data = data.get();
        form = std::make_unique<TfmCalculs>();
        form->SetModel(&m);
        form->Database = F_Data->DB;
        form->Host.normeId = [this](int slot) { return m.Slots[size_t(slot)].NormKey; };
        form->Host.applyFilter = [this](int kind) { filters << kind; };
    }
    void TearDown() override
    {
        form.reset();
        F_Data = nullptr;
        data.reset();
    }
    int insert(const QString& table, const QVariantMap& values)
    {
        Table t(env.path("DATA"), table);
        EXPECT_TRUE(t.open()) << qPrintable(t.lastError());
        EXPECT_TRUE(t.append());
        for (auto it = values.begin(); it != values.end(); ++it)
            EXPECT_TRUE(t.setValue(it.key(), it.value())) << qPrintable(it.key());
        EXPECT_TRUE(t.post()) << qPrintable(t.lastError());
        return t.asInteger(t.primaryKey().value(0));
    }
    void load(int slot, char kind, int pkPat)
    {
        const auto s = size_t(slot);
        m.Slots[s].Handle = 20 + slot;
        m.Slots[s].TypeMes = kind;
        m.Slots[s].PkPat = pkPat;
        m.Slots[s].ExamDate = "02/03/2026";
        m.Slots[s].MesTime = "09:30:00";
        m.Slots[s].Duration = 25600;
        m.Slots[s].Frequency = 5;
        m.Slots[s].CondText = "Yeux ouverts";
    }
};

TEST_F(Calculs, OnlyCoupledSlotsHaveAButtonAndTheCurrentSlotIsShown)
{
    load(1, 'S', martin);
    load(3, 'C', durand);
    m.CurSlot = 1;
    form->FormShow();
    for (int n = 1; n <= 4; ++n) {
        EXPECT_EQ(form->B_Calcul[size_t(n)]->isVisibleTo(form.get()), n == 3) << n;
        EXPECT_EQ(form->P_Calcul[size_t(n)]->isVisibleTo(form.get()), n == 3) << n;
    }
    EXPECT_EQ(form->B_Calcul[3]->toolTip(), " - 02/03/2026 - 09:30:00 - 25.6s - 5Hz\rYeux ouverts");
    // The sheet shows the current slot whatever its kind.
    EXPECT_EQ(form->SelectedSlot, 1);
    EXPECT_EQ(form->T_PatNom->text(), "MARTIN");
    // A patch presses its button and shows its slot.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 3), QPointF(3, 3), Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    QApplication::sendEvent(form->P_Calcul[3], &press);
    EXPECT_TRUE(form->B_Calcul[3]->isChecked());
    EXPECT_EQ(form->SelectedSlot, 3);
    EXPECT_EQ(form->T_PatPrenom->text(), "Anne");
    EXPECT_EQ(form->eDuration->text(), "25.6");
}

TEST_F(Calculs, ThePatientOfASlotNeverMovesTheProgramsPatient)
{
    ASSERT_TRUE(F_Data->tPat.locate("PK_PAT", martin));
    load(2, 'C', durand);
    load(4, 'C', 9999); // a patient no longer in the file
    m.CurSlot = 2;
    form->FormShow();
    EXPECT_EQ(form->T_PatNom->text(), "DURAND");
    EXPECT_EQ(form->T_PatTaille->text(), "165");
    EXPECT_EQ(F_Data->tPat.asInteger("PK_PAT"), martin); // the record commands still act on him
    form->B_CalculClick(4);
    for (QLineEdit* e : {form->T_PatNom, form->T_PatPrenom, form->T_PatPointure, form->T_PatTaille})
        EXPECT_TRUE(e->text().isEmpty());
    EXPECT_EQ(F_Data->tPat.asInteger("PK_PAT"), martin);
}

TEST_F(Calculs, ValuesNormAndDegrees)
{
    load(1, 'C', martin);
    m.CurSlot = 1;
    auto& post = m.Slots[1].PostResults;
    post[1] = 123.46f;
    post[25] = 1.005f;
    post[29] = float(std::numbers::pi / 4);
    post[31] = 12.34f;
    m.Slots[1].CalcResults[3] = 0.5f;
    m.Slots[1].CalcResults[4] = 2.5f;
    m.Slots[1].NormKey = norme;
    form->FormShow();
    EXPECT_EQ(cell(form->sgVal, 0, 0), "Valeur");
    EXPECT_EQ(cell(form->sgVal, 1, 0), "123.5");
    EXPECT_EQ(cell(form->sgVal, 9, 0), "0.50");
    EXPECT_EQ(cell(form->sgNormes, 1, 0), "50");
    EXPECT_EQ(cell(form->sgNormes, 1, 1), "250.5");
    EXPECT_EQ(cell(form->sgNormes, 9, 2), "0.25");
    EXPECT_EQ(form->lNorme->text(), "Adulte YO");
    EXPECT_EQ(form->Value("lPente")->text(), ": 45.00");
    EXPECT_EQ(form->Value("lAN03X")->text(), ": 2.50");
    EXPECT_EQ(form->Value("lLongX")->text(), ": 12.3");

    // Without a norm, or with a key gone from the table: every norm cell and the name empty.
    for (int key : {0, 4242}) {
        m.Slots[1].NormKey = key;
        form->ShowSlot();
        for (int r = 1; r <= 9; ++r)
            for (int c = 0; c < 3; ++c)
                EXPECT_TRUE(cell(form->sgNormes, r, c).isEmpty()) << key << " " << r << " " << c;
        EXPECT_TRUE(form->lNorme->text().isEmpty());
        EXPECT_EQ(cell(form->sgNormes, 0, 2), "Moy");
    }
}

TEST_F(Calculs, OneFilterAtATimeOrNone)
{
    load(1, 'C', martin);
    m.CurSlot = 1;
    form->FormShow();
    form->B_Filtre2->click();
    form->B_Filtre1->click(); // releases PH
    EXPECT_TRUE(form->B_Filtre1->isChecked());
    EXPECT_FALSE(form->B_Filtre2->isChecked());
    EXPECT_EQ(form->lNormes->text(), "Paramètres normés - PB");
    form->B_Filtre1->click(); // pressed again: no filter
    EXPECT_EQ(filters, (QList<int>{2, 1, 0}));
    EXPECT_EQ(form->lParam->text(), "Autres paramètres");
}

} // namespace
