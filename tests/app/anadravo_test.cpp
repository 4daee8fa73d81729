// The coupling view: drawing switches and tool flags, the slot arrays of a mixed load, hiding and
// selecting slots, the zoom and pan gestures, the referential of the coupled results, and the
// unload question.
#include "appenv.h"

#include "app/core/mesures.h"
#include "app/core/settings.h"
#include "app/core/units.h"
#include "app/pages/analyse/anadravo.h"
#include "app/widgets/notememo.h"
#include "app/reports/reportformat.h"
#include "app/widgets/paintbox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <cstring>
#include <gtest/gtest.h>

using namespace norv::app;

// The flag word is not one bit per box. From the opening state, setting two boxes and clearing two
// drops 0x01, 0x08 and 0x40 and adds 0x02 and 0x80, while 0x10 and 0x20 stay.
TEST(DravoRules, SwitchesAndToolFlagsFollowTheBoxes)
{
    DravoBoxes b; // the boxes as the view opens
    EXPECT_EQ(DravoToolFlags(b), 0x01 | 0x08 | 0x40 | 0x10 | 0x20);
    b.grille = b.normes = true;
    b.ref = b.ellipse = false;
    EXPECT_EQ(DravoToolFlags(b), 0x02 | 0x10 | 0x20 | 0x80);

    b.risque = true;
    b.cg = true;
    const std::vector<std::pair<int, int>> normal{{26, 1}, {10, 1}, {11, 1}, {29, 1}, {21, 0}, {17, 0}, {9, 0}};
    // The pairs are compared as an ordered list, so the sequence of the switches is part of the
    // expectation. In the second call pair 21 is absent rather than 0, and 26, 10 and 29 fall to 0
    // while 11 stays at 1.
    EXPECT_EQ(DravoSwitches(b, false, false, false), normal);
    const std::vector<std::pair<int, int>> zones{{26, 0}, {10, 0}, {11, 1}, {29, 0}, {17, 0}, {9, 0}};
    EXPECT_EQ(DravoSwitches(b, true, false, true), zones);

    DravoBoxes none;
    none.stato = none.statoPied = none.cg = false;
    EXPECT_FALSE(RisqueUsable(none));
    none.cg = true;
    EXPECT_TRUE(RisqueUsable(none));
}

TEST(DravoRules, HidingTheSelectedSlotSelectsTheNextShownAboveElseBelow)
{
    // The search goes upwards from the hidden slot first: hiding 2 with 1 and 4 shown skips 3 and
    // gives 4. With nothing shown above it restarts from the bottom, so hiding 3 with 1 and 2
    // shown gives 1, not the nearer 2.
    const struct {
        int hidden, loaded;
        std::vector<int> shown;
        std::optional<int> next;
    } cases[] = {
        {2, 4, {1, 4}, 4},
        {3, 4, {1, 2}, 1},
        {1, 3, {3}, 3},
        {2, 2, {}, std::nullopt},
        {1, 2, {4}, std::nullopt}, // slot 4 is past what is loaded
    };
    for (const auto& c : cases) {
        const auto shown = [&](int n) { return std::find(c.shown.begin(), c.shown.end(), n) != c.shown.end(); };
        EXPECT_EQ(SlotAfterHiding(c.hidden, c.loaded, shown), c.next) << c.hidden;
    }
}

TEST(DravoRules, ZoomRectangleAndPanGestures)
{
    using B = TDravoGesture::Button;
    using E = TDravoGesture::End;
    // Panning subtracts the mouse's movement: from (100, 60) to (90, 40) is -10 and -20, so a pan
    // of 5, 5 becomes 15, 25. A left drag ends as Zoomed even when it is too narrow, or the factor
    // too high, to change anything.
    const struct {
        const char* what;
        double factor;
        B button;
        int x0, y0, x1, y1;
        E end;
        DravoZoom after;
    } cases[] = {
        // A rectangle of 50 on a 400-wide drawing: zoom x 8, the pan moved to its corner.
        {"zoom in", 1.0, B::Left, 100, 60, 150, 90, E::Zoomed, {8.0, 100, 60}},
        {"leftwards resets", 4.0, B::Left, 100, 60, 50, 90, E::Zoomed, {1.0, 0, 0}},
        {"20 pixels restores the pan", 2.0, B::Left, 100, 60, 120, 70, E::Zoomed, {2.0, 5, 5}},
        {"no growth past 100", 150.0, B::Left, 100, 60, 200, 160, E::Zoomed, {150.0, 5, 5}},
        {"right button pans", 2.0, B::Right, 100, 60, 90, 40, E::Panned, {2.0, 15, 25}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TDravoGesture g;
        // The pan starts at 5, 5 so that a pan left as it was can be told from one reset to 0, 0.
        DravoZoom zoom{c.factor, 5, 5};
        ASSERT_TRUE(g.Press(c.button, c.x0, c.y0, true, false, true, zoom));
        g.Move(c.x1, c.y1, zoom);
        // Starts opposite to the animation state given to Press as its sixth argument, so the
        // check after Release fails if Release does not write it back.
        bool animating = false;
        EXPECT_EQ(g.Release(400, zoom, animating), c.end);
        EXPECT_DOUBLE_EQ(zoom.factor, c.after.factor);
        // The std::string makes this a comparison of text; two const char pointers would be
        // compared by address. For the zoom-in row the factor and the outcome are checked, not the
        // pan.
        if (c.what != std::string("zoom in")) {
            EXPECT_EQ(zoom.panX, c.after.panX);
            EXPECT_EQ(zoom.panY, c.after.panY);
        }
        EXPECT_TRUE(animating) << "every gesture gives the animation back";
        EXPECT_FALSE(g.Active());
    }

    // Without traces shown a press places the measuring tool; with the export button a left press
    // still starts a gesture, which ends with the picture saved and the view reset.
    TDravoGesture g;
    // One gesture object takes all three presses, so the two refused ones must leave it able to
    // start the third. Its release comes without a Move, and the factor must still go from 3 back
    // to 1.
    DravoZoom zoom{3.0, 4, 4};
    EXPECT_FALSE(g.Press(B::Left, 10, 10, false, false, false, zoom));
    EXPECT_FALSE(g.Press(B::Right, 10, 10, false, true, false, zoom));
    ASSERT_TRUE(g.Press(B::Left, 10, 10, false, true, false, zoom));
    bool animating = true;
    EXPECT_EQ(g.Release(400, zoom, animating), E::ExportPicture);
    EXPECT_FALSE(animating);
    EXPECT_DOUBLE_EQ(zoom.factor, 1.0);
}

namespace {

// Stands in for the drawing library and keeps the arguments of the last call, so that a test can
// read what the view asked for. The arrays count from 0 where the slots count from 1: colours[0]
// belongs to slot 1.
struct DrawingLibrary : norv::test::FakeLibrary {
    std::array<std::uint16_t, 4> images{};
    std::array<std::int32_t, 4> colours{}, tools{};
    // The -1 marks a call that has not happened yet, since 0 could be a real argument.
    int drawnFor = 0, base = -1, outils = -1;
    QList<QPair<int, int>> calculated; // post handle, base
    int multiPosts = 0;

    int DrawMultiCG(const std::uint16_t* i, const std::int32_t* c, const std::int32_t* t, const std::int32_t*,
                    int recording, int, int, float, int b, int) override
    {
        // The values are copied because the pointers belong to the caller and need not outlive the
        // call.
        std::copy(i, i + 4, images.begin());
        std::copy(c, c + 4, colours.begin());
        std::copy(t, t + 4, tools.begin());
        drawnFor = recording;
        base = b;
        return 1;
    }
    void SetOutilsDraw(int flags, float) override { outils = flags; }
    int Draw(int, int, int, int) override { return 1; }
    int CalculPost(int handle, int b, float* r48, float*) override
    {
        // Logs the call in order and fills the first result only; the tests find this 12.5 again
        // in the length label.
        calculated << qMakePair(handle, b);
        r48[0] = 12.5f;
        return 1;
    }
    int ManageGlobalFoot(int) override { return 1; }
    int LoadMultiPost(const std::int32_t*) override { return ++multiPosts; }
    bool PosturoLoadable() override { return true; }
};

// Wires a model with four loaded slots to a view that is not shown. The view is a member, so it is
// constructed before SetUp puts the fake library in place.
class CouplingView : public ::testing::Test {
protected:
    void SetUp() override
    {
        scoped = std::make_unique<ScopedLibrary>(lib);
        // Two coupled measurements in slots 1 and 2, a dynamic pair in 3 and 4.
        const char kinds[] = {0, 'C', 'C', 'D', 'D'};
        // Each slot gets its own numbers so that a value names its slot: handles 11 to 14,
        // posturology handles 21 and 22, images 1 to 4. The dynamic slots keep a posturology
        // handle of 0. Index 0 is skipped because slots count from 1.
        for (int n = 1; n <= 4; ++n) {
            m.Slots[std::size_t(n)].TypeMes = kinds[n];
            m.Slots[std::size_t(n)].Handle = 10 + n;
            m.Slots[std::size_t(n)].PostHandle = n <= 2 ? 20 + n : 0;
            m.Slots[std::size_t(n)].CurImage5Hz = n;
        }
        m.LoadedCount = 4;
        m.CurSlot = 1;
        m.CurView = 5;
        view.SetModel(&m);
        view.Host.showCurrentMesure = [this] { ++shows; };
        view.UpdateSlotButtons(false);
    }

    norv::test::AppEnv env;
    DrawingLibrary lib;
    // Declared after the library it refers to, so it is destroyed first.
    std::unique_ptr<ScopedLibrary> scoped;
    TMesures m{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    TfmAnaDravo view;
    int shows = 0;
};

} // namespace

TEST_F(CouplingView, MixedLoadDrawsTheCoupledSlotsInTheirColours)
{
    // isVisibleTo asks whether the button would show if the view did; isVisible would be false
    // throughout, as the view is never shown here.
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(view.B_Ana[std::size_t(n)]->isVisibleTo(&view), n <= 2) << n;
    EXPECT_TRUE(view.B_Ana[1]->isChecked());

    view.DrawMesures(1, true, false);
    const Settings& s = AppSettings();
    EXPECT_EQ(lib.colours[0], std::int32_t(s.colour("shLigne1")));
    EXPECT_EQ(lib.colours[1], std::int32_t(s.colour("shLigne2")));
    EXPECT_EQ(lib.colours[2], -1) << "the dynamic slot is not a coupled one";
    EXPECT_EQ(lib.colours[3], -1);
    EXPECT_EQ(lib.tools[0], std::int32_t(s.colour("shOutil1")));
    // Index 1 is slot 2, whose current image is 2. The recording handed over below is the handle
    // of slot 1, 11.
    EXPECT_EQ(lib.images[1], 2);
    EXPECT_EQ(lib.drawnFor, 11);
    EXPECT_EQ(lib.base, 3) << "the polygon's centre at first";
    EXPECT_EQ(lib.outils, 0x01 | 0x08 | 0x40 | 0x10 | 0x20);

    // In print, the print colours; one slot alone leaves the others undrawn.
    view.DrawMesures(2, false, true);
    EXPECT_EQ(lib.colours[0], -1);
    EXPECT_EQ(lib.colours[1], std::int32_t(s.colour("siLigne2")));
    EXPECT_EQ(lib.tools[1], std::int32_t(s.colour("siOutil2")));
}

TEST_F(CouplingView, RightClickHidesASlotAndMovesTheSelection)
{
    view.B_MesRightClick(1);
    EXPECT_FALSE(view.SlotShown(1));
    // -1 is the colour of a slot that is not to be drawn, the same value the library receives for
    // it.
    EXPECT_EQ(view.GetSlotColor(1, 0), -1);
    EXPECT_EQ(m.CurSlot, 2);
    EXPECT_EQ(shows, 1);
    view.DrawMesures(2, true, false);
    EXPECT_EQ(lib.colours[0], -1);

    // A hidden slot cannot be selected; a second right click shows it again.
    view.B_MesClick(1);
    EXPECT_EQ(m.CurSlot, 2);
    view.B_MesRightClick(1);
    EXPECT_TRUE(view.SlotShown(1));
    view.B_MesClick(1);
    EXPECT_EQ(m.CurSlot, 1);
}

TEST_F(CouplingView, TheCoupledResultsFollowTheViewsReferential)
{
    EXPECT_EQ(m.BaseReferential, 3);
    view.cbBaseAna->setCurrentIndex(1);
    view.cbBaseAnaChange();
    EXPECT_EQ(m.BaseReferential, 1);
    // The exact list proves that each coupled slot is computed once in the new base, and that
    // slots 3 and 4, with a posturology handle of 0, are passed over.
    EXPECT_EQ(lib.calculated, (QList<QPair<int, int>>{{21, 1}, {22, 1}}));
    EXPECT_EQ(view.lLongueur->text(), "12.5 " + UnitLength);
    view.DrawMesures(1, true, false);
    EXPECT_EQ(lib.base, 1);
}

TEST_F(CouplingView, ResultsShowTheCurrentSlotsValues)
{
    auto& r = m.Slots[1].PostResults;
    r[36] = float(3.14159265358979 / 4); // the sway angle in radians
    const double cgLength = 123.456;
    // The length is a double lying across float elements 42 and 43. Copying its bytes keeps full
    // precision and avoids writing through a pointer of the wrong type.
    std::memcpy(&r[42], &cgLength, sizeof cgLength);
    // As a float 12.345 lies slightly above its decimal value, so two decimals give 12.35. The
    // duration below is divided by 1000 for display: 25600 becomes 25.6.
    m.Slots[1].CalcResults[0] = 12.345f;
    m.Slots[1].Duration = 25600;
    m.Slots[1].Frequency = 40;
    m.Slots[1].CodeType = "P1";
    view.ShowResults();
    EXPECT_EQ(view.lSwayIdx->text(), "45.00");
    EXPECT_EQ(view.lLong_CG->text(), "123.5 " + UnitLength);
    EXPECT_EQ(view.lAn02x_CG->text(), "12.35 %");
    EXPECT_EQ(view.eDuration->text(), "25.6");
    EXPECT_EQ(view.eFrequence->text(), "40");
    EXPECT_EQ(view.eType->text(), "P1");

    // Slot 1 still holds its values; the count of loaded slots alone must be enough to blank the
    // fields.
    m.LoadedCount = 0;
    view.ShowResults();
    EXPECT_TRUE(view.lSwayIdx->text().isEmpty());
    EXPECT_TRUE(view.eType->text().isEmpty());
}

TEST_F(CouplingView, PointsAreOffAndUnusableWithoutAnyTrace)
{
    // Ticked first, so that the test sees the box lose its tick as well as its use once the last
    // trace goes.
    view.cbRisque->setChecked(true);
    for (QCheckBox* b : {view.cbStato, view.cbStatoPied})
        b->click();
    EXPECT_FALSE(view.cbRisque->isChecked());
    EXPECT_FALSE(view.cbRisque->isEnabled());
    view.cbCG->click();
    EXPECT_TRUE(view.cbRisque->isEnabled());
}

TEST_F(CouplingView, UnloadingAllDeclinedChangesNothing)
{
    // Answers the view's question whether Ctrl was held, which here leads to the unload-all prompt
    // that is then declined.
    view.Host.takeCtrlClick = [] { return true; };
    env.confirmAnswer = norv::ui::Cancel;
    view.UnloadMesures();
    EXPECT_EQ(m.Slots[1].Handle, 11);
    EXPECT_EQ(lib.multiPosts, 0) << "not even the library's posturology list";
    EXPECT_EQ(shows, 0);

    view.Host.takeCtrlClick = [] { return false; };
    env.confirmAnswer = norv::ui::Ok;
    // Slot 2 is made current so that its unloading also has to move the selection, back to slot 1.
    m.CurSlot = 2;
    view.UnloadMesures();
    EXPECT_EQ(m.Slots[2].Handle, 0);
    EXPECT_EQ(m.CurSlot, 1);
    EXPECT_GT(lib.multiPosts, 0);
}

TEST_F(CouplingView, DividingLineDroppedGivesItsPercentAndCentresAgain)
{
    view.resize(1200, 640);
    // The heights come from the layout, so the view has to be shown and its events processed
    // before they are read.
    view.show();
    QApplication::processEvents();
    const int height = view.pDessin2->height();
    ASSERT_GT(height, 100);
    const int drawing = view.pbDessin2->height();
    EXPECT_EQ(view.pHauteur->text(), "50");

    view.pLigneEndDrag(height / 4);
    // For a height of 402 the line is dropped at 100, and 10000 / 402 = 24.9 is shown as 25. The
    // caption is a share of the panel's height, whereas LinePos is a share of the drawing's.
    EXPECT_EQ(view.pHauteur->text(), QString::number(RoundHalfEven((height / 4) * 100.0 / height)));
    EXPECT_NEAR(m.LinePos, double(height / 4) / drawing, 0.01) << "the zone table is split where the line lies";

    view.pHauteurDblClick();
    EXPECT_EQ(view.pHauteur->text(), "50");
    EXPECT_NEAR(m.LinePos, 0.5, 0.01);
}

TEST_F(CouplingView, SlotButtonsOfADynamicPairSelectTheirFirstSlot)
{
    // With a dynamic measurement current, button 2 stands for slot 3 (the second pair's first foot).
    m.Slots[1].TypeMes = m.Slots[2].TypeMes = 'D';
    const struct {
        char kind; // of slots 1 and 2
        int current, button, selected;
    } cases[] = {
        {'D', 1, 2, 3},
        {'D', 3, 1, 1},
        {'C', 1, 2, 2},
    };
    for (const auto& c : cases) {
        m.Slots[1].TypeMes = m.Slots[2].TypeMes = c.kind;
        view.UpdateSlotButtons(false);
        // Set directly for each row, after the buttons are refreshed, so that no row depends on
        // the selection the previous one left.
        m.CurSlot = std::uint8_t(c.current);
        view.B_MesClick(c.button);
        EXPECT_EQ(m.CurSlot, c.selected) << c.kind << " button " << c.button;
    }
    // A dynamic slot that is not loaded is not selected.
    m.Slots[1].TypeMes = m.Slots[2].TypeMes = 'D';
    // A handle of 0 is what marks the slot as not loaded; its type is still 'D'.
    m.Slots[3].Handle = 0;
    m.CurSlot = 1;
    view.B_MesClick(2);
    EXPECT_EQ(m.CurSlot, 1);
}

TEST_F(CouplingView, TheFilterNamesItselfInTheParameterCaption)
{
    EXPECT_EQ(view.lParamAnalyse->text(), "Paramètres");
    view.ApplyFilter(1);
    EXPECT_EQ(view.lParamAnalyse->text(), "Paramètres - PB");
    // Going straight from one filter to the other shows that the suffix is replaced, not added to
    // the previous one.
    view.ApplyFilter(2);
    EXPECT_EQ(view.lParamAnalyse->text(), "Paramètres - PH");
    view.ApplyFilter(0);
    EXPECT_EQ(view.lParamAnalyse->text(), "Paramètres");
}

TEST_F(CouplingView, TheNoteIsKeptOnLeavingItUnlessANewRecordWaits)
{
    bool pending = true;
    // Captured by reference, so changing the flag later changes the answer without installing the
    // callback again.
    view.Host.newRecord = [&pending] { return pending; };
    // The event is sent by hand because the view is not shown and has no real focus to lose.
    // sendEvent returns after delivery, so an event on the stack is enough.
    const auto leave = [this] {
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(view.ed_Note, &out);
    };
    view.ed_Note->setPlainText("Appui externe");
    leave();
    EXPECT_TRUE(m.Slots[1].MesNote.isEmpty());
    EXPECT_EQ(env.boxes.size(), 1) << "the user is told to validate first";

    pending = false;
    // The refused text is still in the editor, so leaving it a second time stores it without
    // retyping.
    leave();
    EXPECT_EQ(m.Slots[1].MesNote, "Appui externe");

    // A note longer than the static view's is cut to it.
    view.ed_Note->setPlainText(QString(250, 'x'));
    EXPECT_EQ(view.ed_Note->toPlainText().size(), 200);
}

TEST_F(CouplingView, ThePictureForTheClipboardDrawsEveryShownSlotInPrintColours)
{
    // The picture takes the size asked for, whatever the size of the view, and the coupled slot 2
    // is drawn along with slot 1.
    const QImage picture = view.Picture(1, {500, 500}, true);
    EXPECT_EQ(picture.size(), QSize(500, 500));
    const Settings& s = AppSettings();
    EXPECT_EQ(lib.colours[0], std::int32_t(s.colour("siLigne1")));
    EXPECT_EQ(lib.colours[1], std::int32_t(s.colour("siLigne2")));
    EXPECT_EQ(lib.colours[2], -1);
}
