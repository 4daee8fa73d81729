// The 3D view: the doubling of the matrix, quarter turns inside the grid, flat cells and palette,
// and the window on the current slot of the loaded measurements.
#include "appenv.h"

#include "app/core/mesures.h"
#include "app/dialogs/view3d.h"

#include <QLabel>
#include <QSlider>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace norv::app;

namespace {

// Doubles a matrix through UpsampleMatrix into a buffer of 2 x columns by 2 x rows. The buffer is
// prefilled with 0xEE, so a cell the function left unwritten would show as 238 in the comparison.
// The bytes are widened to int, which a failed check prints as numbers and not as characters.
std::vector<int> upsample(std::vector<std::uint8_t> source, int columns, int rows)
{
    std::vector<std::uint8_t> out(std::size_t(4 * columns * rows), 0xEE);
    UpsampleMatrix(source.data(), out.data(), columns, rows);
    return {out.begin(), out.end()};
}

} // namespace

TEST(Surface3D, DoublesTheMatrixWithZeroPastTheEdges)
{
    // Source cells land on the even rows and columns; a cell between them is the mean of its
    // neighbours, cut to a whole number, with zero taken past the last row and column. For {100,
    // 50} the first row is 100, 75, 50, (50 + 0) / 2 = 25, and the row below is half of that: 50,
    // 37, 25, 12.
    const struct {
        const char* what;
        std::vector<std::uint8_t> source;
        int columns, rows;
        std::vector<int> grid;
    } cases[] = {
        {"one cell", {200}, 1, 1, {200, 100, 100, 50}},
        {"two by two", {10, 20, 30, 40}, 2, 2, {10, 15, 20, 10, 20, 25, 30, 15, 30, 35, 40, 20, 15, 17, 20, 10}},
        {"one row", {100, 50}, 2, 1, {100, 75, 50, 25, 50, 37, 25, 12}},
        {"one column", {100, 50}, 1, 2, {100, 50, 75, 37, 50, 25, 25, 12}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(upsample(c.source, c.columns, c.rows), c.grid) << c.what;
}

TEST(Surface3D, QuarterTurnsWrapAndStayInsideEveryGrid)
{
    EXPECT_EQ(NextRotation(0, -1), 3);
    EXPECT_EQ(NextRotation(3, 1), 0);
    // Starts from 1 so that the four turns pass through the wrap from 3 to 0 on the way back.
    int r = 1;
    for (int k = 0; k < 4; ++k)
        r = NextRotation(r, 1);
    EXPECT_EQ(r, 1);

    // A square grid reads as the turns' table says.
    for (int x = 1; x < 6; ++x)
        for (int z = 1; z < 6; ++z) {
            // x and z start at 1 because the turned formulas subtract them from the side: x = 0 in
            // turn 1 would give row 6 of a grid whose last row is 5.
            EXPECT_EQ(TurnedCell(0, x, z, 6, 6), z * 6 + x);
            EXPECT_EQ(TurnedCell(1, x, z, 6, 6), (6 - x) * 6 + z);
            EXPECT_EQ(TurnedCell(2, x, z, 6, 6), (6 - z) * 6 + (6 - x));
            EXPECT_EQ(TurnedCell(3, x, z, 6, 6), x * 6 + (6 - z));
        }

    // Not square: each turn shows every cell but row 0 and column 0 exactly once.
    const int W = 8, H = 4;
    for (int rotation = 0; rotation < 4; ++rotation) {
        const SurfaceSize turned = TurnedSize(rotation, W, H);
        // An odd turn lays the grid on its side, so its column count is the number of rows of the
        // unturned grid.
        EXPECT_EQ(turned.columns, rotation % 2 ? H : W);
        std::vector<int> seen(W * H, 0);
        for (int z = 1; z < turned.rows; ++z)
            for (int x = 1; x < turned.columns; ++x) {
                const int cell = TurnedCell(rotation, x, z, W, H);
                // These two stop the test at once, since the cell is used as an index into seen
                // just below.
                ASSERT_GE(cell, 0);
                ASSERT_LT(cell, W * H);
                ++seen[std::size_t(cell)];
            }
        // The loops above visit 7 x 3 = 21 points and there are 21 cells checked here, so one
        // visit to each also means that no point fell on row 0 or column 0.
        for (int row = 1; row < H; ++row)
            for (int column = 1; column < W; ++column)
                EXPECT_EQ(seen[std::size_t(row * W + column)], 1) << rotation << ' ' << row << ' ' << column;
    }
}

TEST(Surface3D, FlatAtTheThresholdAndTenPaletteSteps)
{
    // Only the cell at x = 1, z = 1 is set. At 15 it equals the threshold and is flat; at 16 it
    // stands at its full 16, not at its excess over the threshold.
    SurfaceGrid g{2, 2, {0, 0, 0, 15}};
    EXPECT_EQ(CellHeight(g, 0, 1, 1, 15), 0);
    g.cells[3] = 16;
    EXPECT_EQ(CellHeight(g, 0, 1, 1, 15), 16);

    // Neighbouring colours are ten indices apart, each the last of its ten. 44 and 45 sit on
    // either side of the first change, and 239 already has the colour of 255.
    const struct {
        int height, colour;
    } cases[] = {{0, 9}, {44, 9}, {45, 19}, {239, 99}, {240, 99}, {255, 99}, {131, 59}};
    for (const auto& c : cases)
        EXPECT_EQ(PaletteColourIndex(PaletteStep(c.height)), c.colour) << c.height;
}

namespace {

// A plate of `rows` rows whose images the test gives.
struct MatrixLibrary : norv::test::FakeLibrary {
    int rows = 1;
    int size = 1;
    std::vector<std::uint8_t> image{200};
    // Filled on failed calls too, so a test can see which image and foot were requested last.
    QList<QPair<int, int>> asked; // image, foot
    bool fails = false;

    int Size(int recording) override { return recording == 0 ? 0 : size; }
    // Code 40 carries the threshold in its low byte. The 0x0A above it must be dropped by the
    // reader: the view is expected to hold 0x0F.
    int GetConfiguration(int code) override { return code == 51 ? rows : code == 40 ? 0x0A0F : -1; }
    int GetMatrix(int, int image_, int foot, std::uint8_t* buffer) override
    {
        asked << qMakePair(image_, foot);
        if (fails)
            return -1;
        // Copies the whole image without knowing the buffer's length, so a test that changes image
        // must keep size equal to its number of cells.
        std::copy(image.begin(), image.end(), buffer);
        return 1;
    }
    int GetColor(int code) override { return code; }
};

class View3D : public ::testing::Test {
protected:
    void SetUp() override
    {
        // lib is declared after plate and so is destroyed before it, while the plate it was given
        // still exists.
        lib = std::make_unique<norv::app::ScopedLibrary>(plate);
        m.CurSlot = 1;
        m.Slots[1].Handle = 5;
        m.Slots[1].TypeMes = 'D';
        m.Slots[1].NbImages = 40;
        // Image 10 of 40 over a duration of 2000 gives the 500 ms expected on the time label: 10 x
        // 2000 / 40.
        m.Slots[1].CurImage = 10;
        m.Slots[1].Duration = 2000;
        m.Slots[1].FootSide = 2;
    }

    norv::test::AppEnv env;
    MatrixLibrary plate;
    std::unique_ptr<norv::app::ScopedLibrary> lib;
    TMesures m{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
};

} // namespace

TEST_F(View3D, ShowsTheImageNumberTimeAndTheOnePointOfAOneCellImage)
{
    Tfm3D view(m, {});
    EXPECT_EQ(fm3D, &view);
    // ShowModal returns here without waiting for a user, so each test opens the view with it and
    // then drives the controls directly.
    EXPECT_EQ(view.ShowModal(nullptr), 0);
    EXPECT_EQ(view.NoiseThreshold, 0x0F);
    EXPECT_EQ(view.L_nbImg->text(), "10/40");
    EXPECT_EQ(view.L_Time->text(), "500 ms");
    EXPECT_EQ(view.GridWidth, 2);
    EXPECT_EQ(view.GridHeight, 2);
    // The single cell of 200 doubles to 200, 100, 100, 50, and only the last lies outside row 0
    // and column 0.
    EXPECT_EQ(view.Ch3d->Heights(), std::vector<int>{50}) << "row 0 and column 0 are not shown";
    EXPECT_TRUE(view.P_Ana_Dyn->isVisibleTo(&view));
    EXPECT_TRUE(view.P_Anime->isVisibleTo(&view));

    view.B_Last_Img->click(); // the global image
    EXPECT_EQ(view.L_nbImg->text(), "G/40");
    EXPECT_TRUE(view.L_Time->text().isEmpty());

    // The height slider: its top gives 910, its bottom 10.
    view.tbHeight->setValue(10);
    // Both ends of the slider fit 1010 - 10 x position.
    EXPECT_EQ(view.Ch3d->AxisMaximum(), 910);
    view.tbHeight->setValue(100);
    EXPECT_EQ(view.Ch3d->AxisMaximum(), 10);
    EXPECT_FALSE(view.Picture({120, 80}).isNull());
}

TEST_F(View3D, NoMatrixChangesNothing)
{
    Tfm3D view(m, {});
    view.ShowModal(nullptr);
    // The first picture must load before the failure is switched on: the checks below compare with
    // what that picture left, image 10 and the height 50.
    plate.fails = true;
    view.B_Img_Suiv->click();
    EXPECT_EQ(view.BuildSurface(), -1);
    EXPECT_EQ(view.L_nbImg->text(), "10/40");
    EXPECT_EQ(view.Ch3d->Heights(), std::vector<int>{50});
}

TEST_F(View3D, AnimationKeepsTheMeshAndTurnsANonSquareGridInsideIt)
{
    // Two rows of three: a 6 x 4 grid, 5 x 3 points shown.
    plate.rows = 2;
    plate.size = 6;
    // Six cells in two rows make three columns; the image has to change together with size.
    plate.image = {100, 120, 140, 160, 180, 200};
    Tfm3D view(m, {});
    view.ShowModal(nullptr);
    EXPECT_EQ(view.Ch3d->Columns(), 5);
    EXPECT_EQ(view.Ch3d->Rows(), 3);
    const int builds = view.Ch3d->MeshBuilds();
    plate.image = {10, 20, 30, 40, 50, 60};
    // Called by hand in place of waiting for the timer; one call moves the slot from image 10 to
    // 11.
    view.tmAnimTimer();
    EXPECT_EQ(m.Slots[1].CurImage, 11);
    EXPECT_EQ(view.Ch3d->MeshBuilds(), builds) << "a new image of the same size keeps the mesh";

    view.B_RotRight->click();
    EXPECT_EQ(view.Rotation, 1);
    EXPECT_EQ(view.Ch3d->Columns(), 3);
    EXPECT_EQ(view.Ch3d->Rows(), 5);
    // Two turns left from 1 pass through 0 and wrap to 3.
    view.B_RotLeft->click();
    view.B_RotLeft->click();
    EXPECT_EQ(view.Rotation, 3);

    // The foot buttons fetch that foot.
    view.B_RightFoot->click();
    EXPECT_EQ(view.Foot, 2);
    EXPECT_EQ(plate.asked.last().second, 2);
}

TEST_F(View3D, AWalkwayOpensWideWithAShortDepthRange)
{
    // The same slot under type 'D' shows the panel that is expected to be hidden here, so the type
    // alone makes the difference.
    m.Slots[1].TypeMes = 'T';
    Tfm3D view(m, {});
    view.ShowModal(nullptr);
    EXPECT_EQ(view.tbWidth->maximum(), 15);
    EXPECT_EQ(view.tbWidth->value(), 10);
    EXPECT_EQ(view.Ch3d->Depth(), 10);
    EXPECT_FALSE(view.B_RotLeft->isVisibleTo(&view));
    EXPECT_FALSE(view.P_Ana_Dyn->isVisibleTo(&view));
}
