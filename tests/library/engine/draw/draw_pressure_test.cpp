// The pressure view, its zone and phase-bar variants, the cell shapes and the underlay.
#include "engine/draw/draw_testutil.h"

#include "library/engine/draw/drawbuffers.h"
#include "library/engine/draw/drawcells.h"
#include "library/face/norvbox.h"
#include "sim/scene.h"
#include "library/engine/draw/viewstate.h"

#include <QSet>

namespace {

using namespace norv;
using namespace norv::engine;
using norv::test::DrawFixture;

// Renders small recordings with known cells and compares single pixels with the colours their
// values should give. The set up fixes a plain starting state: lowest quality, square cells sized
// by value, and no overlays, underlay or outlines. Each test then changes just the settings it is
// about. Some replace the links to the results code with small functions, so that zones and
// centres of pressure are known exactly.
class Pressure : public DrawFixture {
protected:
    void SetUp() override
    {
        DrawFixture::SetUp();
        lib::gDrawQuality = 0;
        lib::gCellRectangles = 1;  // squares
        lib::gCellFullSize = 0;
        lib::gOverlays = 0; // no overlays
        lib::gMaxUnderlay = 0;
        lib::gCellOutlines = 0;
    }
};

TEST_F(Pressure, KnownCellsKeepTheirColourAtEveryQuality)
{
    auto a = Recording(kAcqStatic, 8, 8, 1);
    // At 20 pixels a cell the block covers about 40 to 120 both ways. The pixels checked lie deep
    // inside it or close to the picture's edge, where smoothing at the higher qualities cannot
    // change them.
    for (int r = 2; r <= 5; ++r)
        for (int c = 2; c <= 5; ++c)
            test::Set(*a, 0, r, c, 200);
    lib::gCellFullSize = 1;
    for (int q : {0, 2, 4, 8}) {
        lib::gDrawQuality = std::uint8_t(q);
        const QImage picture = Render(*a, 0, 1, 160, 160);
        EXPECT_EQ(picture.pixel(80, 80), ColourOfValue(200)) << q;
        EXPECT_EQ(picture.pixel(70, 95), ColourOfValue(200)) << q;
        EXPECT_EQ(picture.pixel(5, 5), Colour(0)) << q;
        EXPECT_EQ(picture.pixel(155, 150), Colour(0)) << q;
    }
}

TEST_F(Pressure, AValueAtTheThresholdIsDrawnOneBelowIsNot)
{
    lib::gNoiseThreshold = 30;
    lib::gCellFullSize = 1;
    auto a = Recording(kAcqStatic, 4, 4, 1);
    test::Set(*a, 0, 0, 0, 30);
    test::Set(*a, 0, 0, 2, 29);
    // 255 is the top of the range and takes the last colour of the scale, 100.
    test::Set(*a, 0, 2, 0, 255);
    const QImage picture = Render(*a, 0, 1, 40, 40);
    // Cell centres: Round(c x 10 + 5.5), halves to even.
    EXPECT_EQ(picture.pixel(6, 6), ColourOfValue(30));
    EXPECT_EQ(picture.pixel(26, 6), Colour(0));
    // Row 2, column 0 is at x = 6, y = 26; a mix-up of rows and columns would look at the cell
    // holding 29 instead.
    EXPECT_EQ(picture.pixel(6, 26), Colour(100));
}

TEST_F(Pressure, CellSizeFollowsTheColourIndexUnlessFull)
{
    const CellHalfSizes s0 = MakeCellHalfSizes(10, 10, 0, 1);
    EXPECT_EQ(s0.a[50], 2); // 50 x 10 x 0.005 = 2.5, a half, goes to even
    EXPECT_EQ(s0.a[70], 4); // 3.5 goes to even too
    EXPECT_EQ(s0.a[1], 1);  // never below the minimum
    EXPECT_EQ(s0.a[kFullCell], 5);
    EXPECT_EQ(MakeCellHalfSizes(10, 10, 4, 1).a[kFullCell], 5);
    EXPECT_EQ(MakeCellHalfSizes(10, 10, 8, 1).b[kFullCell], 6); // quality 8 adds a pixel
    // The last argument is the least half-size: index 50 alone would give 2, and the minimum lifts
    // it to 4.
    EXPECT_EQ(MakeCellHalfSizes(10, 10, 0, 4).a[50], 4);

    auto a = Recording(kAcqStatic, 10, 10, 1);
    test::Set(*a, 0, 5, 5, 90); // colour index 50
    // The sizes below rest on this: the raw value 90 must land on index 50, whose half-size on
    // 10-pixel cells is 2.
    ASSERT_EQ(ScaleIndexOfValue(nullptr, 90), 50);
    const QRgb cell = Colour(50);
    QImage picture = Render(*a, 0, 1, 100, 100); // centre Round(55.5) = 56, 5 pixels wide
    // Centre 56 and half-size 2 fill 54 to 58, both ends included; 53 and 59 are the first pixels
    // outside.
    EXPECT_EQ(picture.pixel(54, 56), cell);
    EXPECT_EQ(picture.pixel(58, 58), cell);
    EXPECT_EQ(picture.pixel(53, 56), Colour(0));
    EXPECT_EQ(picture.pixel(59, 56), Colour(0));
    lib::gCellFullSize = 1;
    picture = Render(*a, 0, 1, 100, 100);
    // At full size the half-size is 5, so the cell fills 51 to 61 whatever its value.
    EXPECT_EQ(picture.pixel(51, 51), cell);
    EXPECT_EQ(picture.pixel(61, 61), cell);
    EXPECT_EQ(picture.pixel(50, 56), Colour(0));
}

TEST_F(Pressure, SquaresDiscsAndOutlines)
{
    auto a = Recording(kAcqStatic, 2, 2, 1);
    test::Set(*a, 0, 0, 0, 255); // index 100 on 50-pixel cells: half-size 25 around (26, 26)
    const QRgb cell = Colour(100);
    const QRgb outline = qRgb(10, 20, 30);
    // The colour is given as blue, green, red from the high byte down: 0x1E, 0x14, 0x0A are blue
    // 30, green 20 and red 10.
    NBSetColor(114, 0x1E140A);
    ASSERT_EQ(Colour(114), outline);
    struct Case {
        bool squares, outlined;
        QRgb corner, edge, inside;
    };
    // The corner pixel (1, 1) tells a square from a disc, which leaves it background. The edge
    // pixel (1, 26) is 26 - 25 = 1, the leftmost one, and both shapes reach it.
    for (const Case& c : {Case{true, false, cell, cell, cell}, Case{false, false, Colour(0), cell, cell},
                          Case{true, true, outline, outline, cell}, Case{false, true, Colour(0), outline, cell}}) {
        lib::gCellRectangles = c.squares;
        lib::gCellOutlines = c.outlined;
        const QImage picture = Render(*a, 0, 1, 100, 100);
        EXPECT_EQ(picture.pixel(1, 1), c.corner) << c.squares << c.outlined;
        EXPECT_EQ(picture.pixel(1, 26), c.edge) << c.squares << c.outlined;
        EXPECT_EQ(picture.pixel(26, 26), c.inside) << c.squares << c.outlined;
        // The cell ends at 26 + 25 = 51, so 52 is the first pixel past it.
        EXPECT_EQ(picture.pixel(52, 26), Colour(0));
    }
}

TEST_F(Pressure, ZoomPansAndEnlargesTheCells)
{
    lib::gCellFullSize = 1;
    auto a = Recording(kAcqStatic, 10, 10, 1);
    test::Set(*a, 0, 5, 5, 255);
    QImage picture = Render(*a, 0, 1, 400, 400);
    EXPECT_EQ(ViewOf(*a).PanX, 0);
    // Cells are 40 pixels here, so the centre is Round(5 x 40 + 20.5) = 220, a half going to even.
    EXPECT_EQ(picture.pixel(220, 220), Colour(100));
    EXPECT_EQ(picture.pixel(130, 130), Colour(0));
    ViewOf(*a).Zoom = 150;
    picture = Render(*a, 0, 1, 400, 400);
    // At 150 % a cell is 60 pixels and the grid 600, 200 more than the picture. The pan takes up
    // all of that, so the view shows the far end of the grid.
    EXPECT_EQ(ViewOf(*a).PanX, 200);
    EXPECT_EQ(ViewOf(*a).PanY, 200);
    // Centre Round(5 x 60 + 30.5 - 200) = 130, half-size Round(30) = 30.
    EXPECT_EQ(picture.pixel(130, 130), Colour(100));
    // The cell spans 100 to 160, so 101 and 159 are just inside and 99 just outside.
    EXPECT_EQ(picture.pixel(101, 159), Colour(100));
    EXPECT_EQ(picture.pixel(99, 130), Colour(0));
}

TEST_F(Pressure, UnderlayFollowsAQualityChange)
{
    auto a = Recording(kAcqDynamic, 8, 8, 4);
    for (int r = 1; r <= 6; ++r)
        for (int c = 1; c <= 6; ++c)
            test::Set(*a, 4, r, c, 180); // foot 1's maximum image
    test::Set(*a, 1, 3, 3, 255);
    PrepareGlobalImages(*a); // as a load does, at quality 0
    lib::gMaxUnderlay = 1;
    lib::gCellFullSize = 1;
    // The quality goes up and then down again, so the stored maximum image has to be rebuilt each
    // time and not merely once after the load.
    for (int q : {0, 8, 2}) {
        lib::gDrawQuality = std::uint8_t(q);
        const QImage picture = Render(*a, 1, 1, 160, 160);
        // The pixel is in row 3, column 5: loaded in the maximum image but blank in image 1, so it
        // shows the underlay's single colour.
        EXPECT_EQ(picture.pixel(100, 60), Colour(113)) << q;
        EXPECT_EQ(picture.pixel(5, 5), Colour(0)) << q;
        EXPECT_EQ(ViewOf(*a).GlobalQuality, q);
        // Each pass doubles both sides of the grid, so the 64 cells become four times as many per
        // pass, a shift by 2.
        EXPECT_EQ(ViewOf(*a).GlobalImage[0].size(), std::size_t(64) << (2 * QualityPasses(q)));
    }
    // The maximum image itself gets no underlay.
    lib::gDrawQuality = 0;
    const QImage max = Render(*a, 4, 1, 160, 160);
    EXPECT_EQ(max.pixel(100, 60), ColourOfValue(180));
}

TEST_F(Pressure, NothingToDrawIsNoFault)
{
    auto a = Recording(kAcqStatic, 8, 8, 1);
    test::Set(*a, 0, 3, 3, 200);
    a->Plate.NbCapX = 0; // an empty grid
    for (int q : {0, 8}) {
        lib::gDrawQuality = std::uint8_t(q);
        const QImage picture = Render(*a, 0, 1, 50, 50);
        EXPECT_EQ(picture.pixel(25, 25), Colour(0));
    }
    // The grid is made whole again, so that the short stream is the one thing wrong: 10 bytes
    // where an 8 x 8 image needs 64.
    a->Plate.NbCapX = 8;
    a->Images.truncate(10); // a stream shorter than its image
    EXPECT_EQ(Render(*a, 0, 1, 50, 50).pixel(25, 25), Colour(0));
    // No off-screen for an empty rectangle: the target keeps what it had.
    QImage untouched(10, 10, QImage::Format_RGB32);
    untouched.fill(qRgb(1, 2, 3));
    paint::DeviceContext dc(&untouched);
    ScopedValue<std::uint8_t> isDC(gDrawIsDC, 1);
    // Left and right are both 5, so the width is 0. The outcome is Nothing, unlike the Empty of a
    // blank image, which leaves the target cleared.
    EXPECT_EQ(DrawView(*a, dc.handle(), 0, 1, 1, {5, 5, 5, 9}, nullptr), DrawOutcome::Nothing);
    EXPECT_EQ(untouched.pixel(5, 5), qRgb(1, 2, 3));
}

TEST_F(Pressure, ZoneViewColoursEachSideOfTheGaitLine)
{
    auto a = Recording(kAcqDynamic, 8, 8, 4);
    for (int r = 2; r <= 5; ++r)
        for (int c = 0; c < 8; ++c)
            test::Set(*a, 0, r, c, 100);
    lib::gCellFullSize = 1;
    // Without the results, only the background shows.
    QImage picture = Render(*a, 0, 7, 80, 80);
    EXPECT_EQ(picture.pixel(20, 40), Colour(0));

    // The rule is asked about columns of the refined grid, so the border at column 4 has to grow
    // with the scale: at a scale of 4 it lies at 16.
    drawlinks::ZonesOf = [](const TAcqui&, int, int, int scale) -> drawlinks::ZoneRule {
        return [scale](int column, int) { return column < 4 * scale ? 1 : 2; };
    };
    a->Foot = 1;
    for (int q : {0, 2, 8}) {
        lib::gDrawQuality = std::uint8_t(q);
        picture = Render(*a, 0, 7, 80, 80);
        // Cells are 10 pixels wide and the border is at x = 40: 20 falls in zone 1 and 62 in zone
        // 2, both in the loaded rows. The pixel at y = 5 is in an empty row.
        EXPECT_EQ(picture.pixel(20, 40), qRgb(192, 192, 192)) << q;
        EXPECT_EQ(picture.pixel(62, 40), qRgb(255, 149, 2)) << q;
        EXPECT_EQ(picture.pixel(40, 5), Colour(0)) << q;
    }
}

TEST_F(Pressure, PhaseBarStandsBesideAFootUnlessItsEndsAreFarApart)
{
    auto a = Recording(kAcqDynamic, 8, 20, 20);
    a->Foot = 1;
    a->MsPerImage = 10;
    // The three phases add up to 100 and share out the bar's whole length.
    lib::gStepPhases[0] = 33;
    lib::gStepPhases[1] = 33;
    lib::gStepPhases[2] = 34;
    static int lastColumn;
    lastColumn = 2;
    // Images 0..7 of foot 1 are loaded, their centre of pressure climbing one row per image.
    drawlinks::CoPOf = [](const TAcqui&, int index, double* column, double* row) {
        *column = index == 7 ? lastColumn : 2;
        *row = 15 - index;
        // From image 8 on there is no centre of pressure, so the bar must end at image 7.
        return index <= 7;
    };
    QImage picture(200, 200, QImage::Format_RGB32);
    picture.fill(Colour(0));
    // At 10 pixels a cell, image 0 at column 2, row 15 gives A = (2 x 10 + 5, 15 x 10 + 5), and
    // image 7 at row 8 gives B.
    DrawPhaseBar(*a, picture, 0, 0, 10, 10);
    // A = (25, 155), B = (25, 85), bar at x = 90, phases from x = 70.
    EXPECT_EQ(picture.pixel(90, 120), Colour(111));
    // The phases climb from A at 155 to B at 85, 70 pixels in all: the first ends near 132 and the
    // second near 109, so 145, 120 and 95 each fall in a different one.
    EXPECT_EQ(picture.pixel(80, 145), qRgb(0, 0, 255));
    EXPECT_EQ(picture.pixel(80, 120), qRgb(255, 0, 0));
    EXPECT_EQ(picture.pixel(80, 95), qRgb(0, 128, 0));

    lastColumn = 40; // B.x = 405: 380 pixels away
    picture.fill(Colour(0));
    DrawPhaseBar(*a, picture, 0, 0, 10, 10);
    EXPECT_EQ(picture.pixel(90, 120), Colour(0));
    EXPECT_EQ(picture.pixel(80, 145), Colour(0));
}

TEST_F(Pressure, SimulatedScenesRenderToPictures)
{
    // Pictures of the simulator's scenes for a person to look at, in the tests' working folder.
    for (const auto kind : {sim::SceneKind::StaticStance, sim::SceneKind::RollingStep}) {
        sim::SceneParams params;
        params.kind = kind;
        const sim::SceneGenerator scene(params);
        // Both scenes are stored as a one-image static recording, sized by the scene's own grid;
        // the rolling step is caught at a single moment.
        auto a = Recording(kAcqStatic, params.columns, params.rows, 1);
        scene.render(kind == sim::SceneKind::StaticStance ? 0.3 : 0.35, a->Image(0));
        lib::gNoiseThreshold = 5;
        for (int q : {0, 8})
            for (bool squares : {true, false}) {
                lib::gDrawQuality = std::uint8_t(q);
                lib::gCellRectangles = squares;
                const QImage picture = Render(*a, 0, 1, 480, 480);
                const QString name = QString("%1_q%2_%3.png")
                                         .arg(kind == sim::SceneKind::StaticStance ? "stance" : "step")
                                         .arg(q)
                                         .arg(squares ? "squares" : "discs");
                EXPECT_TRUE(picture.save(RenderFile(name)));
                // A footprint in the middle of a background frame.
                QSet<QRgb> colours;
                int loaded = 0;
                for (int y = 0; y < picture.height(); y += 2)
                    for (int x = 0; x < picture.width(); x += 2)
                        if (picture.pixel(x, y) != Colour(0)) {
                            ++loaded;
                            colours.insert(picture.pixel(x, y));
                        }
                // Every second pixel is sampled both ways, a quarter of the picture or 57600
                // samples, and more than one in fifty (1152) must be loaded.
                EXPECT_GT(loaded, 480 * 480 / 4 / 50) << qPrintable(name);
                // More than five colours means a graded print and not a flat patch.
                EXPECT_GT(colours.size(), 5) << qPrintable(name);
                EXPECT_EQ(picture.pixel(0, 0), Colour(0)) << qPrintable(name);
            }
    }
}

} // namespace
