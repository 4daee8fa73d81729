// The analysis page's commands on a context built here, without the main window: the animation
// shared with the comparison bar, the stepping that stops it, the print popup by kind, the foot the
// picture commands take, and the line boxes a loaded measurement starts with.
#include "appenv.h"

#include "app/core/context.h"
#include "app/core/define.h"
#include "app/core/mesures.h"
#include "app/core/notifier.h"
#include "app/core/pageindex.h"
#include "app/dialogs/realsize.h"
#include "app/pages/analyse/analysecommands.h"
#include "app/pages/analyse/analysepage.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <utility>

using namespace norv::app;

namespace {

// Drives the analysis page's command object on a table of slots filled by hand. SetUp attaches the
// table and the context to the page before fetching the commands from it, then hands over a
// stand-alone button for the comparison bar. A test fills slots with load, calls a command or
// clicks a button, and reads back the slots, the widgets or the switch calls the library in env
// recorded. CurView and CurSlot in the table are shared by it all: the first picks the play button
// that shows the animation, the second the slot a command works on.
struct Commands : ::testing::Test {
    norv::test::AppEnv env;
    TMesures m{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    TNotifier notifier;
    TContext ctx;
    TAnalysePage page{1.0};
    QToolButton compareAnime;
    // Borrowed from the page in SetUp; the fixture does not delete it.
    TAnalyseCommands* c = nullptr;

    void SetUp() override
    {
        ctx.Mesures = &m;
        ctx.Notifier = &notifier;
        page.Attach(&m);
        // The cast picks the base class's Attach, which takes the context, instead of the page's
        // own, called just above with the table.
        static_cast<TPage&>(page).Attach(ctx);
        c = page.Commands();
        // A fatal failure in SetUp keeps googletest from running the test body, so the tests use c
        // without checking it.
        ASSERT_NE(c, nullptr);
        // Qt ignores setChecked on a button that is not checkable, so isChecked would stay false
        // whatever the commands did.
        compareAnime.setCheckable(true);
        c->SetCompareAnime(&compareAnime);
        m.CurView = PageDetail;
    }
    // Overwrites the slot's fields directly and leaves CurSlot alone. Handles differ by slot (slot
    // 2 gets 102), so a test can tell which measurement was used.
    void load(int slot, char kind, int images = 10, int foot = 0)
    {
        const auto s = size_t(slot);
        m.Slots[s].Handle = 100 + slot;
        m.Slots[s].TypeMes = kind;
        m.Slots[s].NbImages = images;
        m.Slots[s].CurImage = m.Slots[s].CurImage5Hz = 1;
        m.Slots[s].ViewMode = 1;
        m.Slots[s].Frequency = 50;
        m.Slots[s].FootSide = std::uint8_t(foot);
    }
};

} // namespace

TEST_F(Commands, TheAnimationShowsOnThePlayButtonOfThePageShownAndStopsOnAFreeSlot)
{
    load(1, 'S');
    c->SetAnimation(true);
    EXPECT_TRUE(c->Animating());
    EXPECT_TRUE(page.B_Ana_Anime->isChecked());
    EXPECT_FALSE(compareAnime.isChecked()) << "the comparison bar is not the page shown";
    EXPECT_EQ(compareAnime.text(), page.B_Ana_Anime->text());
    EXPECT_EQ(page.B_Ana_Anime->toolTip(), "Pause");

    // On the comparison page each tick steps the current slot.
    m.CurView = PageCompare;
    // Changing CurView alone moves nothing here; this second call, with the animation already
    // running, shifts the checked state to the other button.
    c->SetAnimation(true);
    EXPECT_FALSE(page.B_Ana_Anime->isChecked());
    EXPECT_TRUE(compareAnime.isChecked());
    const int before = m.Slots[1].CurImage;
    // Invoking the signal by name runs the connected code at once, so the test neither waits for
    // the interval nor needs an event loop.
    QMetaObject::invokeMethod(c->timerAnime, "timeout"); // one tick
    EXPECT_NE(m.Slots[1].CurImage, before);

    // Nobody calls SetAnimation(false) after this: the next tick has to find the slot free and
    // stop by itself.
    m.UnloadSlot(1);
    QMetaObject::invokeMethod(c->timerAnime, "timeout"); // one tick
    EXPECT_FALSE(c->Animating()) << "nothing to animate";
    EXPECT_FALSE(compareAnime.isChecked());
    EXPECT_EQ(page.B_Ana_Anime->toolTip(), "Lecture");

    // The page's play button drives the same animation.
    load(1, 'S');
    m.CurView = PageDetail;
    page.B_Ana_Anime->click();
    EXPECT_TRUE(c->Animating());
    page.B_Ana_Anime->click();
    EXPECT_FALSE(c->Animating());
}

TEST_F(Commands, SteppingStopsTheAnimationAndMovesTheCurrentSlot)
{
    load(1, 'S', 10);
    load(2, 'S', 10);
    m.CurSlot = 2;
    c->SetAnimation(true);
    // The argument picks the move: 3 goes forward, 1 goes back and 0 returns to image 1.
    c->StepImageClick(3);
    EXPECT_FALSE(c->Animating());
    EXPECT_EQ(m.Slots[1].CurImage, 1) << "only the current slot moves";
    const int last = m.Slots[2].CurImage;
    EXPECT_GT(last, 1);
    c->StepImageClick(1);
    EXPECT_LT(m.Slots[2].CurImage, last);
    c->StepImageClick(0);
    EXPECT_EQ(m.Slots[2].CurImage, 1);

    // A free slot does not step.
    m.CurSlot = 3;
    // The animation can be started on a free slot, and no event loop runs here to deliver a tick.
    // It is therefore still on after the step only because the step left before stopping it.
    c->SetAnimation(true);
    c->StepImageClick(2);
    EXPECT_TRUE(c->Animating());
    c->SetAnimation(false);
}

TEST_F(Commands, ThePrintPopupOffersTheReportsOfTheKindShown)
{
    const struct {
        char kind;
        int tag;
        bool twice; // both feet shown
        bool specific, specificEnabled, real, realEnabled, synthEnabled;
    } cases[] = {
        // Both feet: their synthesis, no real size; one foot: real size, no synthesis.
        {'D', 1, true, true, true, true, false, true},
        {'D', 1, false, true, true, true, true, false},
        {'S', 1, true, true, true, true, true, false}, // the referral report
        {'T', 1, true, false, false, true, true, false},
        {'D', 2, false, false, false, false, false, false}, // a hidden action is never enabled
    };
    // TimeV is a global, so its old value is kept and put back after the loop for the tests that
    // follow.
    const bool timeV = std::exchange(TimeV, true); // the synthesis is offered
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(1, k.kind) + " tag " + std::to_string(k.tag) + (k.twice ? " both feet" : ""));
        load(1, k.kind);
        load(2, k.kind);
        (k.twice ? page.B_Twice : page.B_LeftFoot)->setChecked(true);
        QToolButton sender;
        // The handler reads the button's tag property and keeps it in PrintPopupTag; the entries
        // offered depend on it as well as on the kind.
        sender.setProperty("tag", k.tag);
        c->B_Ana_PrintDownClick(&sender);
        EXPECT_EQ(c->PrintPopupTag, k.tag);
        EXPECT_EQ(c->popPrintSpecific->isVisible(), k.specific);
        EXPECT_EQ(c->popPrintSpecific->isEnabled(), k.specificEnabled);
        EXPECT_EQ(c->popPrintReal->isVisible(), k.real);
        EXPECT_EQ(c->popPrintReal->isEnabled(), k.realEnabled);
        EXPECT_EQ(c->popPrintSynthDyn->isEnabled(), k.synthEnabled);
        EXPECT_FALSE(c->popPrintAttach->isEnabled()) << "no report module";
        c->PopPrint->hide();
    }
    TimeV = timeV;
    // "Impression taille réelle" frames the current measurement at its real size.
    QToolButton printDown;
    printDown.setProperty("tag", 1);
    // The last row left a 'D' measurement with the left foot chosen. With tag 1 that matches the
    // second row, where the real size entry is enabled; triggering a disabled action would do
    // nothing.
    c->B_Ana_PrintDownClick(&printDown);
    c->PopPrint->hide();
    const TfmRealSize* framing = nullptr;
    int handle = -1;
    // Queued before the trigger because the modal dialog blocks it until closed. The timer fires
    // inside the dialog's own event loop, copies the handle and rejects the dialog, which lets
    // trigger return.
    QTimer::singleShot(0, [&] {
        framing = qobject_cast<TfmRealSize*>(QApplication::activeModalWidget());
        if (framing) {
            handle = framing->Mesure.handle;
            const_cast<TfmRealSize*>(framing)->reject();
        }
    });
    c->popPrintReal->trigger();
    EXPECT_NE(framing, nullptr);
    EXPECT_EQ(handle, m.Slots[m.CurSlot].Handle);
}

TEST_F(Commands, PictureCommandsTakeTheSlotsFootAndStopTheAnimation)
{
    EXPECT_EQ(c->PictureFoot(), -1) << "no recording";
    load(1, 'D', 10, 1);
    c->SetAnimation(true);
    // Asking for the foot also stops the animation, so the call has a side effect beyond its
    // result.
    EXPECT_EQ(c->PictureFoot(), 1);
    EXPECT_FALSE(c->Animating());
    load(1, 'S', 10, 2);
    EXPECT_EQ(c->PictureFoot(), 2);
}

TEST_F(Commands, ALoadedMeasurementStartsTheLineBoxesOfItsKindOnThePageAndTheBar)
{
    QCheckBox maxS, gaitS, maxD, gaitD, phase2, pos2, talon2;
    page.SetCompareBoxes({&maxS, &gaitS, &maxD, &gaitD, &phase2, &pos2, &talon2});
    // Every box ticked here must be clear after the 'D' load, so one that was forgotten would
    // show.
    for (QCheckBox* box : {&maxS, &gaitS, &maxD, page.cbMaxLine, page.cbPhase, &phase2})
        box->setChecked(true);
    page.cbPhase->setEnabled(false);

    page.MesureLoaded('D');
    EXPECT_TRUE(page.cbGaitLine->isChecked());
    EXPECT_TRUE(gaitD.isChecked());
    EXPECT_FALSE(gaitS.isChecked());
    for (QCheckBox* box : {page.cbMaxLine, &maxS, &maxD, page.cbPhase, &phase2})
        EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
    EXPECT_TRUE(page.cbPhase->isEnabled());
    // Searches from the newest call back; -1 means the switch was never sent, as distinct from 0
    // for off.
    const auto last = [this](int number) {
        for (auto it = env.library.switches.crbegin(); it != env.library.switches.crend(); ++it)
            if (it->first == number)
                return it->second;
        return -1;
    };
    EXPECT_EQ(last(9), 1) << "the gait line follows its box";
    EXPECT_EQ(last(12), 0);
    EXPECT_EQ(last(27), 0);

    // A still print keeps its phase box as it was.
    page.cbPhase->setChecked(true);
    page.MesureLoaded('S');
    EXPECT_FALSE(page.cbGaitLine->isChecked());
    EXPECT_TRUE(page.cbPhase->isChecked());
    EXPECT_EQ(last(9), 0);
    EXPECT_EQ(last(27), 1);
}
