// The graphs page's commands on a context of the test's own: the page lends its form through the
// context, which the report page uses; the zone menu the frame lends gets the seven-zone entry.
#include "appenv.h"

#include "app/core/context.h"
#include "app/core/graphsource.h"
#include "app/core/mesures.h"
#include "app/core/notifier.h"
#include "app/core/pageindex.h"
#include "app/pages/graphes/graph.h"
#include "app/pages/graphes/graphescommands.h"
#include "app/pages/graphes/graphespage.h"
#include "app/pages/rapport/rapportpage.h"

#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>

using namespace norv::app;

namespace {

// Stands in for the graphs form: it hands out two empty pictures and counts the clear requests, so
// a test can see what another page asks through ctx.Graphs.
struct LentGraphs : TGraphSource {
    int cleared = 0;
    std::pair<QImage, QImage> ForcesPictures() override { return {}; }
    void ClearPosturoChoice() override { ++cleared; }
};

// ctx holds bare pointers to m and notifier, so both are declared before it and outlive it.
struct GraphCommands : ::testing::Test {
    norv::test::AppEnv env;
    TMesures m{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    TNotifier notifier;
    TContext ctx;
    GraphCommands()
    {
        ctx.Mesures = &m;
        ctx.Notifier = &notifier;
    }
};

TEST_F(GraphCommands, ThePageLendsItsFormAndTitlesTheZoneWindows)
{
    TGraphesPage page;
    page.Attach(ctx);
    ASSERT_NE(page.Commands, nullptr);
    EXPECT_EQ(ctx.Graphs, static_cast<TGraphSource*>(page.fmGraph));
    ASSERT_TRUE(page.fmGraph->MesureTitle);
    // Only slot 2 is filled, so the title can come right only if the callback reads the slot it is
    // given; name, date and time are joined with " - ".
    m.CurView = PageGraph;
    m.Slots[2].Handle = 4;
    m.Slots[2].PatName = "DUPONT Jean";
    m.Slots[2].ExamDate = "12/03/2026";
    m.Slots[2].MesTime = "10:15:00";
    EXPECT_EQ(page.fmGraph->MesureTitle(2), "DUPONT Jean - 12/03/2026 - 10:15:00");

    QMenu menu;
    QAction* ten = menu.addAction("Analyse 10 zones");
    QAction* seven = page.Commands->AddZoneMenu(&menu, ten);
    ASSERT_NE(seven, nullptr);
    EXPECT_EQ(seven->objectName(), "pop7zones");
    // The new entry must stand before the one passed in, although that one was in the menu first.
    EXPECT_EQ(menu.actions(), (QList<QAction*>{seven, ten}));
}

TEST_F(GraphCommands, TheReportPageClearsThePosturoChoiceOfTheLentGraphs)
{
    LentGraphs graphs;
    TRapportPage page;
    PageEntry coupled;
    coupled.switches.kind = 'C';
    page.Enter(coupled); // no context yet: nothing to clear
    ctx.Graphs = &graphs;
    page.Attach(ctx);
    page.Enter(coupled);
    PageEntry other;
    other.switches.kind = 'P';
    page.Enter(other);
    // Three entries, one clear: the first had no context, kind 'C' counted one, and kind 'P' left
    // the count alone.
    EXPECT_EQ(graphs.cleared, 1);
}

} // namespace
