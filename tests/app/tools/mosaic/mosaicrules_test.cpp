// The step mosaic's rules: the grid and its paging, the gait events clicked, the automatic choice
// of kept images, the ranges dragged and what the intermediate sequence asks of the library.
#include "app/tools/mosaic/mosaicrules.h"

#include <gtest/gtest.h>

using namespace norv::app;

// The column count is the smallest whose square holds the page: 49 images fit 7 x 7, but 50 need 8
// x 8. Above 100 images the page is cut at 100, and an empty foot still gets one column, so the
// cell width never divides by zero.
TEST(MosaicRules, TheFirstPageShowsAtMostAHundredImagesInTheSmallestSquare)
{
    const struct {
        int images, last, columns;
    } cases[] = {{100, 100, 10}, {250, 100, 10}, {50, 50, 8}, {49, 49, 7}, {2, 2, 2}, {1, 1, 1}, {0, 0, 1}};
    for (const auto& c : cases) {
        const TMosaicPage p = OpenMosaicPage(c.images);
        EXPECT_EQ(p.first, 1) << c.images;
        EXPECT_EQ(p.last, c.last) << c.images;
        EXPECT_EQ(p.columns, c.columns) << c.images;
    }
}

TEST(MosaicRules, ZoomStopsAtTwoByTwoAndAtTheGridThatHoldsEveryImage)
{
    TMosaicPage p = OpenMosaicPage(50); // 8 x 8
    EXPECT_FALSE(p.zoomOut);
    EXPECT_EQ(MosaicZoomOut(p, 50), p);
    // Six steps lead from 8 columns to 2. The four extra ones show that zooming in further leaves
    // the page as it is.
    for (int i = 0; i < 10; ++i)
        p = MosaicZoomIn(p, 50);
    EXPECT_EQ(p.columns, 2);
    EXPECT_EQ(p.last, 4);
    EXPECT_FALSE(p.zoomIn);
    EXPECT_TRUE(p.zoomOut);
    // Zooming out at the end of the foot keeps the last image on the page.
    p.first = 47;
    p.last = 50;
    // The 3 x 3 page holds nine images. Starting at 47 it would run to 55, so it is anchored on
    // image 50 instead and begins at 50 - 9 + 1 = 42.
    p = MosaicZoomOut(p, 50);
    EXPECT_EQ(p.columns, 3);
    EXPECT_EQ(p.last, 50);
    EXPECT_EQ(p.first, 42);
}

TEST(MosaicRules, PagingKeepsOneImageInCommonAndStaysWithinTheFoot)
{
    TMosaicPage p = MosaicZoomIn(OpenMosaicPage(50), 50); // 7 x 7, images 1 to 49
    ASSERT_EQ(p.last, 49);
    // The next page would start at 49 and run past the foot. It is pulled back to end at 50 and
    // stays full, so it begins at 50 - 49 + 1 = 2.
    p = MosaicNextPage(p, 50);
    EXPECT_EQ(p.last, 50);
    EXPECT_EQ(p.first, 2);
    EXPECT_EQ(MosaicNextPage(p, 50), p) << "no page after the last image";
    // Going back from 2 would end the page at image 2. It is pushed forward to start at 1 and
    // stays full, up to 49.
    p = MosaicPrevPage(p, 50);
    EXPECT_EQ(p.first, 1);
    EXPECT_EQ(p.last, 49);

    TMosaicPage q{1, 4, 2, false, true};
    // Away from the ends no clamping is needed: a 2 x 2 page starting at 4 ends at 4 + 4 - 1 = 7.
    q = MosaicNextPage(q, 20);
    EXPECT_EQ(q.first, 4) << "the new page starts with the old last image";
    EXPECT_EQ(q.last, 7);
    q = MosaicPrevPage(q, 20);
    EXPECT_EQ(q.first, 1);
    EXPECT_EQ(q.last, 4) << "and going back ends with the old first image";
}

TEST(MosaicRules, TheImageUnderAPointFollowsTheCellsRowByRow)
{
    // Nine images, 11 to 19, in three columns. Point (50, 150) lies in row 1, column 0, so its
    // image is 11 + 3 = 14.
    const TMosaicPage p{11, 19, 3};
    EXPECT_EQ(MosaicImageAt(0, 0, 100, 100, p), 11);
    EXPECT_EQ(MosaicImageAt(250, 0, 100, 100, p), 13);
    EXPECT_EQ(MosaicImageAt(50, 150, 100, 100, p), 14);
    // With cells one pixel wide, point (5, 5) is column 5, row 5, which gives 31. That is past the
    // page's last image, 19: the result is not clamped, and a caller has to compare it with the
    // page itself.
    EXPECT_EQ(MosaicImageAt(5, 5, 0, 0, p), 11 + 5 + 15) << "a cell size of 0 counts as 1";
    // The inverse of the lookup above: image 13 is two cells after 11, and image 14 wraps to the
    // next row.
    EXPECT_EQ(MosaicCell(13, p), std::make_pair(2, 0));
    EXPECT_EQ(MosaicCell(14, p), std::make_pair(0, 1));
}

TEST(MosaicRules, PhaseClicksSetTheEventsInOrderWhateverTheOrderClicked)
{
    const struct {
        int first, second;
        std::array<int, 4> events;
    } cases[] = {{20, 60, {1, 20, 60, 80}}, {60, 20, {1, 20, 60, 80}}};
    for (const auto& c : cases) {
        std::array<int, 4> e{-1, -1, -1, -1};
        // The first accepted click also fills T1 with image 1, while T3 and T4 stay at -1. The
        // second one sorts the two clicked images and sets T4 to the image count, so 60 then 20
        // ends the same as 20 then 60.
        ASSERT_TRUE(MosaicPhaseClick(e, c.first, 80));
        EXPECT_EQ(e, (std::array<int, 4>{1, c.first, -1, -1}));
        ASSERT_TRUE(MosaicPhaseClick(e, c.second, 80));
        EXPECT_EQ(e, c.events);
        // Set: further clicks change nothing until the events are cleared.
        EXPECT_FALSE(MosaicPhaseClick(e, 40, 80));
        EXPECT_EQ(e, c.events);
    }
    std::array<int, 4> e{-1, -1, -1, -1};
    // A refused click returns false and writes nothing, not even T1.
    EXPECT_FALSE(MosaicPhaseClick(e, 1, 80)) << "the first image is T1 itself";
    EXPECT_EQ(e, (std::array<int, 4>{-1, -1, -1, -1}));
}

TEST(MosaicRules, TheAutomaticChoiceSpreadsNineImagesWithoutImageZeroOrRepeats)
{
    // With 80 images the choice falls on multiples of ten, with 1 in the place of 0. With nine
    // images or fewer every image is kept once.
    EXPECT_EQ(AutomaticKeptImages(80), (std::vector<int>{1, 10, 20, 30, 40, 50, 60, 70, 80}));
    EXPECT_EQ(AutomaticKeptImages(5), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(AutomaticKeptImages(9), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(AutomaticKeptImages(2), (std::vector<int>{1, 2}));
    // Checks each length up to 120 for uneven divisions: the list must have min(n, 9) entries,
    // start at 1, end at n and rise strictly, which rules out repeats.
    for (int n = 1; n <= 120; ++n) {
        const std::vector<int> kept = AutomaticKeptImages(n);
        ASSERT_EQ(kept.size(), std::size_t(std::min(n, 9))) << n;
        EXPECT_EQ(kept.front(), 1) << n;
        EXPECT_EQ(kept.back(), n) << n;
        for (std::size_t i = 1; i < kept.size(); ++i)
            EXPECT_LT(kept[i - 1], kept[i]) << n;
    }
}

TEST(MosaicRules, ACtrlDragEndingLeftOfItsStartIsAOneImageRange)
{
    // A range starts with its first image set and its end at -1. When the pointer goes below the
    // start, the start follows it, so 30 dragged to 20 gives 20-20 and not 20-30.
    TMosaicRange moved{30, -1};
    MosaicRangeMove(moved, 25);
    MosaicRangeMove(moved, 20);
    MosaicRangeRelease(moved, 20);
    EXPECT_EQ(moved, (TMosaicRange{20, 20}));
    // Released left of the start without a move in between.
    TMosaicRange jumped{30, -1};
    MosaicRangeRelease(jumped, 12);
    EXPECT_EQ(jumped, (TMosaicRange{12, 12}));
    TMosaicRange plain{10, -1};
    MosaicRangeMove(plain, 14);
    MosaicRangeRelease(plain, 18);
    EXPECT_EQ(plain, (TMosaicRange{10, 18}));
    // An unset range is printed as it stands: -1, a dash, and -1 again.
    EXPECT_EQ(MosaicRangeText(TMosaicRange{}), "-1--1");
    EXPECT_EQ(MosaicRangeText(plain), "10-18");
}

TEST(MosaicRules, TheIntermediateSequenceTakesTheOtherFootsRangeAndClampsItsEnds)
{
    // Images count from 1 in the ranges but from 0 in start and end, so 5-20 becomes 4-19. The
    // right foot has no range and takes the left one's. The low and high values keep the numbering
    // from 1.
    const TIntermediateSeq leftOnly = IntermediateSequence({5, 20}, {}, 50);
    ASSERT_TRUE(leftOnly.valid);
    EXPECT_EQ(std::tie(leftOnly.start1, leftOnly.end1, leftOnly.start2, leftOnly.end2), std::make_tuple(4, 19, 4, 19));
    EXPECT_EQ(std::tie(leftOnly.low, leftOnly.high), std::make_tuple(5, 20));
    const TIntermediateSeq rightOnly = IntermediateSequence({}, {8, 9}, 50);
    EXPECT_EQ(std::tie(rightOnly.start1, rightOnly.end1), std::make_tuple(7, 8));
    // With a range on each foot, low is the smaller start, min(3, 6) = 3, and high the larger end,
    // max(10, 30) = 30.
    const TIntermediateSeq both = IntermediateSequence({3, 10}, {6, 30}, 50);
    EXPECT_EQ(std::tie(both.low, both.high), std::make_tuple(3, 30));
    // Ends dragged over the empty cells past the last image never reach the library.
    const TIntermediateSeq outside = IntermediateSequence({40, 64}, {0, 70}, 50);
    ASSERT_TRUE(outside.valid);
    // Clamping to 1-50 comes before the shift to 0: 64 and 70 become 50 and then 49, and the start
    // 0 becomes 1 and then 0.
    EXPECT_EQ(std::tie(outside.start1, outside.end1, outside.start2, outside.end2), std::make_tuple(39, 49, 0, 49));
    EXPECT_FALSE(IntermediateSequence({}, {}, 50).valid);
}

TEST(MosaicRules, EventTextsGiveMillisecondsAndPercentsOfTheFootsImages)
{
    // At 10 ms an image, event 25 is at 25 x 10 = 250 ms and 25 / 80 = 31.25 %. A phase is the gap
    // between two events: (25 - 1) x 10 = 240 ms for the first, (80 - 60) x 10 = 200 ms for the
    // third.
    const TPhaseTexts t = MosaicPhaseTexts({1, 25, 60, 80}, 80, 10.0);
    EXPECT_EQ(t.time[0], "10");
    EXPECT_EQ(t.time[1], "250");
    EXPECT_EQ(t.time[3], "800");
    // The expected text goes through QLocale as well, so the decimal separator matches on a
    // machine with another locale.
    EXPECT_EQ(t.percent[3], QLocale().toString(100.0, 'f', 1));
    EXPECT_EQ(t.percent[1], QLocale().toString(31.25, 'f', 1));
    EXPECT_EQ(t.phase[0], "240");
    EXPECT_EQ(t.phase[2], "200");
    EXPECT_EQ(t.phasePercent[2], QLocale().toString(25.0, 'f', 1));
    // An event at -1 leaves its own time empty, and so is the phase that would end there. The
    // first phase has both its events and is still given: 24 x 12.5 = 300.
    const TPhaseTexts partial = MosaicPhaseTexts({1, 25, -1, -1}, 80, 12.5);
    EXPECT_EQ(partial.phase[0], "300");
    EXPECT_TRUE(partial.time[2].isEmpty());
    EXPECT_TRUE(partial.phase[1].isEmpty());
    // Half a millisecond rounds to the even neighbour.
    EXPECT_EQ(MosaicPhaseTexts({5, -1, -1, -1}, 10, 2.5).time[0], "12");
}
