// Coupled recordings made on the simulated plate and platform, loaded into the program: the graphs
// page shows the coupling view's slot buttons, and a slot hidden there with a right click is
// neither drawn, printed nor exported. The page is kept as a picture in the walk folder.
#include "appenv.h"
#include "simprogram.h"

#include "app/core/mesures.h"
#include "app/exchange/xlsheets.h"
#include "app/pages/analyse/anadravo.h"
#include "app/pages/analyse/analysepage.h"
#include "app/pages/graphes/graph.h"
#include "app/pages/graphes/graphespage.h"
#include "app/reports/report.h"
#include "app/shell/norvmain.h"
#include "app/widgets/pagecontrol.h"
#include "norvbox.h"
#include "platform/paint/paintbox.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace norv::app;

namespace {

void rightClick(QWidget* w)
{
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 3), w->mapToGlobal(QPointF(3, 3)), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
    QCoreApplication::processEvents();
}

} // namespace

TEST(CoupledSlotsOnTheGraphsPage, AreTheCouplingViewsAndAHiddenOneIsNeitherDrawnPrintedNorExported)
{
    norv::test::AppEnv env;
    norv::test::SimulatedProgram program(env);
    ASSERT_NO_FATAL_FAILURE(program.StartCoupled());
    ASSERT_NO_FATAL_FAILURE(program.AddPatientAndExamination());
    TMesures& m = *fmNorvMain->Mesures;
    // The runs draw their live picture as the acquisition page's would.
    norv::paint::PaintBox live;
    live.resize(240, 240);
    NBInitDraw(live.handle(), 0, 0, 240, 240);
    for (int slot : {1, 2})
        ASSERT_NO_FATAL_FAILURE(program.RecordCouplingInto(slot, slot == 1 ? "10:00:00" : "10:05:00"));
    m.SetCurSlot(1);
    fmNorvMain->PC_PAGE->SetActivePage(TfmNorvMain::PageGraph);
    fmNorvMain->PC_PAGEChange();
    QCoreApplication::processEvents();

    TfmGraph& graph = *fmNorvMain->TS_Graph->fmGraph;
    TfmAnaDravo& dravo = *fmNorvMain->TS_Detail->fmAnaDravo;
    ASSERT_EQ(graph.rgGraph->ItemIndex(), 0);
    for (int n = 1; n <= 4; ++n) {
        EXPECT_EQ(!graph.B_Graph[std::size_t(n)]->isHidden(), n <= 2) << n;
        EXPECT_EQ(!graph.P_Graph[std::size_t(n)]->isHidden(), n <= 2) << n;
    }
    EXPECT_TRUE(graph.B_Graph[1]->isChecked());
    EXPECT_TRUE(graph.B_Graph[2]->toolTip().contains("10:05:00"));
    EXPECT_EQ(graph.B_Graph[2]->toolTip(), dravo.B_Ana[2]->toolTip());
    for (int n : {1, 2})
        EXPECT_TRUE(graph.X.Line(n).active && !graph.X.Line(n).points.isEmpty()) << n;

    // The current slot hidden from the graphs page: the next one is chosen, and slot 1 is drawn
    // nowhere, on this page or on the coupling view.
    rightClick(graph.B_Graph[1]);
    EXPECT_TRUE(graph.P_Graph[1]->isHidden());
    EXPECT_FALSE(graph.B_Graph[1]->isHidden()) << "its button stays, to show it again";
    EXPECT_FALSE(dravo.SlotShown(1));
    EXPECT_EQ(m.CurSlot, 2);
    EXPECT_TRUE(graph.B_Graph[2]->isChecked());
    for (TChartData* d : {&graph.X, &graph.Y}) {
        EXPECT_TRUE(d->Line(1).points.isEmpty());
        EXPECT_TRUE(d->Line(2).active && !d->Line(2).points.isEmpty());
    }
    fmNorvMain->grab().save(norv::test::walkFolder() + "/graphs-coupled-slot-hidden.png");
    graph.cb3D->click();
    QCoreApplication::processEvents();
    graph.grab().save(norv::test::walkFolder() + "/graphs-coupled-3d.png");
    graph.cb3D->click();

    bool printed = false;
    const auto deliver = graph.DeliverReport;
    graph.DeliverReport = [&](Report& report) {
        printed = true;
        EXPECT_TRUE(report.item("ppGraphLegMes1").visible);
        EXPECT_TRUE(report.item("ppGraphMes1").text.contains("10:05:00")) << "the only measurement printed";
        EXPECT_FALSE(report.item("ppGraphLegMes2").visible);
    };
    graph.PrintView();
    graph.DeliverReport = deliver;
    EXPECT_TRUE(printed);
    // The spreadsheet export's sources, as its command completes them.
    TXLSources exported = graph.SpreadsheetSources();
    ASSERT_TRUE(graph.LendToSpreadsheet);
    graph.LendToSpreadsheet(exported);
    ASSERT_TRUE(exported.SlotShown);
    EXPECT_FALSE(exported.SlotShown(1));
    EXPECT_TRUE(exported.SlotShown(2));

    // A hidden slot cannot be chosen; a second right click shows it again.
    graph.B_Graph[1]->click();
    EXPECT_EQ(m.CurSlot, 2);
    EXPECT_TRUE(graph.B_Graph[2]->isChecked());
    rightClick(graph.B_Graph[1]);
    EXPECT_FALSE(graph.P_Graph[1]->isHidden());
    EXPECT_TRUE(dravo.SlotShown(1));
    EXPECT_TRUE(graph.X.Line(1).active && !graph.X.Line(1).points.isEmpty());
}
