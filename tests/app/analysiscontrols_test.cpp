// The measurement-dependent controls of the main window as a function of the current slot, the
// variant and the settings; the animation's interval.
#include "app/core/analysiscontrols.h"

#include <gtest/gtest.h>

using namespace norv::app;

namespace {

// One row of the table below: the first five fields are copied into the state, the others are
// compared with the controls of the same name. The rows are filled by position, so a new field
// must be added at the same place in each of them.
struct Case {
    char kind;
    bool loaded;
    int viewMode;
    int variant;
    bool expert;
    // expected
    bool navigation, graphTab, rapportTab, lines, linesS, anaZone, measuringTool, zoom, scan;
};

// kind x loaded x view mode x variant x expert -> what shows and acts.
const Case kCases[] = {
    // k   ld    vm var  exp   nav    graph  rapp   lines  linesS zone   tool   zoom   scan
    {'S', false, 1, 0, true, false, false, false, true, true, true, true, false, false},
    {'S', true, 1, 0, true, false, false, true, true, true, true, true, false, true},
    {'S', true, 1, 3, true, false, false, false, false, false, false, true, false, true},
    {'D', true, 1, 0, true, true, true, true, true, false, true, false, false, false},
    {'D', true, 1, 0, false, true, false, true, true, false, true, false, false, false},
    {'D', true, 5, 0, true, false, true, true, true, false, true, false, false, false},
    {'D', true, 1, 3, true, true, true, false, true, false, false, false, false, false},
    {'P', true, 1, 0, true, true, true, true, false, false, true, true, true, false},
    {'P', true, 3, 0, true, true, true, true, false, false, true, false, true, false},
    {'C', true, 6, 0, true, false, true, true, false, false, true, false, true, false},
    {'T', true, 1, 0, true, true, true, false, true, false, false, true, true, false},
    {'T', true, 1, 3, true, true, true, false, false, false, false, true, true, false},
};

// Rows that differ in one input show what that input decides. For a loaded 'D' in view mode 1,
// losing expert takes away only the graph tab, and variant 3 takes away the report tab and the
// zones. View mode 5 takes away its navigation.
TEST(AnalysisControls, ByKindViewModeVariantAndExpert)
{
    for (const Case& c : kCases) {
        AnalysisState s;
        s.kind = c.kind;
        s.loaded = c.loaded;
        s.viewMode = c.viewMode;
        s.variant = c.variant;
        s.expert = c.expert;
        // Held at true for the whole table, which is why the 'D' rows expect no measuring tool.
        // The one-foot case is checked in FootButtonsAndTwoFeet.
        s.twoFeet = true;
        const AnalysisControls r = ComputeAnalysisControls(s);
        // The expectations do not stop the loop, so each message carries the inputs of its row.
        const std::string at = std::string(1, c.kind) + " loaded " + std::to_string(c.loaded) + " view " +
                               std::to_string(c.viewMode) + " variant " + std::to_string(c.variant) + " expert " +
                               std::to_string(c.expert);
        EXPECT_EQ(r.navigation, c.navigation) << at;
        EXPECT_EQ(r.graphTab, c.graphTab) << at;
        EXPECT_EQ(r.rapportTab, c.rapportTab) << at;
        EXPECT_EQ(r.lines, c.lines) << at;
        EXPECT_EQ(r.linesS, c.linesS) << at;
        EXPECT_EQ(r.anaZone, c.anaZone) << at;
        EXPECT_EQ(r.measuringTool, c.measuringTool) << at;
        EXPECT_EQ(r.zoom, c.zoom) << at;
        EXPECT_EQ(r.scan, c.scan) << at;
        // Commands follow the loaded flag alone, whatever the kind, while the unloaded 'S' row
        // still expects its lines, zones and measuring tool.
        EXPECT_EQ(r.commands, c.loaded) << at;
        EXPECT_FALSE(r.seqTab) << at;
        EXPECT_FALSE(r.interpretationTab) << at;
    }
}

TEST(AnalysisControls, LineBoxesAndTheirPlaceByKind)
{
    // The place is computed even when the boxes are hidden: 'P' in variant 0 has no boxes but
    // still gives 230. In variant 3 the boxes show at that same height and the second place
    // becomes -20.
    const struct {
        char kind;
        int variant;
        bool boxes;
        int top, top2;
    } cases[] = {{'S', 0, true, 0, 0},  {'D', 0, true, 270, 0}, {'T', 0, true, 132, 0},
                 {'P', 0, false, 230, 0}, {'P', 3, true, 230, -20}, {'C', 0, false, 0, 0}};
    for (const auto& c : cases) {
        AnalysisState s;
        s.kind = c.kind;
        s.variant = c.variant;
        const AnalysisControls r = ComputeAnalysisControls(s);
        EXPECT_EQ(r.lineBoxes, c.boxes) << c.kind << c.variant;
        EXPECT_EQ(r.cbTop, c.top) << c.kind << c.variant;
        EXPECT_EQ(r.cb2Top, c.top2) << c.kind << c.variant;
    }
}

TEST(AnalysisControls, ComparisonModesFollowTheSlotsLoaded)
{
    AnalysisState s;
    s.kind = 'C';
    s.loaded = true;
    // A 0 stands for a slot with no measurement. With a single slot filled there is nothing to
    // compare, so mode 1 is off and the state falls back to mode 0.
    s.slotKinds = {'C', 0, 0, 0};
    AnalysisControls r = ComputeAnalysisControls(s);
    EXPECT_FALSE(r.mode1);
    EXPECT_TRUE(r.pressMode0);
    EXPECT_TRUE(r.postCompEnabled);

    // A second slot of the same kind opens the comparison modes, and the fallback to mode 0 is no
    // longer asked.
    s.slotKinds = {'C', 'C', 0, 0};
    r = ComputeAnalysisControls(s);
    EXPECT_TRUE(r.mode1);
    EXPECT_TRUE(r.mode23);
    EXPECT_FALSE(r.pressMode0);

    // Two filled slots are not enough: when their kinds differ, the comparison modes stay closed
    // and postCompEnabled goes off too.
    s.slotKinds = {'C', 'P', 0, 0};
    r = ComputeAnalysisControls(s);
    EXPECT_FALSE(r.mode1);
    EXPECT_FALSE(r.mode23);
    EXPECT_FALSE(r.postCompEnabled);

    // Two 'S' slots open mode 1 but not modes 2 and 3, so the number of filled slots does not
    // decide alone.
    s.kind = 'S';
    s.slotKinds = {'S', 'S', 0, 0};
    s.mode1Down = true;
    r = ComputeAnalysisControls(s);
    EXPECT_TRUE(r.mode1);
    EXPECT_FALSE(r.mode23);
    EXPECT_FALSE(r.pressMode0) << "mode 1 stays down";
}

TEST(AnalysisControls, FootButtonsAndTwoFeet)
{
    // The button's foot comes back only for kind 'D' with the flag false. With the flag true, or
    // for 'S', the answer is 0, no foot.
    EXPECT_EQ(PressedFoot('D', false, 1), 1);
    EXPECT_EQ(PressedFoot('D', false, 2), 2);
    EXPECT_EQ(PressedFoot('D', true, 1), 0);
    EXPECT_EQ(PressedFoot('S', false, 1), 0);

    AnalysisState s;
    s.kind = 'D';
    s.twoFeet = false;
    // A 'D' showing one foot gets the measuring tool and saving to a file. With two feet, saving
    // is refused.
    EXPECT_TRUE(ComputeAnalysisControls(s).measuringTool);
    EXPECT_TRUE(ComputeAnalysisControls(s).save2FileEnabled);
    s.twoFeet = true;
    EXPECT_FALSE(ComputeAnalysisControls(s).save2FileEnabled);
}

TEST(AnalysisControls, AnimationNeverAsksMoreThanTheScreenShows)
{
    // The interval is in milliseconds: 20 images a second give 1000 / 20 = 50, and a second
    // argument of 4 takes 20 off that. The screen sets a lower limit: 1000 / 60 is 16.7, hence 17,
    // and 1000 / 144 is 6.9, hence 7. With a screen rate of 0 the interval can go down to 1 but
    // not to 0.
    EXPECT_EQ(AnimationInterval(20, 0, 60), 50);
    EXPECT_EQ(AnimationInterval(20, 4, 60), 30);
    EXPECT_EQ(AnimationInterval(100, 0, 60), 17) << "100 Hz is shown at the screen's 60 Hz";
    EXPECT_EQ(AnimationInterval(100, 10, 0), 1);
    EXPECT_EQ(AnimationInterval(500, 0, 144), 7);
}

} // namespace
