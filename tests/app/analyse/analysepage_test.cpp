// The analysis page's display commands on slots set by hand, with the library played: view modes
// and the risk display, the pair of a dynamic measurement, stepping per kind, the feet, the line
// boxes, tool buttons without their window, and the tool panel within the window's design width.
#include "appenv.h"

#include "app/core/analysiscontrols.h"
#include "app/core/mesures.h"
#include "app/pages/analyse/anadravo.h"
#include "app/pages/analyse/anadyn.h"
#include "app/pages/analyse/analyse.h"
#include "app/pages/analyse/analysepage.h"
#include "app/widgets/paintbox.h"
#include "app/widgets/toolpanel.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace norv::app;

namespace {

// Runs the page's commands and reads the outcome in three places: the slots, the widgets, and the
// switch calls recorded by the library in env. What the page asks of its window goes through the
// callbacks in page.Frame, which the fixture and some tests replace with counters. load fills a
// slot without touching CurSlot, so a test that needs another current slot sets it. The recorded
// calls pile up during a test, which is why lastSwitch reads them from the end and some tests
// clear them before the step they check.
struct Page : ::testing::Test {
    norv::test::AppEnv env;
    TMesures m{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    TAnalysePage page{1.0};
    int panZoomResets = 0, shown = 0;

    void SetUp() override
    {
        page.Attach(&m);
        // The page calls these through Frame; counting them lets a test check that a request was
        // made once, or not at all.
        page.Frame.resetPanZoom = [this] { ++panZoomResets; };
        page.Frame.showCurrentMesure = [this] { ++shown; };
        m.CurView = TAnalysePage::kView;
    }
    // Both image counters and the view mode start at 1, so a value of 1 after a command means that
    // the slot was left alone or sent back to the start.
    void load(int slot, char kind, int images = 10)
    {
        const auto s = size_t(slot);
        m.Slots[s].Handle = 100 + slot;
        m.Slots[s].TypeMes = kind;
        m.Slots[s].NbImages = images;
        m.Slots[s].CurImage = m.Slots[s].CurImage5Hz = 1;
        m.Slots[s].ViewMode = 1;
        m.Slots[s].Frequency = 50;
    }
    // Gives the last value sent for a switch, or -1 if none was sent since the list was last
    // cleared.
    int lastSwitch(int number) const
    {
        for (auto it = env.library.switches.crbegin(); it != env.library.switches.crend(); ++it)
            if (it->first == number)
                return it->second;
        return -1;
    }
};

} // namespace

TEST_F(Page, RiskThenImpulse)
{
    load(1, 'D');
    load(2, 'D');
    // Tag 50 is not stored as such: the slots get view mode 5, and the risk display is told apart
    // by switches 30 and 31 and by the running timer.
    page.ViewModeClick(50);
    EXPECT_EQ(m.Slots[1].ViewMode, 5);
    EXPECT_EQ(m.Slots[2].ViewMode, 5) << "the other foot of the pair";
    EXPECT_EQ(lastSwitch(30), 1);
    EXPECT_EQ(lastSwitch(31), 1);
    EXPECT_TRUE(page.fmAnaDyn->TimerDanger->isActive());

    // The mode is already 5, so only the switches and the timer show that the risk display was
    // left.
    page.ViewModeClick(5);
    EXPECT_EQ(m.Slots[1].ViewMode, 5);
    EXPECT_EQ(lastSwitch(30), 0);
    EXPECT_EQ(lastSwitch(31), 0);
    EXPECT_FALSE(page.fmAnaDyn->TimerDanger->isActive());

    // Without this the 0 sent by the previous click would be found, and -1 could not prove that
    // nothing was sent.
    env.library.switches.clear();
    page.ViewModeClick(1);
    EXPECT_EQ(lastSwitch(31), -1) << "the other buttons leave switch 31";
}

TEST_F(Page, ViewModesPerKind)
{
    const struct {
        char kind;
        int slot, tag;
        // A pairMode of 1 is the value load wrote, meaning that the other slot was not touched.
        // Only the 'D' rows change both slots.
        int mode, pairMode;
        bool panZoomReset;
    } cases[] = {
        {'D', 3, 2, 2, 2, true}, {'D', 4, 4, 4, 4, true}, {'S', 1, 4, 4, 1, true},
        {'S', 1, 3, 3, 1, false}, {'D', 1, 6, 6, 6, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        SCOPED_TRACE(c.tag);
        // The rows use different pairs, so all four slots are emptied to keep one row's
        // measurements out of the next.
        for (int s = 1; s <= 4; ++s)
            m.ClearSlot(s);
        // Finds the first slot of the pair: slot 4 gives 3, so 3 and 4 are loaded and PairSlot(4)
        // is checked on slot 3.
        const int first = c.slot <= 2 ? 1 : 3;
        load(first, c.kind);
        load(first + 1, c.kind);
        m.CurSlot = std::uint8_t(c.slot);
        panZoomResets = 0;
        page.ViewModeClick(c.tag);
        EXPECT_EQ(m.Slots[size_t(c.slot)].ViewMode, c.mode);
        EXPECT_EQ(m.Slots[size_t(TMesures::PairSlot(c.slot))].ViewMode, c.pairMode);
        EXPECT_EQ(panZoomResets, c.panZoomReset ? 1 : 0) << "centres of pressure keep the zoom";
    }
}

TEST_F(Page, SteppingPerKind)
{
    const struct {
        char kind;
        int tag;
        // With ten images, 11 is one past the last and stands for the global image. Tag 3 goes
        // from 1 to 2, tag 4 jumps to 11, and tag 2 steps back from 1 to 11.
        std::array<int, 4> images; // of slots 1 to 4 after the step
    } cases[] = {
        {'C', 3, {2, 2, 2, 2}},  // a coupled slot steps every slot
        {'S', 3, {2, 1, 1, 1}},  // any other kind its own (and a dynamic pair's other foot)
        {'D', 3, {2, 2, 1, 1}},
        {'D', 4, {11, 11, 1, 1}},
        {'S', 2, {11, 1, 1, 1}}, // before the first: the global image
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        SCOPED_TRACE(c.tag);
        // For 'C' and 'S' all four slots get the row's kind. For 'D' only slots 1 and 2 do, while
        // 3 and 4 become 'S', so that a step leaking out of the pair would be seen.
        for (int s = 1; s <= 4; ++s)
            load(s, c.kind == 'S' || c.kind == 'D' ? (s == 1 || (c.kind == 'D' && s == 2) ? c.kind : 'S') : c.kind);
        m.CurSlot = 1;
        shown = 0;
        page.NavigeClick(c.tag);
        for (int s = 1; s <= 4; ++s) {
            const auto i = size_t(s);
            // Coupled captures advance their own counter, CurImage5Hz; the other kinds in the
            // table use CurImage.
            EXPECT_EQ(c.kind == 'C' ? m.Slots[i].CurImage5Hz : m.Slots[i].CurImage, c.images[i - 1]) << "slot " << s;
        }
        // The display is asked for once per click, even when four slots have moved.
        EXPECT_EQ(shown, 1);
    }
}

TEST_F(Page, FeetPickTheirSlotAndView)
{
    load(1, 'D');
    load(2, 'D');
    m.CurSlot = 1;
    page.B_RightFoot->click();
    EXPECT_EQ(m.CurSlot, 2);
    // The page is never shown in this test, so isVisible would be false for both panels;
    // isVisibleTo tells whether a panel would appear along with the page.
    EXPECT_TRUE(page.fmAnalyse->isVisibleTo(&page));
    EXPECT_FALSE(page.fmAnaDyn->isVisibleTo(&page));
    page.B_LeftFoot->click();
    EXPECT_EQ(m.CurSlot, 1);
    // Starting from the second slot makes the return to slot 1 observable.
    m.CurSlot = 2;
    page.B_Twice->click();
    EXPECT_EQ(m.CurSlot, 1) << "both feet start from the first slot of the pair";
    EXPECT_TRUE(page.fmAnaDyn->isVisibleTo(&page));
    EXPECT_FALSE(page.fmAnalyse->isVisibleTo(&page));
}

TEST_F(Page, LineBoxesOfAStaticPrintExcludeEachOther)
{
    load(1, 'S');
    page.cbGaitLine->click();
    EXPECT_EQ(lastSwitch(9), 1);
    // Ticking one line unticks the other and also sends its switch, so the library never keeps
    // both lines on: 9 goes to 0 and 12 to 1.
    page.cbMaxLine->click();
    EXPECT_FALSE(page.cbGaitLine->isChecked());
    EXPECT_EQ(lastSwitch(9), 0);
    EXPECT_EQ(lastSwitch(12), 1);
    page.cbGaitLine->click();
    EXPECT_FALSE(page.cbMaxLine->isChecked());
    EXPECT_EQ(lastSwitch(12), 0);
    EXPECT_TRUE(page.cbPhase->isEnabled());
    // The gait box was ticked by the previous click, so this one clears it and the phase box is
    // disabled along with it.
    page.cbGaitLine->click();
    EXPECT_FALSE(page.cbPhase->isEnabled()) << "the phase needs the gait line";
}

TEST_F(Page, ToolButtonsActOnlyWithTheirWindow)
{
    for (QToolButton* b : {page.btMos, page.B_Ana_But, page.sbtMesure})
        EXPECT_FALSE(b->isEnabled()) << qPrintable(b->objectName());
    int opened = 0, redrawn = 0;
    page.Frame.redrawActivePage = [&] { ++redrawn; };
    // Giving the button a function that makes its dialog is what enables it. The function runs on
    // the click, not here, hence the count of one afterwards.
    page.SetToolForm(page.btMos, [&]() -> QDialog* {
        ++opened;
        auto* d = new QDialog;
        // Queued before the dialog is run, so it closes the dialog as soon as its event loop
        // starts. With d as context, the call is dropped if the dialog is deleted first.
        QTimer::singleShot(0, d, &QDialog::accept);
        return d;
    });
    // A click on a disabled button does nothing, and the counts below would then fail for the
    // wrong reason.
    ASSERT_TRUE(page.btMos->isEnabled());
    page.btMos->click();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(redrawn, 1);
}

TEST_F(Page, ControlsThatFollowTheKindShown)
{
    // ApplyControls skips export buttons that are hidden, so both must be shown for the table to
    // check their enabled state.
    page.btSave2File->show();
    page.b_export->show();
    const struct {
        char kind;
        int view;
        bool sample, twoFeet;
        // In these rows the colour scale goes with views 1 and 5, the zoom with kinds 'C', 'P' and
        // 'T', and export with 'S' and 'D'. 'D' in view 5 is the one row that disables saving to a
        // file.
        bool zoom, colours, dravo, posturo, save2File, exportEnabled;
    } cases[] = {
        {'S', 1, true, true, false, true, false, false, true, true},
        {'S', 2, true, true, false, false, false, false, true, true},
        {'S', 4, false, true, false, false, false, false, true, true},
        {'D', 5, true, true, false, true, false, false, false, true},
        {'D', 1, true, false, false, true, false, false, true, true},
        {'C', 3, true, true, true, false, true, false, true, false},
        {'P', 3, true, true, true, false, false, true, true, false},
        {'T', 1, true, true, true, true, false, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(1, c.kind) + std::to_string(c.view));
        AnalysisState st;
        st.kind = c.kind;
        st.loaded = true;
        st.viewMode = c.view;
        st.sampleShown = c.sample;
        st.twoFeet = c.twoFeet;
        page.ApplyControls(ComputeAnalysisControls(st), c.kind);
        // isHidden reads the widget's own flag, so it answers correctly although the page is not
        // on screen.
        EXPECT_EQ(!page.B_Ana_Zoom->isHidden(), c.zoom);
        // Each of the three panels has its own colour scale, and all of them must follow the same
        // flag, whichever panel is in front.
        for (QWidget* scale : {static_cast<QWidget*>(page.fmAnalyse->pbColor),
                               static_cast<QWidget*>(page.fmAnaDyn->pbColor),
                               static_cast<QWidget*>(page.fmAnaDravo->pColor)})
            EXPECT_EQ(!scale->isHidden(), c.colours) << qPrintable(scale->parent()->objectName());
        EXPECT_EQ(!page.P_Ana_Dravo->isHidden(), c.dravo);
        EXPECT_TRUE(page.B_Ana_Del->isEnabled());
        EXPECT_EQ(!page.P_VisuPosturo->isHidden(), c.posturo);
        EXPECT_EQ(page.cbSensor->isEnabled(), c.view == 3);
        EXPECT_EQ(page.btSave2File->isEnabled(), c.save2File);
        EXPECT_EQ(page.b_export->isEnabled(), c.exportEnabled);
    }
    // Hidden by the settings, the export buttons are left as they are.
    page.b_export->hide();
    // Kind 'C' would disable this button if it were shown, as in the table, so finding it still
    // enabled proves that it was skipped.
    page.b_export->setEnabled(true);
    AnalysisState st;
    st.kind = 'C';
    page.ApplyControls(ComputeAnalysisControls(st), 'C');
    EXPECT_TRUE(page.b_export->isEnabled());
    EXPECT_FALSE(page.B_Ana_Del->isEnabled()) << "nothing loaded";
}

TEST_F(Page, PosturologyBoxesSetTheirDisplaySwitches)
{
    load(1, 'P');
    // Each click below is expected to turn its box off, which holds only if both start ticked.
    ASSERT_TRUE(page.cbLine->isChecked());
    ASSERT_TRUE(page.cbSensor->isChecked());
    // One box drives two switches, 17 and 21, and they must change together.
    page.cbLine->click();
    EXPECT_EQ(lastSwitch(17), 0);
    EXPECT_EQ(lastSwitch(21), 0);
    // The box is enabled by hand because a click on a disabled box would be ignored.
    page.cbSensor->setEnabled(true);
    page.cbSensor->click();
    EXPECT_EQ(lastSwitch(14), 0);
    // The centres-of-pressure view of a posturology recording takes the contour box.
    env.library.switches.clear();
    // The list was just cleared, so the 0 for switch 14 can only come from the view change sending
    // the box's state again.
    page.ViewModeClick(3);
    EXPECT_EQ(lastSwitch(14), 0);
    page.cbSensor->click();
    page.ViewModeClick(3);
    EXPECT_EQ(lastSwitch(14), 1);
}

TEST_F(Page, ToolPanelFitsTheDesignWidth)
{
    constexpr int kDesignWidth = 1132;
    page.resize(kDesignWidth, 700);
    for (QToolButton* b : {page.B_Derks, page.btSave2File, page.b_export, page.B_Ana_Scan})
        b->show(); // the brand's extra buttons too, and the scanner of a static print
    const auto end = [this] {
        // Finds the right edge of the furthest visible widget placed directly in the tool bar;
        // hidden ones do not count, nor do widgets nested in a panel.
        int right = 0;
        for (QWidget* w : page.TB_Analyse->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (w->isVisibleTo(page.TB_Analyse))
                right = std::max(right, w->geometry().right());
        return right;
    };
    // Leaves a margin of 8 pixels: with a width of 1132 nothing may end beyond 1124.
    EXPECT_LE(end(), kDesignWidth - 8);

    // A walk: its image stepping and spatio-temporal button, without the brand's extra buttons.
    for (QToolButton* b : {page.B_Derks, page.btSave2File, page.b_export, page.B_Ana_Scan})
        b->hide();
    page.P_Ana_Track->show();
    EXPECT_LE(end(), kDesignWidth - 8);
    // Qt's right() is the last pixel inside a widget, hence the 1, and 2 is the gap. A button at x
    // 100 and 30 wide has right() 129, so the panel after it starts at 132.
    EXPECT_EQ(page.P_Ana_Track->x(), page.B_Calcul->geometry().right() + 1 + 2) << "closed up";
}

namespace {
// The comparison bar's copies of the line boxes, as the window gives them to the page.
struct Bar {
    QCheckBox maxS, gaitS, maxD, gaitD, phase2, pos2, talon2;
    // The boxes are matched by position, not by name, and all have the same type: a swapped pair
    // would compile and mirror the wrong box. They are pointers into this Bar, which must outlive
    // their use.
    CompareLineBoxes boxes() { return {&maxS, &gaitS, &maxD, &gaitD, &phase2, &pos2, &talon2}; }
};
} // namespace

TEST_F(Page, LineBoxesMirrorTheComparisonBar)
{
    Bar bar;
    bar.talon2.setChecked(true);
    page.SetCompareBoxes(bar.boxes());
    // -1 is neither off nor on, so a callback that never ran cannot pass for one that reported
    // false.
    int pos = -1, talon = -1;
    page.Frame.posChanged = [&](bool on) { pos = on; };
    page.Frame.talonChanged = [&](bool on) { talon = on; };

    // A static print showing its gait line: the max line takes it off in both places, and its
    // state goes to the static copy only.
    load(1, 'S');
    // The page and the bar are both ticked by hand, so the click on the max line has something to
    // undo in each place.
    page.cbGaitLine->setChecked(true);
    bar.gaitS.setChecked(true);
    page.cbMaxLine->click();
    EXPECT_TRUE(bar.maxS.isChecked());
    EXPECT_FALSE(bar.maxD.isChecked());
    EXPECT_FALSE(page.cbGaitLine->isChecked());
    EXPECT_FALSE(bar.gaitS.isChecked());
    EXPECT_EQ(lastSwitch(9), 0);
    EXPECT_EQ(lastSwitch(12), 1);
    // From the bar back to the page.
    bar.maxS.click();
    EXPECT_FALSE(page.cbMaxLine->isChecked());
    EXPECT_EQ(lastSwitch(12), 0);
    bar.maxS.click();
    EXPECT_TRUE(page.cbMaxLine->isChecked());
    EXPECT_FALSE(bar.maxD.isChecked()) << "the dynamic copy is left alone";

    // A dynamic measurement: the gait line goes to the dynamic copy and leads the phase boxes.
    load(1, 'D');
    bar.gaitD.click();
    EXPECT_TRUE(page.cbGaitLine->isChecked());
    EXPECT_TRUE(page.cbPhase->isEnabled());
    EXPECT_TRUE(bar.phase2.isEnabled());
    EXPECT_FALSE(bar.gaitS.isChecked());
    page.cbGaitLine->click();
    EXPECT_FALSE(bar.gaitD.isChecked());
    EXPECT_FALSE(bar.phase2.isEnabled()) << "the phase needs the gait line";
    EXPECT_EQ(lastSwitch(9), 0);
    // Besides checking the way back, this enables the phase boxes again; the first two pairs below
    // click them, and a disabled box would ignore it.
    page.cbGaitLine->click();
    EXPECT_TRUE(bar.gaitD.isChecked());

    const struct {
        QCheckBox* clicked;
        QCheckBox* mirror;
        int number;
        int* stored;
    } pairs[] = {{&bar.phase2, page.cbPhase, 27, nullptr}, {page.cbPhase, &bar.phase2, 27, nullptr},
                 {&bar.pos2, page.cbPos, 23, &pos},        {page.cbPos, &bar.pos2, 23, &pos},
                 {&bar.talon2, page.cbTalon, 22, &talon},  {page.cbTalon, &bar.talon2, 22, &talon}};
    for (const auto& p : pairs) {
        SCOPED_TRACE(qPrintable(p.clicked->objectName() + p.mirror->objectName()));
        p.clicked->click();
        // Compared with the clicked box's own state and not a fixed value, because each click
        // toggles whatever the earlier steps left.
        EXPECT_EQ(p.mirror->isChecked(), p.clicked->isChecked());
        EXPECT_EQ(lastSwitch(p.number), int(p.clicked->isChecked()));
        if (p.stored)
            EXPECT_EQ(*p.stored, int(p.clicked->isChecked()));
    }
}

namespace {
// The library's measuring tool, as the page asks for it.
struct MeasuringLibrary : norv::test::FakeLibrary {
    // The arguments are kept in call order, so a test can check both what was asked and how many
    // times.
    QList<QPair<int, int>> inits;
    QList<bool> shows;
    int hides = 0;
    void MesureInit(int window, int colour) override { inits << qMakePair(window, colour); }
    void MesureShow(bool clear) override { shows << clear; }
    void MesureHide() override { ++hides; }
};
} // namespace

TEST_F(Page, MeasuringToolOverTheDrawingWhileItIsNotZoomed)
{
    MeasuringLibrary lib;
    // While this is in scope the page's library calls reach lib. lib is declared first and so
    // outlives the scope.
    const ScopedLibrary scoped(lib);
    load(1, 'S');
    QList<bool> animation;
    int started = 0;
    page.Frame.setAnimation = [&](bool on) { animation << on; };
    page.Frame.measureStarted = [&] { ++started; };
    EXPECT_FALSE(page.sbtMesure->isEnabled());

    // The button needs two things at once: measuring allowed here, and the zoom at 100. The rest
    // of the test takes away one and then the other.
    page.SetMeasuringAllowed(true);
    ASSERT_TRUE(page.sbtMesure->isEnabled());
    ASSERT_NE(page.MeasuringWindow(), 0) << "the drawing's panel is a window";
    page.sbtMesure->click();
    // Starting a measure asks for the animation to stop, once, before anything is drawn over the
    // picture.
    EXPECT_EQ(animation, QList<bool>{false});
    EXPECT_EQ(started, 1);
    ASSERT_EQ(lib.inits.size(), 1);
    EXPECT_EQ(lib.inits[0], qMakePair(page.MeasuringWindow(), 0xFFFFFF));
    EXPECT_EQ(lib.shows, QList<bool>{true}) << "the earlier measures are cleared";

    // A zoomed drawing offers no measure, and the tool goes away.
    page.fmAnalyse->tbZoom->setValue(150);
    EXPECT_FALSE(page.sbtMesure->isEnabled());
    EXPECT_EQ(lib.hides, 1);
    // Back at 100 the button is offered again without a new permission, so the zoom did not cancel
    // the one given earlier.
    page.fmAnalyse->tbZoom->setValue(100);
    EXPECT_TRUE(page.sbtMesure->isEnabled());
    page.SetMeasuringAllowed(false);
    EXPECT_FALSE(page.sbtMesure->isEnabled());
    // Withdrawing the permission hides the tool again, although it was not reopened after the
    // zoom: one call for the zoom and one for this.
    EXPECT_EQ(lib.hides, 2);
}

TEST_F(Page, DynamicPanelsShowTheirWholeResultsAboveTheFeet)
{
    load(1, 'D');
    load(2, 'D');
    m.Slots[1].Cpei1 = -3000; // the longest class names
    m.Slots[1].Cpei2 = 5000;
    TfmAnaDyn* dyn = page.fmAnaDyn;
    // Qt settles the layout of widgets once they are shown; without this the sizes compared below
    // would not be the final ones.
    page.show();
    dyn->show();
    dyn->resize(1100, 700);
    // Writes the class names before the events are processed, so the layout is computed with the
    // long texts already in place.
    dyn->ShowCPEI();
    // Delivers the pending layout requests; sizes read before this could still be those from
    // before the texts changed.
    QCoreApplication::processEvents();
    for (const DynFoot* f : {&dyn->Left, &dyn->Right}) {
        SCOPED_TRACE(qPrintable(f->panel->objectName()));
        EXPECT_GE(f->panel->height(), f->panel->sizeHint().height()) << "no row is squeezed";
        EXPECT_GE(f->panel->width(), f->panel->sizeHint().width());
        EXPECT_GE(f->cpeiName->width(), f->cpeiName->sizeHint().width()) << qPrintable(f->cpeiName->text());
        EXPECT_GT(f->drawingPanel->y(), f->panel->geometry().bottom()) << "the foot starts under its results";
    }
}
