// The walk views' rules: the spatio-temporal rows from the walk's parameter cells, which steps the
// butterfly shows at each image, its image buttons and the place of its drawing.
#include "appenv.h"

#include "app/core/mesures.h"
#include "app/tools/walk/butterfly.h"
#include "app/tools/walk/spaciotemp.h"
#include "app/widgets/paintbox.h"
#include "app/widgets/stringgrid.h"

#include <QLabel>
#include <QLocale>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace norv::app;

// The 18 cells are nine rows of a left and a right value, so cell i belongs to row i / 2 and side
// i % 2. Cell 15 is the right side of row 7 and holds 115.
TEST(SpacioTemp, ParameterCellsBecomeRowTexts)
{
    std::vector<std::int32_t> cells(18);
    for (std::size_t i = 0; i < 16; ++i)
        cells[i] = std::int32_t(100 + i);
    // Zero and negative values both become empty texts: cell 3 is row 1 right, and cell 4 is row 2
    // left.
    cells[3] = 0;     // cycle, right
    cells[4] = -12;   // single support, left
    // The last row is in hundredths, so 1234 reads 12.34 with the decimal sign of the current
    // locale.
    cells[16] = 1234; // angle, left: hundredths
    cells[17] = -5;
    const auto t = WalkParameterTexts(cells);
    ASSERT_TRUE(t);
    EXPECT_EQ((*t)[0][0], "100");
    EXPECT_EQ((*t)[0][1], "101");
    EXPECT_EQ((*t)[1][1], "");
    EXPECT_EQ((*t)[2][0], "");
    EXPECT_EQ((*t)[7][1], "115");
    EXPECT_EQ((*t)[8][0], QString("12.34").replace('.', QLocale().decimalPoint()));
    EXPECT_EQ((*t)[8][1], "");
    // With 17 cells the list is incomplete, and no texts are returned at all rather than a partial
    // table.
    cells.pop_back();
    EXPECT_FALSE(WalkParameterTexts(cells));
}

namespace {

// Stands in for the library with answers set by the test. The return code is separate from the
// cells, so a call can succeed and still deliver a list that is too short.
struct WalkLibrary : norv::test::FakeLibrary {
    std::vector<std::int32_t> cells;
    int result = 1;
    int ResultLUCells(int, int code, int, std::vector<std::int32_t>& out) override
    {
        // Cells are handed out for code -3 alone; any other code gets an empty list.
        out = code == -3 ? cells : std::vector<std::int32_t>{};
        return result;
    }
    // Becomes the image count of a dynamic recording in the butterfly, which makes the global
    // image number 13.
    int LoadDataButterfly() override { return 12; }
    void InitDraw(int, int, int, int, int) override {}
    int Draw(int, int image, int, int) override
    {
        drawn.push_back(image);
        return 1;
    }
    std::vector<int> drawn;
};

class WalkWindows : public ::testing::Test {
protected:
    // Fills just what marks a slot as a loaded walk. The other slot fields stay empty, which shows
    // in the captions.
    void walk(int slot)
    {
        const auto s = std::size_t(slot);
        m.Slots[s].Handle = 30 + slot;
        m.Slots[s].TypeMes = 'T';
        m.Slots[s].PatName = "MARTIN";
    }
    norv::test::AppEnv env;
    WalkLibrary library;
    // Refers to the member above, so the library must be declared first; members are destroyed in
    // reverse order.
    ScopedLibrary scoped{library};
    TMesures m{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
};

} // namespace

TEST_F(WalkWindows, ComparisonShowsEveryLoadedWalkAndAShortListLeavesCaptionsAlone)
{
    walk(1);
    walk(3);
    library.cells.assign(18, 250);
    TfmSpacioTemp t(m);
    EXPECT_EQ(t.ShowModal(-1), 0);
    // Slots 1 and 3: two panels wide and two high.
    EXPECT_EQ(t.size(), QSize(404 * 2 + 48, 321 * 2 + 48));
    // The empty fields still leave their separators in the caption.
    EXPECT_EQ(t.Label[3]->text(), "3 : MARTIN -  - ");
    // Grid row 0 is the heading and row 7 is left blank, so value rows 0 to 5 are at 1 to 6 and
    // rows 6 to 8 at 8 to 10. The same 250 therefore reads "250" in row 6 and "2.50" in row 10,
    // the angle.
    EXPECT_EQ(t.sg[1]->Cell(2, 6), "250");
    EXPECT_EQ(t.sg[1]->Cell(1, 7), "");
    EXPECT_EQ(t.sg[1]->Cell(1, 10), QString("2.50").replace('.', QLocale().decimalPoint()));
    EXPECT_EQ(t.sg[3]->Cell(1, 1), "250");
    // Slot 2 has no walk: its values are blank but its row captions are there.
    EXPECT_EQ(t.sg[2]->Cell(1, 1), "");
    EXPECT_EQ(t.sg[2]->Cell(0, 1), " Durée du Pas (ms)");

    library.cells.resize(17);
    TfmSpacioTemp shortList(m);
    shortList.ShowModal(0);
    EXPECT_EQ(shortList.sg[1]->Cell(1, 1), "");
    EXPECT_EQ(shortList.sg[1]->Cell(0, 10), " Angle (°)");
    EXPECT_EQ(shortList.sg[1]->Cell(2, 0), "Droit");
}

TEST_F(WalkWindows, TheTablesValuesReadInBlackThoughItsGridsTakeNoInput)
{
    walk(1);
    library.cells.assign(18, 888);
    TfmSpacioTemp t(m);
    t.ShowModal(-1);
    TStringGrid& g = *t.sg[1];
    // If the grid were enabled, the colour check below would prove nothing.
    ASSERT_FALSE(g.isEnabled());
    ASSERT_EQ(g.Cell(1, 1), "888");
    const QImage shot = g.grab(g.visualRect(g.model()->index(1, 1))).toImage();
    // Starts from white, 765 as the sum of the three channels, and keeps the lowest sum in the
    // cell's picture. Black text gives about 0, while a middle grey of 128 gives 384 and fails the
    // limit of 200.
    int darkest = 255 * 3;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            darkest = std::min(darkest, c.red() + c.green() + c.blue());
        }
    EXPECT_LT(darkest, 200) << "the value is drawn in black, not in the greyed text of a disabled grid";
}

// A state holds the left step, the right step and whether each foot shows. An end is the first
// image after the step, so step 0 with end 10 covers 0 to 9. At image 8 steps 0 and 1 overlap: {0,
// 1} when the left foot starts, {1, 0} when the right does. With one foot down, both numbers name
// the same step.
TEST(Butterfly, StepsOnTheGroundAtEachImage)
{
    using S = TStepState;
    // Steps 0: images 0..9, 1: 7..15, 2: 12..21.
    const std::vector<std::int32_t> starts = {0, 7, 12, 18}, ends = {10, 16, 22, 28};
    struct Case {
        const char* name;
        int firstFoot, steps, image;
        S expected;
    };
    const Case cases[] = {
        {"first step alone", 1, 4, 3, {0, 0, true, false}},
        {"first double support", 1, 4, 8, {0, 1, true, true}},
        {"second step alone", 1, 4, 10, {1, 1, false, true}},
        {"second double support", 1, 4, 13, {2, 1, true, true}},
        {"third step", 1, 4, 20, {2, 2, true, false}},
        {"right foot first, alone", 2, 4, 3, {0, 0, false, true}},
        {"right foot first, double support", 2, 4, 8, {1, 0, true, true}},
        {"right foot first, second double support", 2, 4, 13, {1, 2, true, true}},
        {"two steps, after the first ends", 1, 2, 14, {1, 1, false, true}},
        {"two steps, to the end", 1, 2, 25, {1, 1, false, true}},
        {"one step", 2, 1, 12, {0, 0, false, true}},
    };
    for (const Case& c : cases) {
        // The step count limits the lists: with 2 steps, image 14 ignores the third start at 12.
        // The last step also stays up after its end, so image 25 still shows step 1, though that
        // ended at 16.
        const std::vector<S> states = StepStates(starts, ends, c.firstFoot, c.steps, 30);
        ASSERT_EQ(states.size(), 30u);
        EXPECT_EQ(states[std::size_t(c.image)], c.expected) << c.name;
    }
    // A walk of two steps has no third start: the lists are filled up with zeros.
    const std::vector<S> two = StepStates({0, 7}, {10, 16}, 1, 2, 20);
    // Step 0 ends at image 10, and from there step 1 is alone up to the last image.
    for (int i = 10; i < 20; ++i)
        EXPECT_EQ(two[std::size_t(i)], (S{1, 1, false, true})) << i;
}

// A walk is drawn in a square, a dynamic view twice as wide as high, both centred when the height
// is the limit. The square has side min(968, 502) = 502 and starts at (1000 - 502) / 2 = 249. At
// 1600 wide the dynamic view is limited to 2 * 502 = 1004 and starts at 298.
TEST(Butterfly, DrawingPlaceForEachKind)
{
    // A client area of 1000 x 600 under a 66-pixel title panel: h = 502, w = 968.
    EXPECT_EQ(ButterflyRect(true, 1000, 600, 66, {16, 82}), QRect(249, 82, 502, 502));
    EXPECT_EQ(ButterflyRect(false, 1000, 600, 66, {16, 82}), QRect(16, 82, 968, 484));
    // A narrow walk keeps its place as a square; a wide dynamic view centres at twice its height.
    EXPECT_EQ(ButterflyRect(true, 400, 800, 66, {16, 82}), QRect(16, 82, 368, 368));
    EXPECT_EQ(ButterflyRect(false, 1600, 600, 66, {16, 82}), QRect(298, 82, 1004, 502));
}

// Next goes from 12 to 1 and skips the global image, and from 13 it also goes to 1. Previous stops
// at 1 instead of wrapping. The global image is reached again through its own button.
TEST_F(WalkWindows, ImageButtonsWrapAndTheGlobalImageFollowsTheLast)
{
    m.Slots[1].Handle = 9;
    m.Slots[1].TypeMes = 'D';
    TfmButterfly b(m, true);
    EXPECT_EQ(b.ImageCount, 12);
    EXPECT_FALSE(b.B_Ana_Last_Img->isHidden());
    EXPECT_EQ(b.CurrentImage, 13); // the global image on the analysis page
    b.B_Ana_Img_SuivClick();
    EXPECT_EQ(b.CurrentImage, 1);
    b.B_Ana_Img_PrecClick();
    EXPECT_EQ(b.CurrentImage, 1);
    b.CurrentImage = 12;
    b.B_Ana_Img_SuivClick();
    EXPECT_EQ(b.CurrentImage, 1);
    b.B_Ana_Last_ImgClick();
    EXPECT_EQ(b.CurrentImage, 13);
    b.B_Ana_Prem_ImgClick();
    EXPECT_EQ(b.CurrentImage, 1);
    // setChecked does not emit clicked, so the handler is called by hand, once for each state.
    b.B_Ana_Anime->setChecked(true);
    b.B_Ana_AnimeClick();
    EXPECT_TRUE(b.timerAnime->isActive());
    EXPECT_EQ(b.B_Ana_Anime->toolTip(), "Pause");
    b.B_Ana_Anime->setChecked(false);
    b.B_Ana_AnimeClick();
    EXPECT_FALSE(b.timerAnime->isActive());
    EXPECT_EQ(b.B_Ana_Anime->toolTip(), "Animer");

    // The same recording opened with false has no global image, so the window starts on image 1
    // instead of 13.
    TfmButterfly elsewhere(m, false);
    EXPECT_TRUE(elsewhere.B_Ana_Last_Img->isHidden());
    EXPECT_EQ(elsewhere.CurrentImage, 1);
}
