// The iso levels, the iso and values views, and the views that have nothing to draw.
#include "engine/draw/draw_testutil.h"

#include "library/engine/draw/drawbuffers.h"
#include "library/engine/draw/isolevels.h"
#include "library/face/norvbox.h"

#include <vector>

namespace {

using namespace norv;
using namespace norv::engine;
using norv::test::DrawFixture;

class Iso : public DrawFixture {
protected:
    void SetUp() override
    {
        DrawFixture::SetUp();
        saved_ = {lib::gSettings.pc1, lib::gSettings.pc2, lib::gSettings.pc3};
        IsoSetPc(75, 50, 30);
        lib::gOverlays = 0;
        lib::gDrawQuality = 0;
        lib::gIsoContour = 1;
        lib::gIsoLabels = 0;
        gIsoFill = 1;
    }
    void TearDown() override
    {
        IsoSetPc(std::uint8_t(saved_[0]), std::uint8_t(saved_[1]), std::uint8_t(saved_[2]));
        DrawFixture::TearDown();
    }

    std::array<int, 3> saved_{};
};

TEST_F(Iso, PercentagesRoundTripThroughTheExports)
{
    NBIsoSetPc(80, 60, 40);
    std::uint8_t p1 = 0, p2 = 0, p3 = 0;
    EXPECT_EQ(NBIsoGetPc(&p1, &p2, &p3), 40);
    EXPECT_EQ(p1, 80);
    EXPECT_EQ(p2, 60);
    EXPECT_EQ(p3, 40);
    EXPECT_EQ(NBIsoGetPc(nullptr, nullptr, nullptr), 40);
}

TEST_F(Iso, ThresholdsFollowTheMaximumAndTheNoiseFloor)
{
    struct Case {
        std::uint8_t max, noise, t1, t2, t3;
    };
    const Case cases[] = {
        {200, 1, 150, 100, 60},
        {200, 70, 150, 100, 70}, // the floor raises the third only
        {200, 120, 150, 120, 120},
        {10, 1, 8, 5, 3}, // 7.5 rounds to even
        {0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        lib::gNoiseThreshold = c.noise;
        const IsoThresholds t = IsoThresholdsOf(c.max);
        EXPECT_EQ(t.t1, c.t1) << int(c.max) << "/" << int(c.noise);
        EXPECT_EQ(t.t2, c.t2) << int(c.max) << "/" << int(c.noise);
        EXPECT_EQ(t.t3, c.t3) << int(c.max) << "/" << int(c.noise);
    }
    // A percentage past 100 is never reached rather than wrapping to a low threshold.
    IsoSetPc(200, 50, 30);
    EXPECT_EQ(IsoThresholdsOf(200).t1, 255);
}

TEST_F(Iso, ClassificationBoundaries)
{
    lib::gNoiseThreshold = 1;
    const std::vector<std::uint8_t> source{200, 150, 149, 100, 99, 60, 59, 0};
    std::vector<std::uint8_t> zones(source.size(), 7);
    ClassifyIsoZones(source, zones);
    EXPECT_EQ(zones, (std::vector<std::uint8_t>{104, 104, 105, 105, 106, 106, 0, 0}));
}

TEST_F(Iso, OutlineMarksTheFirstLoadedCellFromEachSide)
{
    lib::gNoiseThreshold = 5;
    // 5 columns x 4 rows: a lone cell in the middle of row 0, a bar on row 2, a cell at the
    // threshold (not loaded) on row 3.
    const std::vector<std::uint8_t> source{
        0, 0, 9, 0, 0, //
        0, 0, 0, 0, 0, //
        0, 9, 9, 9, 0, //
        5, 0, 0, 0, 0, //
    };
    std::vector<std::uint8_t> marks(source.size(), 0);
    MarkOutline(source, marks, 1, 5, 5, 4, 1);
    const std::vector<std::uint8_t> expected{
        0, 0, 103, 0,   0, //
        0, 0, 0,   0,   0, //
        0, 103, 103, 103, 0, //
        0, 0, 0,   0,   0, //
    };
    EXPECT_EQ(marks, expected);
    // A rectangle reaching past the image stays inside it.
    std::vector<std::uint8_t> clipped(source.size(), 0);
    MarkOutline(source, clipped, 0, 5, 99, 99, 2);
    EXPECT_EQ(clipped, expected);
}

TEST_F(Iso, ZonesAndContourDrawInTheirColours)
{
    // 20 x 10 cells of 10 pixels; a 5 x 4 block in the left half, its rim all contour.
    auto a = Recording(kAcqStatic, 20, 10, 1);
    for (int r = 3; r <= 6; ++r)
        for (int c = 2; c <= 6; ++c)
            test::Set(*a, 0, r, c, 70);
    test::Set(*a, 0, 4, 4, 200);
    test::Set(*a, 0, 4, 5, 110);
    // Cell centres: Round(c x 10 + 5.5).
    const auto centre = [](int k) { return RoundPixel(k * 10 + 5.5); };

    QImage view2 = Render(*a, 0, 2, 200, 100);
    EXPECT_EQ(view2.pixel(centre(4), centre(4)), Colour(kIsoZone1));
    EXPECT_EQ(view2.pixel(centre(5), centre(4)), Colour(kIsoZone2));
    EXPECT_EQ(view2.pixel(centre(4), centre(5)), Colour(kIsoZone3));
    EXPECT_EQ(view2.pixel(centre(2) - 1, centre(5) - 1), Colour(kIsoOutline));
    EXPECT_EQ(view2.pixel(2, 2), Colour(0));
    EXPECT_TRUE(view2.save(RenderFile("iso_block_view2.png")));

    // View 3 has no fill, but the contour dot stays: exactly 2 x 2 pixels.
    QImage view3 = Render(*a, 0, 3, 200, 100);
    EXPECT_EQ(view3.pixel(centre(4), centre(4)), Colour(0));
    const int x = centre(2);
    const int y = centre(5);
    for (int dy = -2; dy <= 1; ++dy)
        for (int dx = -2; dx <= 1; ++dx) {
            const bool dot = dx >= -1 && dx <= 0 && dy >= -1 && dy <= 0;
            EXPECT_EQ(view3.pixel(x + dx, y + dy) == Colour(kIsoOutline), dot) << dx << "," << dy;
        }
    // Without the contour switch no dot is drawn.
    lib::gIsoContour = 0;
    EXPECT_EQ(Render(*a, 0, 3, 200, 100).pixel(x - 1, y - 1), Colour(0));
}

TEST_F(Iso, ValuesAreWrittenAsPercentagesOfTheMaximum)
{
    const struct {
        std::uint8_t v, max;
        const char* text;
    } cases[] = {{200, 200, "%"}, {100, 200, "50"}, {1, 200, "0"}, {3, 200, "2"}, {199, 200, "%"}, {197, 200, "98"}};
    for (const auto& c : cases)
        EXPECT_EQ(ValueText(c.v, c.max), QString::fromLatin1(c.text)) << int(c.v);
    EXPECT_EQ(ValueText(0, 0), QString());

    auto a = Recording(kAcqStatic, 4, 4, 1);
    test::Set(*a, 0, 1, 1, 200);
    test::Set(*a, 0, 2, 2, 100);
    const QImage picture = Render(*a, 0, 4, 160, 160);
    EXPECT_TRUE(picture.save(RenderFile("values_view4.png")));
    // Each loaded cell is a rectangle of its value's colour holding some text pixels; an empty
    // cell is background.
    const auto cellHas = [&](int r, int c, QRgb colour) {
        int n = 0;
        for (int y = r * 40 + 2; y < r * 40 + 38; ++y)
            for (int x = c * 40 + 2; x < c * 40 + 38; ++x)
                n += picture.pixel(x, y) == colour;
        return n;
    };
    EXPECT_GT(cellHas(1, 1, ColourOfValue(200)), 600);
    EXPECT_GT(cellHas(1, 1, Colour(kColText)), 3);
    EXPECT_GT(cellHas(2, 2, ColourOfValue(100)), 600);
    EXPECT_GT(cellHas(2, 2, Colour(kColText)), 3);
    EXPECT_EQ(cellHas(0, 3, Colour(0)), 36 * 36);
}

TEST_F(Iso, ABlankImageHasNothingToDraw)
{
    auto a = Recording(kAcqDynamic, 8, 8, 4);
    for (int view : {2, 3, 4, 5, 6}) {
        // With a threshold of 0 every blank cell counts as loaded: the maximum 0 must not divide.
        // The contact time of such cells is not nothing, so view 6 is checked above the floor.
        lib::gNoiseThreshold = view == 6 ? 1 : 0;
        QImage picture(40, 40, QImage::Format_RGB32);
        paint::DeviceContext dc(&picture);
        ScopedValue<std::uint8_t> isDC(gDrawIsDC, 1);
        EXPECT_EQ(DrawView(*a, dc.handle(), 0, view, 1, {0, 0, 40, 40}, nullptr), DrawOutcome::Empty) << view;
        // The target is left cleared.
        EXPECT_EQ(picture.pixel(20, 20), Colour(0)) << view;
    }
}

TEST_F(Iso, NBDrawFailsOnAViewWithNothingToDraw)
{
    QImage picture(40, 40, QImage::Format_RGB32);
    paint::DeviceContext dc(&picture);
    ScopedValue<std::uint8_t> isDC(gDrawIsDC, 1);
    ScopedValue<winmsg::Handle> handle(lib::gDrawWnd, dc.handle());
    ScopedValue<TDrawRect> rect(gDrawRect, {0, 0, 40, 40});
    gAcqui = Recording(kAcqStatic, 8, 8, 1, 31);
    EXPECT_EQ(NBDraw(31, 1, 1, 2), -3);
    test::Set(*gAcqui, 0, 3, 3, 90);
    EXPECT_EQ(NBDraw(31, 1, 1, 2), 1);
    EXPECT_EQ(NBDraw(31, 1, 1, 6), -3); // a static recording has no contact map
}

} // namespace
