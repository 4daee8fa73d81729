// A walk recorded by the library on the simulated walkway and opened in the main window through the
// real library: the walkway view shows it drawn with its steps, curves and results, steps through
// it, and turns two of its steps into a dynamic measurement that opens in turn. Pictures go to
// build/test/walk/ for a person to look at.
#include "recordedfixture.h"
#include "picturemenucheck.h"

#include "app/core/settings.h"
#include "app/dialogs/savemulti.h"
#include "app/pages/analyse/analumbo.h"
#include "app/pages/analyse/analysecommands.h"
#include "app/pages/analyse/analysepage.h"
#include "app/widgets/toolpanel.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QSlider>
#include <QTableWidget>
#include <QToolButton>

using namespace norv::app;

namespace norv::test {
namespace {

struct Walkway : Recorded {
    void SetUp() override
    {
        Recorded::SetUp();
        env.write("NORVBOX.INI", "[PLATE]\nInterface=USB\nNAME=LUMBRA\nCODE=15\nSimulator=1\n");
        app::EditionState = 2;
    }
    void TearDown() override
    {
        TfmSaveMulti::Driver = nullptr;
        Recorded::TearDown();
    }
    // Two seconds at 100 Hz: four steps of the simulated patient; the row's key.
    int recordWalk()
    {
        NBSetParamAcq(5, 2, 100);
        std::uint16_t delay = 0;
        const int id = NBCreate(1, 70, &delay, 1, 0);
        EXPECT_GT(id, 0);
        app::TF_Data& d = *app::F_Data;
        EXPECT_TRUE(d.tMes.append());
        d.tMes.setValue("Type", "T");
        d.tMes.setValue("FK_Exa", d.tExa.asInteger("PK_Exa"));
        d.tMes.setValue("FK_Dat", id);
        d.tMes.setValue("NbImage", NBNbImg(id));
        d.tMes.setValue("Heure", QTime(10, 0));
        EXPECT_TRUE(d.tMes.post()) << qPrintable(d.tMes.lastError());
        return d.tMes.asInteger("PK_Mes");
    }
    TfmAnaLumbo& view() const { return *app::fmNorvMain->TS_Detail->fmAnaLumbo; }
};

} // namespace

TEST_F(Walkway, AWalkIsShownWithItsStepsCurvesAndResultsAndTwoStepsBecomeADynamicMeasurement)
{
    start();
    const int key = recordWalk();
    open(key);
    ASSERT_EQ(model().Slots[1].TypeMes, 'T');
    EXPECT_TRUE(env.boxes.isEmpty()) << qPrintable(env.boxes.join("\n"));
    TfmAnaLumbo& v = view();
    ASSERT_TRUE(v.isVisible());
    EXPECT_EQ(model().AnaBox, v.pbTrack);
    const auto spatioTemporal = [] {
        app::TAnalysePage* ana = app::fmNorvMain->TS_Detail;
        return ana->P_Ana_Track->isVisibleTo(ana->TB_Analyse);
    };
    EXPECT_TRUE(spatioTemporal()) << "a walk offers its spatio-temporal table";
    // The measuring tool measures the walk while it is not zoomed.
    QToolButton* measure = app::fmNorvMain->TS_Detail->sbtMesure;
    EXPECT_TRUE(measure->isEnabled());
    v.tbZoom->setValue(v.tbZoom->minimum() + 50);
    EXPECT_FALSE(measure->isEnabled());
    v.tbZoom->setValue(v.tbZoom->minimum());
    EXPECT_TRUE(measure->isEnabled());
    for (QToolButton* b : v.sb)
        EXPECT_TRUE(b->isEnabled());
    ASSERT_EQ(v.Chart1->chart()->series().size(), 3);
    EXPECT_GT(static_cast<QLineSeries*>(v.Chart1->chart()->series().last())->count(), 10);
    // The force chart borrows the frame's chart popup.
    norv::test::ExpectPictureMenu(*app::fmNorvMain->GraphMenu, v.Chart1, env.path("walk-forces.bmp"));
    EXPECT_NE(v.sgResults->item(0, 1)->text().trimmed(), "0");
    EXPECT_FALSE(v.edCadence->text().isEmpty());
    EXPECT_TRUE(drawn(v.pbTrack->grab().toImage())) << "the walk is drawn";
    EXPECT_TRUE(drawn(v.pbBGraph->grab().toImage())) << "the phase strip is drawn";
    screenshot("walkway-analysis");

    // Stepping moves the position bar; the zoom draws the overview.
    app::fmNorvMain->TS_Detail->NavigeClick(1);
    EXPECT_EQ(model().Slots[1].CurImage, 1);
    EXPECT_EQ(v.TrackBar1->value(), 0);
    v.TrackBar1->setValue(50);
    EXPECT_EQ(model().Slots[1].CurImage, model().Slots[1].NbImages / 2 + 1);
    v.tbZoom->setValue(300);
    EXPECT_TRUE(drawn(v.pbZoom->grab().toImage()));
    screenshot("walkway-zoom");
    v.tbZoom->setValue(100);

    // Steps 1 and 2 (one of each foot) become a dynamic measurement of the same examination.
    TfmSaveMulti::Driver = [](TfmSaveMulti& d) {
        d.CheckBox[0]->setChecked(true);
        d.CheckBox[1]->setChecked(true);
        d.btnSaveSel->click();
    };
    env.boxes.clear();
    app::fmNorvMain->TS_Detail->Commands()->popConverDClick();
    ASSERT_EQ(env.boxes, QStringList{"Opération réussie..."});
    app::TF_Data& d = *app::F_Data;
    EXPECT_EQ(d.tMes.asString("Type"), "D");
    const int converted = d.tMes.asInteger("PK_Mes");
    EXPECT_NE(converted, key);
    // Already on the analysis page: the table stays where it is.
    ASSERT_TRUE(d.tMes.locate("PK_Mes", converted));
    app::fmNorvMain->MesureDisplay->Load(1);
    EXPECT_EQ(model().Slots[1].TypeMes, 'D');
    EXPECT_TRUE(env.boxes.size() == 1) << qPrintable(env.boxes.join("\n"));
    EXPECT_FALSE(view().isVisible());
    EXPECT_FALSE(spatioTemporal());
}

} // namespace norv::test
