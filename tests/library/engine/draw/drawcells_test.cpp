// Rows of cells drawn at once against the same cells stamped one by one, and the pressure view's
// kept upsampling.
#include "engine/draw/draw_testutil.h"

#include "library/engine/draw/drawbuffers.h"
#include "library/engine/draw/drawcells.h"

#include <random>

namespace {

using namespace norv;
using namespace norv::engine;

// One way of drawing a row: cell size and shape, how a value chooses its size and outline, and
// where the centres fall. The same settings drive the row call and the cell-by-cell reference.
struct RowCase {
    const char* name;
    // In pixels, and fractional. Zero or less is allowed: the case of -3 is drawn with a minimum
    // half size of 0.
    double cw, ch;
    int quality;
    bool squares;
    bool outlines;
    int fullEvery; // values that are multiples of this take the full entry (0: none)
    double spacing; // between centres, negative from right to left
    // Centre of the first cell; it may lie outside the picture, so that cells are cut at the
    // edges.
    int firstX;
    int step;
    // Values below this are skipped and a value equal to it is drawn, so 0 draws the empty cells
    // too.
    std::uint8_t threshold;
};

// The red part is the value itself, so two different values never share a colour and a cell drawn
// with its neighbour's value shows.
QRgb Brush(std::uint8_t v) { return qRgb(v, 255 - v, v / 2); }

TEST(CellRows, ARowDrawnAtOnceLeavesThePixelsOfItsCellsStampedOneByOne)
{
    const RowCase cases[] = {
        {"overlapping small cells", 1.953, 1.953, 8, false, false, 0, 1.953, 0, 1, 5},
        {"overlapping squares, outlined", 1.953, 1.953, 8, true, true, 0, 1.953, 0, 1, 5},
        {"sizes by value, wider than high", 10, 6, 0, true, false, 0, 7, -20, 1, 1},
        {"discs by value, outlined", 14, 14, 2, false, true, 0, 9, 3, 1, 1},
        {"full and scaled cells together", 12, 9, 4, false, true, 3, 8, 0, 1, 1},
        {"every value full", 12, 9, 8, true, false, 1, 8, 0, 1, 1},
        {"right to left over both edges", 6, 5, 0, false, false, 0, -4.5, 170, 1, 1},
        {"every eighth cell", 3, 3, 8, true, true, 0, 2.5, 0, 8, 1},
        {"zero values drawn", 4, 4, 0, true, false, 0, 3, 0, 1, 0},
        {"shrunk to a pixel", -3, -3, 0, false, true, 0, 1.5, 0, 1, 1},
        {"large discs", 60, 44, 8, false, true, 0, 11, -30, 1, 40},
    };
    // 61 is 7 * 8 + 5, which leaves a remainder after whole groups of eight.
    constexpr int kW = 150, kH = 90, kCells = 61; // a count that is not a multiple of 8
    // A fixed seed, so a failing case fails again with the same values.
    std::mt19937 random(7);
    for (const RowCase& c : cases) {
        CellStamps stamps;
        stamps.Prepare(MakeCellHalfSizes(c.cw, c.ch, c.quality, c.cw < 0 ? 0 : 1), c.squares);
        // Must give the same entry, brush and pen as the reference loop below works out for
        // itself; a change to one needs the same change in the other.
        const CellLook look(c.threshold, [&](std::uint8_t v) {
            const bool full = c.fullEvery > 0 && v % c.fullEvery == 0;
            // With outlines, multiples of 3 still get a pen of their own brush colour, so outlined
            // and plain cells meet in one row.
            const QRgb pen = c.outlines && v % 3 != 0 ? qRgb(0, 0, 0) : Brush(v);
            return CellLook::Cell{full ? kFullCell : ScaleIndexOfValue(nullptr, v), Brush(v), pen};
        });
        // Runs of empty cells, some of them eight or more long, between loaded ones.
        std::vector<std::uint8_t> values(std::size_t(kCells) * 6);
        // A run may have length 0, in which case the loop simply draws again; i moves only when a
        // value is written.
        for (std::size_t i = 0; i < values.size();) {
            const int run = int(random() % 12);
            const bool empty = random() % 2 == 0;
            for (int k = 0; k < run && i < values.size(); ++k, ++i)
                values[i] = empty ? 0 : std::uint8_t(1 + random() % 255);
        }
        std::vector<int> xs(kCells);
        // Rounding makes the gaps uneven: with 1.953 the centres of cells 9, 10 and 11 are 18, 20
        // and 21, so neighbours overlap by differing amounts.
        for (int i = 0; i < kCells; ++i)
            xs[std::size_t(i)] = c.firstX + int(std::lround(i * c.spacing));
        QImage together(kW, kH, QImage::Format_RGB32);
        // Every pixel starts with a colour of its own, so one that is wrongly written or copied
        // from elsewhere differs from the reference.
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                together.setPixel(x, y, qRgb(x, y, 99));
        QImage oneByOne = together.copy();
        PixelTarget a(together), b(oneByOne);
        // Shared by all the rows of a case, so anything left over from one row would show in the
        // next.
        RowBuffer buffer;
        // Rows that overlap, and rows past the top and the bottom.
        const int ys[] = {-4, 3, 5, 40, 43, 44, 87, 93};
        for (std::size_t r = 0; r < std::size(ys); ++r) {
            // Six different rows of values serve eight positions; the last two use the first two
            // again.
            const std::uint8_t* row = values.data() + (r % 6) * kCells;
            stamps.DrawRow(a, ys[r], row, xs.data(), kCells, c.step, look, buffer);
            // In index order, so where cells overlap the later one covers the earlier, also when
            // negative spacing puts it to the left. DrawRow has to keep that order.
            for (int i = 0; i < kCells; i += c.step) {
                const std::uint8_t v = row[i];
                if (v < c.threshold)
                    continue;
                const bool full = c.fullEvery > 0 && v % c.fullEvery == 0;
                const QRgb pen = c.outlines && v % 3 != 0 ? qRgb(0, 0, 0) : Brush(v);
                stamps.Draw(b, xs[std::size_t(i)], ys[r], full ? kFullCell : ScaleIndexOfValue(nullptr, v), Brush(v),
                            pen);
            }
        }
        // Counted first and checked once, which gives one failure per case instead of up to 150 *
        // 90 = 13500.
        int differ = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                differ += together.pixel(x, y) != oneByOne.pixel(x, y);
        EXPECT_EQ(differ, 0) << c.name;
    }
}

// Long rows (the loaded cells are found 64 at a time and placed 16 at a time) drawn with the widest
// stores and with plain ones, the background cleared as the rows reach it, against the background
// filled first and the cells stamped one by one.
TEST(CellRows, WideStoresAndAClearingBackgroundLeaveThePixelsOfCellsStampedOneByOne)
{
    // Like RowCase, with the picture and background sizes added and a single choice between full
    // size and size by value for the whole row.
    struct Case {
        const char* name;
        double cw;
        int quality;
        // Half size no cell falls below; 0 is what lets the 0.4 pixel case shrink to single
        // pixels.
        int minHalf;
        bool squares;
        bool outlines;
        bool full; // every value at full size, else sized by value
        double spacing;
        int firstX;
        int step;
        std::uint8_t threshold;
        int width, height;     // of the picture
        // Where this is smaller than the picture, the pixels beyond it must keep what they had,
        // apart from the cells drawn there.
        int clearW, clearH;    // of the background
    };
    const Case cases[] = {
        {"touching cells over both edges", 1.953, 8, 1, false, false, false, 1.953, -3, 1, 5, 301, 40, 301, 40},
        {"cells apart", 1.953, 8, 1, true, false, true, 4.5, -2, 1, 5, 640, 40, 500, 30},
        {"one pixel cells", 0.4, 8, 0, true, false, false, 1, 0, 1, 1, 150, 20, 150, 20},
        {"right to left", 1.953, 8, 1, false, false, true, -2.3, 290, 1, 5, 301, 40, 301, 40},
        {"wider than eight pixels", 20, 0, 1, true, false, true, 6, -9, 1, 1, 403, 60, 403, 60},
        {"wider than the picture", 14, 0, 1, false, false, true, 1, -3, 1, 1, 6, 30, 6, 30},
        {"sized by value, outlined", 9, 0, 1, false, true, false, 3, 0, 1, 1, 401, 50, 390, 50},
        {"every eighth cell", 3, 8, 1, true, false, true, 2.5, 0, 8, 1, 301, 30, 200, 25},
        {"zero values drawn", 1.953, 8, 1, true, false, false, 1.953, 0, 1, 0, 333, 30, 333, 30},
    };
    // 200 is 3 * 64 + 8 and also 12 * 16 + 8, so both the search for loaded cells and their
    // placing end in a part block.
    constexpr int kCells = 200;
    const QRgb background = qRgb(1, 2, 3);
    std::mt19937 random(11);
    for (const Case& c : cases) {
        // Used by the look and by the reference alike, so both take size and colours from one
        // rule.
        const auto cell = [&](std::uint8_t v) {
            const QRgb pen = c.outlines && v % 3 != 0 ? qRgb(0, 0, 0) : Brush(v);
            return CellLook::Cell{c.full ? kFullCell : ScaleIndexOfValue(nullptr, v), Brush(v), pen};
        };
        const CellLook look(c.threshold, cell);
        // Runs of empty and loaded cells, some longer than a block.
        std::vector<std::uint8_t> values(std::size_t(kCells) * 4);
        for (std::size_t i = 0; i < values.size();) {
            const int run = int(random() % 40);
            const bool empty = random() % 3 == 0;
            // Empty cells are not just zeros: with threshold 5 they take 0 to 4, so a row that
            // tested for zero instead of the threshold would draw too many. A threshold of 0 or 1
            // gives 0.
            for (int k = 0; k < run && i < values.size(); ++k, ++i)
                values[i] = empty ? std::uint8_t(random() % std::max<int>(c.threshold, 1)) : std::uint8_t(1 + random() % 255);
        }
        std::vector<int> xs(kCells);
        for (int i = 0; i < kCells; ++i)
            xs[std::size_t(i)] = c.firstX + int(std::lround(i * c.spacing));
        QImage expected(c.width, c.height, QImage::Format_RGB32);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                expected.setPixel(x, y, qRgb(x, y, 99));
        // Copied before the background is filled in below, so in these two the background can only
        // come from the Background object.
        QImage wide = expected.copy(), plain = expected.copy();
        PixelTarget e(expected);
        // The reference has its whole background before the first cell is drawn.
        for (int y = 0; y < c.clearH; ++y)
            FillPixels(e.bits + std::ptrdiff_t(y) * e.stride, c.clearW, background);
        const CellHalfSizes sizes = MakeCellHalfSizes(c.cw, c.cw, c.quality, c.minHalf);
        CellStamps reference;
        reference.Prepare(sizes, c.squares);
        // Rows that overlap, out of order, and past the top and the bottom.
        const int ys[] = {-2, 4, 3, 9, 10, 17, c.height - 2, c.height + 1};
        for (std::size_t r = 0; r < std::size(ys); ++r) {
            const std::uint8_t* row = values.data() + (r % 4) * kCells;
            for (int i = 0; i < kCells; i += c.step)
                if (row[i] >= c.threshold) {
                    const CellLook::Cell k = cell(row[i]);
                    reference.Draw(e, xs[std::size_t(i)], ys[r], k.entry, k.brush, k.pen);
                }
        }
        for (const auto& [picture, stores] : {std::pair{&wide, CellStores::Widest}, std::pair{&plain, CellStores::Plain}}) {
            CellStamps stamps(stores);
            stamps.Prepare(sizes, c.squares);
            PixelTarget t(*picture);
            Background clearing(t, c.clearW, c.clearH, background);
            RowBuffer buffer;
            for (std::size_t r = 0; r < std::size(ys); ++r)
                stamps.DrawRow(t, ys[r], values.data() + (r % 4) * kCells, xs.data(), kCells, c.step, look, buffer,
                               &clearing);
            // Clears the lines that no row has reached, for instance those between row 17 and the
            // rows at the bottom edge if these did not get there.
            clearing.Through(c.clearH);
        }
        int wideDiffer = 0, plainDiffer = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                wideDiffer += wide.pixel(x, y) != expected.pixel(x, y);
                plainDiffer += plain.pixel(x, y) != expected.pixel(x, y);
            }
        EXPECT_EQ(wideDiffer, 0) << c.name;
        EXPECT_EQ(plainDiffer, 0) << c.name;
    }
}

TEST(CellRows, FillPixelsSetsExactlyItsRun)
{
    // The longest run ends at 5 + 33 = 38, so there are always pixels behind it that must stay 1.
    // A count of 0 must write nothing.
    std::vector<QRgb> line(40);
    for (int from : {0, 1, 5})
        for (int count : {0, 1, 7, 8, 9, 17, 33}) {
            std::fill(line.begin(), line.end(), 1u);
            FillPixels(line.data() + from, count, 2u);
            for (int x = 0; x < 40; ++x)
                EXPECT_EQ(line[std::size_t(x)], x >= from && x < from + count ? 2u : 1u) << from << " " << count;
        }
}

// Takes the fixture for its saved noise threshold, which the test changes.
class KeptUpsampling : public norv::test::DrawFixture {};

TEST_F(KeptUpsampling, FollowsTheImageItsPassesAndTheThreshold)
{
    std::vector<std::uint8_t> image(6 * 5);
    // The last value, 29 * 9 = 261, wraps round to 5, so a low value lies beside the highest ones.
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = std::uint8_t(i * 9);
    TUpsampled kept;
    // Compares a fresh upsampling with the kept one over the whole result: 6 x 5 cells after three
    // doublings are 48 x 40 = 1920 values. All calls share kept, so each one meets what the call
    // before left there.
    const auto same = [&](int w, int h, int passes) {
        std::vector<std::uint8_t> work[2];
        const std::uint8_t* plain = Upsample(image.data(), w, h, passes, work);
        const std::uint8_t* got = UpsampleOnce(image.data(), w, h, passes, kept);
        const std::size_t n = (std::size_t(w) << passes) * (std::size_t(h) << passes);
        return std::equal(plain, plain + n, got);
    };
    lib::gNoiseThreshold = 5;
    EXPECT_TRUE(same(6, 5, 3));
    EXPECT_TRUE(same(6, 5, 3)) << "drawn again";
    // The address and size stay the same and only one value goes from 126 to 250, so the kept
    // result has to be judged by the contents.
    image[14] = 250; // changed where it lies
    EXPECT_TRUE(same(6, 5, 3)) << "image changed";
    lib::gNoiseThreshold = 120;
    EXPECT_TRUE(same(6, 5, 3)) << "threshold changed";
    EXPECT_TRUE(same(6, 5, 1)) << "passes changed";
    // Both shapes have 30 cells in the same memory, so the count alone would not reveal the
    // change.
    EXPECT_TRUE(same(5, 6, 1)) << "grid changed";
    // Without passes there is nothing to keep: the caller gets its own image back, not a copy.
    EXPECT_EQ(UpsampleOnce(image.data(), 6, 5, 0, kept), image.data());
}

} // namespace
