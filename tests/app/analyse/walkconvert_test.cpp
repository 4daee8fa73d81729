// A walk's two steps turned into a dynamic measurement, with the library played: the chooser in its
// convert mode, the steps taken from the boxes ticked, the row written, and every refusal told
// without a row.
#include "appenv.h"

#include "app/dialogs/savemulti.h"
#include "app/pages/analyse/walkconvert.h"
#include "platform/db/table.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace norv::app;

namespace {

struct ConvertLibrary : norv::test::FakeLibrary {
    int converted = 55;
    QList<QPair<int, int>> steps;
    int ConvertTenD(int, int a, int b) override
    {
        steps << qMakePair(a, b);
        return converted;
    }
    int NbImg(int) override { return 60; }
    int GetFreq(int) override { return 100; }
    int GetTime(int, int) override { return 600; }
};

struct Convert : ::testing::Test {
    norv::test::AppEnv env;
    ConvertLibrary lib;
    ScopedLibrary scoped{lib};

    void SetUp() override { env.makeDatabase(); }
    void TearDown() override { TfmSaveMulti::Driver = nullptr; }
    // The operator ticks these boxes and presses the button, or closes the chooser.
    void choose(QList<int> ticks, bool press = true)
    {
        TfmSaveMulti::Driver = [ticks, press](TfmSaveMulti& d) {
            for (int t : ticks)
                d.CheckBox[size_t(t)]->setChecked(true);
            if (press)
                d.btnSaveSel->click();
        };
    }
    int rows() const
    {
        norv::db::Table t(env.path("DATA"), "Mesure");
        t.open();
        return t.recordCount();
    }
};

} // namespace

TEST(SaveMulti, ConvertModeOffersThreeStepsAndConvertir)
{
    TfmSaveMulti d;
    bool seen = false;
    TfmSaveMulti::Driver = [&seen](TfmSaveMulti& s) {
        seen = true;
        EXPECT_TRUE(s.btnSaveAll->isHidden());
        EXPECT_FALSE(s.LabChoose->isHidden());
        EXPECT_EQ(s.btnSaveSel->text(), "Convertir");
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(s.CheckBox[size_t(i)]->isHidden(), i >= 3) << i;
    };
    EXPECT_EQ(d.ShowModal(true), QDialog::Rejected);
    EXPECT_TRUE(seen);
    TfmSaveMulti::Driver = nullptr;
    EXPECT_FALSE(d.IsChecked(6));
    d.SetBox(2, false, true);
    EXPECT_TRUE(d.IsChecked(2));
    EXPECT_FALSE(d.CheckBox[2]->isEnabled());
}

TEST_F(Convert, TwoTickedStepsBecomeADynamicRow)
{
    const struct {
        QList<int> ticks;
        QPair<int, int> steps;
    } cases[] = {{{0, 2}, {0, 2}}, {{1, 2}, {1, 2}}, {{0, 1, 2}, {0, 1}}};
    for (const auto& c : cases) {
        choose(c.ticks);
        norv::db::Table mes(env.path("DATA"), "Mesure");
        ASSERT_TRUE(mes.open());
        const int key = ConvertWalkToDynamic(31, mes, QVariant(), false);
        ASSERT_GT(key, 0);
        EXPECT_EQ(lib.steps.last(), c.steps);
        EXPECT_EQ(mes.asString("Type"), "D");
        EXPECT_EQ(mes.asInteger("FK_Dat"), 55);
        EXPECT_EQ(mes.asInteger("NbImage"), 60);
        EXPECT_EQ(env.boxes.last(), "Opération réussie...");
    }
    EXPECT_EQ(rows(), 3);
}

TEST_F(Convert, RefusalsWriteNoRow)
{
    norv::db::Table mes(env.path("DATA"), "Mesure");
    ASSERT_TRUE(mes.open());
    // Fewer than two steps ticked: nothing asked of the library.
    choose({1});
    EXPECT_EQ(ConvertWalkToDynamic(31, mes, QVariant(), false), 0);
    EXPECT_TRUE(lib.steps.isEmpty());
    ASSERT_EQ(env.boxes.size(), 1);
    EXPECT_TRUE(env.boxes.last().contains("deux pas"));
    // A closed chooser converts nothing and says nothing.
    choose({0, 1}, false);
    EXPECT_EQ(ConvertWalkToDynamic(31, mes, QVariant(), false), 0);
    EXPECT_TRUE(lib.steps.isEmpty());
    EXPECT_EQ(env.boxes.size(), 1);
    // Two steps of one foot: the library refuses and the failure is told.
    lib.converted = -2;
    choose({0, 2});
    EXPECT_EQ(ConvertWalkToDynamic(31, mes, QVariant(), false), 0);
    EXPECT_TRUE(env.boxes.last().startsWith("Echec... "));
    EXPECT_EQ(rows(), 0);
}
