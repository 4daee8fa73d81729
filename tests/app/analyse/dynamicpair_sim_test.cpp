// A dynamic measurement recorded while earlier slots hold other measurements, on the simulated radio
// plate through the real library: the analysis page shows its own pair of slots, both feet.
#include "appenv.h"
#include "simprogram.h"

#include "app/core/mesures.h"
#include "app/data/datamodule.h"
#include "app/data/mesurerow.h"
#include "app/dialogs/typeform.h"
#include "app/pages/analyse/anadyn.h"
#include "app/pages/analyse/analysepage.h"
#include "app/pages/analyse/cpei.h"
#include "app/shell/norvmain.h"
#include "platform/ini/inifile.h"
#include "platform/ui/msgbox.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace norv::app;

namespace {

double Figure(const QLineEdit* field) { return field->text().trimmed().replace(',', '.').toDouble(); }

} // namespace

// Slow (about 20 s): two posturology runs, then a dynamic one.
TEST(DynamicPairOnTheAnalysisPage, ANewDynamicShowsBothItsFeetWhateverTheEarlierSlotsHold)
{
    norv::test::AppEnv env;
    norv::test::SimulatedProgram program(env);
    ASSERT_NO_FATAL_FAILURE(program.Start("BXEN15", std::nullopt, [&env] {
        norv::IniFile ini(env.path("NORVBOX.INI"));
        ini.writeString("POSTURO", "Duration", "3");
    }));
    ASSERT_NO_FATAL_FAILURE(program.AddPatientAndExamination());
    NBSetParamAcq(1, 1, 50);
    norv::ui::ScopedAnswerer answerer(norv::test::YesOrOk);
    TMesures& m = *fmNorvMain->Mesures;
    TF_Data& d = *F_Data;

    // Two posturology measurements in slots 1 and 2, the second current, as two loaded together
    // leave them.
    int posturo[2] = {};
    for (int& id : posturo) {
        ASSERT_NO_FATAL_FAILURE(program.Record(fmType->B_Posturo)) << env.boxes.join('|').toStdString();
        id = m.Slots[1].Handle;
    }
    for (int slot : {1, 2}) {
        ASSERT_TRUE(d.tMes.locate("FK_Dat", posturo[slot - 1]));
        ASSERT_EQ(m.LoadMesure(slot, posturo[slot - 1], CurrentMesureRow()), TMesures::Loaded);
    }
    m.SetCurSlot(2);

    ASSERT_NO_FATAL_FAILURE(program.Record(fmType->B_Dyn)) << env.boxes.join('|').toStdString();
    const int dynamic = d.tMes.asInteger("FK_Dat");
    ASSERT_EQ(d.tMes.asString("Type"), "D");
    fmNorvMain->PC_PAGE->SetActivePage(TfmNorvMain::PageDetail);
    fmNorvMain->PC_PAGEChange();
    QCoreApplication::processEvents();

    // The pair: the left foot in its first slot, current, the right one beside it.
    const int first = m.CurSlot;
    ASSERT_EQ(first % 2, 1);
    EXPECT_EQ(m.Slots[size_t(first)].Handle, dynamic);
    EXPECT_EQ(m.Slots[size_t(first)].FootSide, 1);
    EXPECT_EQ(m.Slots[size_t(first + 1)].Handle, dynamic);
    EXPECT_EQ(m.Slots[size_t(first + 1)].FootSide, 2);

    // "2P": both feet with their figures and their own CPEI.
    TAnalysePage& page = *fmNorvMain->TS_Detail;
    ASSERT_TRUE(page.B_Twice->isChecked());
    TfmAnaDyn& panel = *page.fmAnaDyn;
    for (const DynFoot* foot : {&panel.Left, &panel.Right}) {
        SCOPED_TRACE(foot == &panel.Left ? "left" : "right");
        EXPECT_GT(Figure(foot->surf), 0);
        EXPECT_GT(Figure(foot->pMax), 0);
    }
    EXPECT_EQ(panel.Left.cpei->text(), CpeiText(NBCalcCpei(dynamic, 1)));
    EXPECT_EQ(panel.Right.cpei->text(), CpeiText(NBCalcCpei(dynamic, 2)));
    fmNorvMain->grab().save(norv::test::walkFolder() + "/dynamic-pair-after-posturology.png");

    // "G" and "D" show the foot they name.
    page.B_LeftFoot->click();
    EXPECT_EQ(m.Slots[size_t(m.CurSlot)].FootSide, 1);
    EXPECT_EQ(m.Slots[size_t(m.CurSlot)].Handle, dynamic);
    page.B_RightFoot->click();
    EXPECT_EQ(m.Slots[size_t(m.CurSlot)].FootSide, 2);
    EXPECT_EQ(m.Slots[size_t(m.CurSlot)].Handle, dynamic);
    page.B_Twice->click();
    EXPECT_EQ(m.CurSlot, first);
}
