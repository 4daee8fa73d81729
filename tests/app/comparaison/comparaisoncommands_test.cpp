// The comparison page's commands on a context of the test's own, without the main window: what
// they ask of the frame goes through the notifier, what they do to the slots is seen there.
#include "appenv.h"

#include "app/core/context.h"
#include "app/core/mesures.h"
#include "app/core/notifier.h"
#include "app/core/pageindex.h"
#include "app/pages/comparaison/comparaisoncommands.h"
#include "app/pages/comparaison/comparaisonpage.h"
#include "app/pages/comparaison/compare.h"

#include <QCoreApplication>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace norv::app;

namespace {

struct CompareCommands : ::testing::Test {
    norv::test::AppEnv env;
    TMesures m{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    TNotifier notifier;
    TContext ctx;
    QWidget area;
    TComparaisonPage page{1.0, &area};
    QStringList asked; // what the frame was asked, in order

    CompareCommands()
    {
        ctx.Mesures = &m;
        ctx.Notifier = &notifier;
        QObject::connect(&notifier, &TNotifier::animationAsked,
                         [this](bool on) { asked << (on ? "play" : "stop"); });
        QObject::connect(&notifier, &TNotifier::animationHeld, [this](bool held) { asked << (held ? "hold" : "go"); });
        QObject::connect(&notifier, &TNotifier::redrawAsked, [this] { asked << "redraw"; });
        QObject::connect(&notifier, &TNotifier::loadAsked, [this] { asked << "load"; });
        page.Attach(ctx);
    }
    void occupy(int slot, char kind, int images)
    {
        const auto s = size_t(slot);
        m.Slots[s].Handle = 20 + slot;
        m.Slots[s].TypeMes = kind;
        m.Slots[s].NbImages = images;
        m.Slots[s].CurImage = 1;
        m.Slots[s].PatName = "DUPONT Jean";
        m.Slots[s].ExamDate = "12/03/2026";
        m.Slots[s].MesTime = "10:15:00";
    }
};

TEST_F(CompareCommands, ButtonsAskTheFrameThroughTheNotifier)
{
    ASSERT_NE(page.Commands, nullptr);
    page.B_Comp_Load->click();
    page.B_Comp_Anime->click();
    page.B_Comp_Anime->click();
    page.B_Comp_Print->click(); // no print module: only the animation and the repaint
    EXPECT_EQ(asked, (QStringList{"load", "play", "stop", "stop", "redraw"}));

    // The spatio-temporal table is for walks only.
    asked.clear();
    occupy(1, 'S', 1);
    page.B_SpacioComp->click();
    EXPECT_TRUE(asked.isEmpty());
}

TEST_F(CompareCommands, SteppingMovesTheCurrentSlotOnly)
{
    occupy(1, 'P', 10);
    occupy(3, 'P', 10);
    m.SetCurSlot(3);
    page.B_Comp_Img_Suiv->click();
    page.B_Comp_Img_Suiv->click();
    EXPECT_EQ(m.Slots[3].CurImage, 3);
    EXPECT_EQ(m.Slots[1].CurImage, 1);
    EXPECT_EQ(asked, (QStringList{"stop", "stop"}));
    page.B_Comp_Img_Prec->click();
    EXPECT_EQ(m.Slots[3].CurImage, 2);

    // A free current slot: nothing moves, the animation is left alone.
    asked.clear();
    m.SetCurSlot(2);
    page.B_Comp_Prem_Img->click();
    EXPECT_TRUE(asked.isEmpty());
}

TEST_F(CompareCommands, TheWindowsFollowTheSlotsAndAnUnloadLetsThePageLoadAgain)
{
    TfmCompare& frame = *page.fmCompare;
    occupy(2, 'S', 1);
    emit m.slotOpened(2);
    EXPECT_EQ(frame.ChildCount(), 1);
    ASSERT_NE(frame.FindChild(2), nullptr);
    page.B_Comp_Load->setEnabled(false); // four windows were open
    m.UnloadSlot(2);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frame.ChildCount(), 0);
    EXPECT_TRUE(page.B_Comp_Load->isEnabled());
}

TEST_F(CompareCommands, TheGridsReadTheSlotsAndTheSharedState)
{
    const CompGridHost& host = page.Commands->GridHost;
    occupy(1, 'P', 1);
    m.CurView = PageCompare;
    EXPECT_EQ(host.mesureTitle(1), "DUPONT Jean - 12/03/2026 - 10:15:00");
    EXPECT_EQ(host.mesureTitle(2), QString()) << "a free slot without a data module";
    m.BaseReferential = 2;
    EXPECT_EQ(host.referential(), 2);
    ctx.Display.DisplaySwitch24 = false;
    EXPECT_FALSE(host.switch24());
    EXPECT_EQ(host.examWeight(5), QString());
    // The analysis page's line boxes are the frame's to lend.
    EXPECT_FALSE(host.gaitLine);
    EXPECT_FALSE(host.maxLine);
}

} // namespace
