// The rules of the twelve-zone analysis and of the fore/rear loads: which lines follow which edit,
// the borders that would divide by zero, the grid at an image and at the maximum image, the force
// shares and the division row.
#include "app/core/seqrules.h"

#include <gtest/gtest.h>

using namespace norv::app;

namespace {

// Library axis lines of a left foot on a 48-row plate: two slanted borders, three rows.
bool leftFoot(int code, QPoint& p1, QPoint& p2)
{
    switch (code) {
    case 2: p1 = {30, 44}; p2 = {24, 4}; return true;  // outer border
    case 6: p1 = {12, 44}; p2 = {18, 4}; return true;  // inner border
    case 12: p1 = {5, 44}; p2 = {43, 44}; return true; // heel row
    case 13: p1 = {5, 20}; p2 = {43, 20}; return true;
    case 14: p1 = {5, 6}; p2 = {43, 6}; return true;
    default: return false;
    }
}

TAxes computed(int footSide = 1)
{
    TAxes a = InitialAxes();
    ComputeAxes(a, 0, footSide, 10, leftFoot);
    return a;
}

std::array<int, 4> ends(const TAxis& l) { return {l.X1, l.Y1, l.X2, l.Y2}; }

} // namespace

TEST(SequenceAxes, AFullComputationTakesTheLibraryLinesAndDerivesTheOthers)
{
    const TAxes a = computed();
    EXPECT_EQ(ends(a[1]), (std::array{30, 44, 24, 4})) << "left foot: line 1 is axis code 2";
    EXPECT_EQ(ends(a[2]), (std::array{12, 44, 18, 4}));
    // Lines 6 and 7 split rows 20..44 in thirds, across line 3.
    EXPECT_EQ(ends(a[6]), (std::array{5, 28, 43, 28}));
    EXPECT_EQ(ends(a[7]), (std::array{5, 36, 43, 36}));
    // Lines 8 and 9 start at the thirds between the borders' first ends and meet where they cross.
    const QPoint cross = Crossing(a);
    EXPECT_EQ(ends(a[8]), (std::array{24, 44, cross.x(), cross.y()}));
    EXPECT_EQ(ends(a[9]), (std::array{18, 44, cross.x(), cross.y()}));
    // The right foot swaps the border codes.
    const TAxes r = computed(2);
    EXPECT_EQ(ends(r[1]), ends(a[2]));
    EXPECT_EQ(ends(r[2]), ends(a[1]));
    // A code the library refuses leaves its line as it was.
    TAxes kept = InitialAxes();
    ComputeAxes(kept, 0, 1, 10, [](int code, QPoint& p1, QPoint& p2) { return code != 14 && leftFoot(code, p1, p2); });
    EXPECT_EQ(ends(kept[5]), (std::array{10, 10, 20, 20}));
}

TEST(SequenceAxes, EachEditRecomputesOnlyTheLinesThatHangOnIt)
{
    const struct {
        const char* what;
        int line;  // the line taken
        int end;   // 1, 2: that end's handle; 0 the whole movable line
        QPoint to; // pixels, scale 10
        TAxisEditor::Effect effect;
        bool rows, slants; // lines 6-7, lines 8-9 change
    } cases[] = {
        {"first end of line 1", 1, 1, {345, 435}, TAxisEditor::RefreshEnds, false, true},
        {"second end of line 2", 2, 2, {205, 65}, TAxisEditor::RefreshEnds, false, true},
        {"movable line 4", 4, 0, {200, 165}, TAxisEditor::RefreshRows, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TAxisEditor e;
        e.ScaleX = e.ScaleY = 10;
        e.Axes = computed();
        const TAxes before = e.Axes;
        TAxis& l = e.Axes[std::size_t(c.line)];
        if (c.end != 0) {
            const QRect handle = c.end == 1 ? HandleRect(l.X1, l.Y1, 10, 10) : HandleRect(l.X2, l.Y2, 10, 10);
            e.MouseDown(handle.center());
            EXPECT_EQ(e.SelectedAxis, c.line);
        } else {
            // A click selects the movable line; the next press inside its band takes it.
            const QPoint on = l.HitBand.center();
            e.MouseDown(on);
            e.MouseUp(on);
            e.Click();
            ASSERT_TRUE(l.Selected);
            e.MouseMove(on);
            e.MouseDown(on);
        }
        EXPECT_EQ(e.MouseMove(c.to), TAxisEditor::Repaint);
        const TAxisEditor::Effect effect = e.MouseUp(c.to);
        EXPECT_EQ(effect, c.effect);
        EXPECT_EQ(e.SelectedAxis, 0);
        ComputeAxes(e.Axes, effect == TAxisEditor::RefreshEnds ? 1 : 2, 1, 10, leftFoot);
        for (int k = 1; k <= 5; ++k)
            if (k != c.line) {
                EXPECT_EQ(ends(e.Axes[std::size_t(k)]), ends(before[std::size_t(k)])) << "line " << k;
            }
        for (int k : {6, 7})
            EXPECT_EQ(ends(e.Axes[std::size_t(k)]) != ends(before[std::size_t(k)]), c.rows) << "line " << k;
        for (int k : {8, 9})
            EXPECT_EQ(ends(e.Axes[std::size_t(k)]) != ends(before[std::size_t(k)]), c.slants) << "line " << k;
    }
}

TEST(SequenceAxes, VerticalAndParallelBordersDoNotDivideByZero)
{
    // A vertical line divides by 0.001.
    const TLineEq v = LineThrough({10, 4}, {10, 44});
    EXPECT_FLOAT_EQ(v.Slope, 40 / 0.001f);
    EXPECT_FLOAT_EQ(v.Intercept, 4 - 10 * (40 / 0.001f));
    // Parallel borders cross at column 1, on line 2.
    TAxes a = InitialAxes();
    a[1].X1 = 30, a[1].Y1 = 44, a[1].X2 = 24, a[1].Y2 = 4;
    a[2].X1 = 12, a[2].Y1 = 44, a[2].X2 = 6, a[2].Y2 = 4;
    const TLineEq l2 = LineThrough({12, 44}, {6, 4});
    EXPECT_EQ(Crossing(a), QPoint(1, int(std::trunc(1 * double(l2.Slope) + l2.Intercept))));
    // Two vertical borders are parallel too.
    a[1].X2 = a[1].X1;
    a[2].X2 = a[2].X1;
    EXPECT_EQ(Crossing(a).x(), 1);
}

TEST(SequenceAxes, HandlesBandsAndTheStraighteningAngle)
{
    // Handle square: 12 pixels around the cell's scaled corner less half a cell.
    EXPECT_EQ(HandleRect(10, 20, 10, 10), QRect(QPoint(89, 189), QPoint(100, 200)));
    // Band of a line at row 20 from column 5 to 43: rows 19 to 21 scaled, shrunk by 6.
    EXPECT_EQ(BandOf(5, 19, 43, 21, 10), QRect(QPoint(56, 196), QPoint(423, 203)));
    // The pointer over a handle shows the hand.
    TAxisEditor e;
    e.ScaleX = e.ScaleY = 10;
    e.Axes = computed();
    bool hand = false;
    e.MouseMove(HandleRect(e.Axes[1].X1, e.Axes[1].Y1, 10, 10).center(), &hand);
    EXPECT_TRUE(hand);
    e.MouseMove({2, 2}, &hand);
    EXPECT_FALSE(hand);
    // Line 8 leaning right of vertical gives a positive angle, leaning left a negative one.
    TAxes a = InitialAxes();
    a[8].X1 = 24, a[8].Y1 = 44, a[8].X2 = 20, a[8].Y2 = 4;
    const double right = AxisAngle(a);
    EXPECT_GT(right, 0);
    a[8].X2 = 28;
    EXPECT_LT(AxisAngle(a), 0);
}

TEST(SequenceGrid, ValuesAtAnImageAtTheMaximumImageAndWithoutAllZones)
{
    TZoneSet zones;
    TMaxValues maxima{};
    for (int z = 1; z <= 12; ++z) {
        zones[std::size_t(z)].Present = true;
        for (int k = 0; k < 4; ++k)
            zones[std::size_t(z)].Curves[std::size_t(k)] = {0, double(z * 10 + k), 2.6};
        for (int c = 1; c <= 4; ++c)
            maxima[std::size_t(c)][std::size_t(z)] = z * 100 + c;
    }
    std::array<bool, 13> visible{};
    visible.fill(true);
    TGridCells cells;
    FillResultCells(cells, zones, maxima, visible, 2);
    EXPECT_EQ(cells[5][1], "50");
    EXPECT_EQ(cells[5][4], "53");
    FillResultCells(cells, zones, maxima, visible, 1);
    EXPECT_EQ(cells[5][2], "") << "a value of 0 leaves the cell empty";
    FillResultCells(cells, zones, maxima, visible, 3);
    EXPECT_EQ(cells[5][2], "3") << "rounded";

    // A hidden zone's row stays as it was at an image; the maximum image shows every zone.
    visible[7] = false;
    FillResultCells(cells, zones, maxima, visible, 2);
    EXPECT_EQ(cells[7][1], "3");
    FillResultCells(cells, zones, maxima, visible, 4);
    EXPECT_EQ(cells[7][1], "701");
    EXPECT_EQ(cells[12][4], "1204");

    // Without all twelve zones the grid empties.
    zones[3].Present = false;
    FillResultCells(cells, zones, maxima, visible, 4);
    for (int r = 1; r <= 12; ++r)
        for (int c = 1; c <= 4; ++c)
            EXPECT_TRUE(cells[std::size_t(r)][std::size_t(c)].isEmpty());
}

TEST(SequenceForces, SharesOfTheReferenceByUnitAndTheDivisionRow)
{
    // kPa: 10 cm2 x 20 kPa / 10 = 20 N; g/cm2 (and N/cm2) go through 0.09807.
    EXPECT_DOUBLE_EQ(ForceNewtons(10, 20, 1), 20);
    EXPECT_DOUBLE_EQ(ForceNewtons(10, 20, 0), 10 * 20 * 0.09807 / 10);
    EXPECT_DOUBLE_EQ(ForcePercent(10, 20, 1, 40), 50);
    EXPECT_NEAR(ForcePercent(10, 200, 2, 19.614), 100, 1e-9);
    EXPECT_EQ(ForcePercent(0, 20, 1, 40), 0) << "no surface, no force";
    EXPECT_EQ(ForcePercent(-1, 20, 1, 40), 0);
    EXPECT_DOUBLE_EQ(ForcePercent(10, 20, 1, 0), 2000) << "a reference of 0 counts as 1";
    // Mid-height of the box: half the recording's rows; a drag stays on the print.
    EXPECT_EQ(SplitRow(200, 48, 400), 24);
    EXPECT_EQ(SplitRow(200, 40, 400), 20);
    EXPECT_EQ(SplitRow(5, 48, 400), 1) << "0.6 rounds up";
    EXPECT_EQ(ClampSplit(-30, 400), 0);
    EXPECT_EQ(ClampSplit(450, 400), 400);
}
