// The one-pass image sums, in narrow and wide vector lanes, against a plain cell-by-cell reading.
#include "library/engine/results/imagescan.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using namespace norv::engine;

ImageScan Reference(const std::vector<std::uint8_t>& image, int w, int h, std::uint8_t threshold)
{
    ImageScan s;
    for (int r = 0; r < h; ++r) {
        for (int c = 0; c < w; ++c) {
            const std::uint8_t v = image[std::size_t(r) * w + c];
            if (v <= threshold)
                continue;
            ++s.Cells;
            s.Load += v;
            s.ByColumn += std::int64_t(v) * (c + 1);
            s.ByRow += std::int64_t(v) * (r + 1);
            if (c < w / 2) {
                s.LeftLoad += v;
                s.LeftByColumn += std::int64_t(v) * (c + 1);
                s.LeftByRow += std::int64_t(v) * (r + 1);
            }
            std::uint8_t& top = r < h / 2 ? s.Front : s.Rear;
            int& at = r < h / 2 ? s.FrontAt : s.RearAt;
            if (v > top) {
                top = v;
                at = r * w + c;
            }
        }
    }
    return s;
}

void ExpectSame(const ImageScan& x, const ImageScan& y)
{
    EXPECT_EQ(x.Cells, y.Cells);
    EXPECT_EQ(x.Load, y.Load);
    EXPECT_EQ(x.ByColumn, y.ByColumn);
    EXPECT_EQ(x.ByRow, y.ByRow);
    EXPECT_EQ(x.LeftLoad, y.LeftLoad);
    EXPECT_EQ(x.LeftByColumn, y.LeftByColumn);
    EXPECT_EQ(x.LeftByRow, y.LeftByRow);
    EXPECT_EQ(x.Front, y.Front);
    EXPECT_EQ(x.Rear, y.Rear);
    EXPECT_EQ(x.FrontAt, y.FrontAt);
    EXPECT_EQ(x.RearAt, y.RearAt);
}

// Widths around the 16- and 32-column strips and the plates' sizes, multiples of 16 that end on
// each piece count of a 64-column strip, widths whose layout repeats every one to four 64-byte
// chunks with the image or its front rows ending inside a chunk, square plates of each such width,
// heights around the 16-row blocks and the front/rear split, up to the largest image read; sparse, dense and saturated images, a
// print on a quiet plate whose rows and strips lie partly or wholly at or below the threshold, and
// two prints with quiet rows between them; thresholds at both ends.
TEST(ImageScan, NarrowAndWideLanesMatchACellByCellReading)
{
    std::vector<ScanLanes> lanes{ScanLanes::Narrow};
    if (WideLanesAvailable())
        lanes.push_back(ScanLanes::Wide);
    if (WidestLanesAvailable())
        lanes.push_back(ScanLanes::Widest);
    const std::pair<int, int> sizes[] = {{1, 1},   {3, 2},   {15, 17}, {16, 16},  {17, 31},  {31, 33},
                                         {32, 15}, {33, 48}, {47, 1},  {48, 48},  {49, 64},  {50, 7},
                                         {63, 65}, {64, 64}, {96, 20}, {100, 254}, {256, 255},
                                         {16, 2},  {80, 30}, {112, 9}, {128, 1},  {144, 100}, {176, 17},
                                         {240, 254}, {256, 254}, {48, 47}, {16, 5},  {128, 3},  {192, 255},
                                         {32, 32}, {96, 96}, {128, 128}, {192, 192}};
    std::mt19937 random(5);
    for (const int threshold : {0, 30, 254, 255}) {
        for (auto [w, h] : sizes) {
            std::vector<std::uint8_t> image(std::size_t(w) * h);
            for (int fill = 0; fill < 7; ++fill) {
                // An oval print around (centreRow, centreColumn) over noise that stays below 30.
                const double centreRow = random() % (h + 1), centreColumn = random() % (w + 1);
                const double radiusRows = 1 + random() % (h / 2 + 1), radiusColumns = 1 + random() % (w / 3 + 1);
                for (int i = 0; i < w * h; ++i) {
                    std::uint8_t& v = image[std::size_t(i)];
                    const double dr = (i / w - centreRow) / radiusRows, dc = (i % w - centreColumn) / radiusColumns;
                    const double d = dr * dr + dc * dc;
                    switch (fill) {
                    case 0: v = random() % 3 == 0 ? std::uint8_t(random()) : 0; break; // sparse
                    case 1: v = std::uint8_t(random()); break;                         // dense
                    case 2: v = std::uint8_t(252 + random() % 4); break;               // near the top
                    case 4: v = std::uint8_t(random() % 30); break;                    // noise alone
                    case 5: v = std::uint8_t(d < 1 ? 31 + int(224 * (1 - d)) : random() % 30); break; // a print
                    case 6: v = std::uint8_t((i / w) * 6 / h % 4 == 1 ? 31 + random() % 225 : random() % 30); break; // two bands
                    default: v = 255; break;                                           // every sum at its largest
                    }
                }
                const ImageScan expected = Reference(image, w, h, std::uint8_t(threshold));
                for (const ScanLanes l : lanes) {
                    SCOPED_TRACE(testing::Message() << w << "x" << h << " threshold " << threshold << " fill " << fill
                                                    << " lanes " << int(l));
                    ExpectSame(ScanImage(image.data(), w, h, std::uint8_t(threshold), l), expected);
                }
            }
        }
    }
}

} // namespace
