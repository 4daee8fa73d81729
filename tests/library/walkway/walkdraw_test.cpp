// The walkway pictures on synthetic walks: the gait-line split of a step wider than the window, and
// the details over a walkway image.
#include "library/walkway/walkdetails.h"
#include "library/walkway/walkdraw.h"
#include "library/walkway/acquilu.h"
#include "walkgen.h"

#include "library/base/config.h"
#include "library/base/settings.h"
#include "library/engine/draw/drawstate.h"
#include "library/engine/draw/palette.h"
#include "library/engine/draw/viewstate.h"
#include "library/engine/recording/mesures.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <cstring>
#include <set>

namespace {

using namespace norv;
using namespace norv::walkway;

// Copies the generator's images into a recording of the program's own type, with no board or table
// involved. columns and rows must be those the generator was built with: the copy takes (images +
// 1) * columns * rows bytes, for example 31 * 128 * 24 = 95232, and nothing here checks them
// against the source.
std::unique_ptr<TAcquiLU> FromSynthetic(test::SyntheticWalk& synthetic, int columns, int rows)
{
    // View() rebuilds the maximum image from the stamps made so far, so it has to run before the
    // copy; the view it returns points into the generator's own buffer.
    const LuWalk view = synthetic.View();
    auto a = std::make_unique<TAcquiLU>();
    a->ID_Acq = 9;
    a->TypeAcq = engine::kAcqWalkway;
    a->Plate.NbCapX = std::uint16_t(columns);
    a->Plate.NbCapY = std::uint16_t(rows);
    a->Plate.DimCapX = a->Plate.DimCapY = 5;
    a->DimImage = std::uint16_t(columns * rows);
    a->NbImages = std::uint16_t(view.nbImages);
    a->Poids = 70;
    a->Frequence = 100;
    a->MsPerImage = 10;
    a->Valid = 1;
    a->SizeImageStream();
    std::memcpy(a->Images.data(), view.images, std::size_t(view.nbImages + 1) * columns * rows);
    return a;
}

// Distinct colours only, so a size of one means that nothing was drawn over a filled picture, and
// a lookup tells whether a colour was used wherever it fell.
std::set<QRgb> Colours(const QImage& image)
{
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    return colours;
}

class WalkDrawing : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A palette made here is dropped again in TearDown, while one already present only has
        // InitColors() run on it and stays.
        if (!engine::gPalette) {
            engine::gPalette = std::make_unique<engine::TPalette>();
            ownPalette_ = true;
        }
        engine::gPalette->InitColors();
    }
    void TearDown() override
    {
        if (ownPalette_)
            engine::gPalette.reset();
    }
    engine::DrawSwitchesScope switches_;
    // FromSynthetic does not carry the generator's threshold over, so the global one is set to 0
    // to match it.
    engine::ScopedValue<std::uint8_t> threshold_{lib::gNoiseThreshold, 0};
    bool ownPalette_ = false;
};

TEST_F(WalkDrawing, AStepWiderThanTheWindowIsSplitByItsGaitLine)
{
    test::SyntheticWalk synthetic(200, 24, 30);
    // Columns 5 to 74 make a step 70 columns wide, so last less first is 69, above the 64 asserted
    // below. The second step overlaps it in time, in images 7 to 9.
    synthetic.Stamp({5, 74, 3, 8, 0, 10});
    synthetic.Stamp({90, 110, 15, 20, 7, 16});
    auto walk = FromSynthetic(synthetic, 200, 24);
    ASSERT_EQ(walk->Calculate(), 1);
    ASSERT_EQ(walk->LuResults.StepCount, 2);
    ASSERT_GT(walk->LuResults.StepLastCol[0] - walk->LuResults.StepFirstCol[0], 64);
    lib::gOverlays = 0;
    lib::gMaxUnderlay = 0;
    // Quality 0 draws as 1; 4 resamples the window four times.
    for (std::uint8_t quality : {0, 4}) {
        lib::gDrawQuality = quality;
        QImage picture(256, 256, QImage::Format_RGB32);
        ASSERT_TRUE(DrawFootView(*walk, picture, walk->NbImages, kFootGaitSplit, -1, 0));
        const auto colours = Colours(picture);
        EXPECT_TRUE(colours.count(qRgb(192, 192, 192))) << int(quality);
        EXPECT_TRUE(colours.count(qRgb(255, 149, 2))) << int(quality);
    }
}

TEST_F(WalkDrawing, DetailsDrawTheStepLengthsAndStopOnAnImagePastTheWalk)
{
    auto synthetic = test::FourStepWalk();
    auto walk = FromSynthetic(synthetic, 128, 24);
    engine::TViewState view;
    const engine::TDrawRect rect{0, 0, 512, 96};
    lib::gPhaseBar = 1;
    lib::gCoPTracePlate = 1;
    QImage picture(512, 96, QImage::Format_RGB32);
    picture.fill(Qt::black);
    // NbImages itself is the index of the maximum image, so one more is the first index without an
    // image; the picture must keep its black fill.
    DrawDetails(*walk, view, picture, walk->NbImages + 1, rect);
    EXPECT_EQ(Colours(picture).size(), 1u);
    DrawDetails(*walk, view, picture, walk->NbImages, rect);
    const auto colours = Colours(picture);
    EXPECT_TRUE(colours.count(qRgb(255, 128, 64)));   // step boundaries and arrows
    EXPECT_TRUE(colours.count(qRgb(255, 0, 0)));      // gait lines
}

TEST_F(WalkDrawing, TheMaximumIconAndTheMarksAreDrawnOverTheWalkMarksWithoutThePan)
{
    auto synthetic = test::FourStepWalk();
    auto walk = FromSynthetic(synthetic, 128, 24);
    ASSERT_EQ(walk->Calculate(), 1);
    engine::TViewState view;
    view.PanX = 40;
    const engine::TDrawRect rect{0, 0, 512, 96};
    lib::gCoPTracePlate = 0;
    lib::gPhaseBar = 0;
    lib::gImageLabel = 0;
    int maxImage = -1;
    for (int i = 0; i < walk->NbImages && maxImage < 0; ++i)
        if (walk->LuResults.ImageResults[std::size_t(i)].MaxFound)
            maxImage = i;
    ASSERT_GE(maxImage, 0);

    // The icon follows the pan: its top-left corner at the cell less the pan and 5 pixels. Nothing
    // else is white: the frame's dotted middle line is off.
    lib::gFrameDecoration = 0;
    // This pan is small enough to keep the icon inside the picture. A maximum in column 5 puts the
    // corner at x = 20 - 8 - 5 = 7, whereas a pan of 40 would give -25.
    view.PanX = 8;
    QImage picture(512, 96, QImage::Format_RGB32);
    picture.fill(Qt::black);
    lib::gMaxIcon = 1;
    DrawDetails(*walk, view, picture, maxImage, rect);
    const auto& max = walk->LuResults.ImageResults[std::size_t(maxImage)];
    const int x = int(std::lround(max.MaxCol * 4.0)) - 8 - 5, y = int(std::lround(max.MaxRow * 4.0)) - 5;
    ASSERT_TRUE(picture.rect().contains(x, y));
    EXPECT_EQ(picture.pixel(x, y), qRgb(255, 255, 255)) << "the white icon on screen";
    view.PanX = 40;

    // A line mark from cell (2, 2) to (20, 2): 4 pixels per cell, drawn at x 8..80 whatever the pan.
    lib::gMaxIcon = 0;
    lib::gMeasureMarks = 1;
    engine::TMesures marks;
    marks.Add(engine::TMesureItem(0, 0, "L", {2, 20, 0, 2, 2, 0}));
    picture.fill(Qt::black);
    DrawDetails(*walk, view, picture, maxImage, rect, &marks);
    const QRgb markColour = engine::gPalette->Rgb(engine::kColMarks);
    EXPECT_EQ(picture.pixel(40, 8), markColour);
    // Had the pan of 40 been applied, the line would run from x = -32 to 40 and cover this pixel
    // as well.
    EXPECT_NE(picture.pixel(4, 8), markColour);
}

TEST_F(WalkDrawing, ContactBandsPlaceEachCellInItsBandAgainstTheDivisor)
{
    test::SyntheticWalk synthetic(128, 24, 30);
    synthetic.Stamp({5, 30, 3, 12, 0, 12});
    auto walk = FromSynthetic(synthetic, 128, 24);
    ASSERT_EQ(walk->Calculate(), 1);
    ASSERT_GE(walk->LuResults.StepCount, 1);
    lib::gDrawQuality = 0;
    const auto ramp = [](int band) { return engine::gPalette->Rgb(engine::kColRiskRamp + band); };
    struct Case {
        int value, band; // -1: not drawn
    };
    // Most values come in pairs on the two sides of a band's edge, such as 14 and 15 or 94 and 95,
    // for a divisor of 100. 3 is too low to be drawn, and 200 shows that a value past the divisor
    // stays in the last band.
    const Case cases[] = {{3, -1}, {4, 0}, {14, 0}, {15, 1}, {30, 1}, {31, 2}, {62, 3}, {63, 4}, {94, 5}, {95, 6}, {200, 6}};
    std::vector<std::uint8_t> map(walk->DimImage);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        std::fill(map.begin(), map.end(), std::uint8_t(c.value));
        QImage picture(200, 200, QImage::Format_RGB32);
        ASSERT_TRUE(DrawFootBands(*walk, picture, map.data(), 0, 100, 2));
        const auto colours = Colours(picture);
        // The map is uniform, so at most one band may show; going through all seven also catches a
        // neighbour's colour.
        for (int band = 0; band < 7; ++band)
            EXPECT_EQ(colours.count(ramp(band)) > 0, band == c.band) << band;
    }
    // An empty map has no reference: the picture is left blank rather than divided by zero.
    QImage blank(200, 200, QImage::Format_RGB32);
    // The map still holds 200 from the last case, so it is the divisor of 0 that keeps the picture
    // free of band colours.
    ASSERT_TRUE(DrawFootBands(*walk, blank, map.data(), 0, 0, 1));
    for (int band = 0; band < 7; ++band)
        EXPECT_EQ(Colours(blank).count(engine::gPalette->Rgb(engine::kColBlueRamp + band)), 0u);
}

} // namespace
