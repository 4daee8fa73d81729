// Scans, resampling and copies of byte images; plate centimetres; text helpers.
#include "engine/acquitestutil.h"

#include "library/engine/recording/imageutils.h"
#include "library/engine/recording/textutils.h"
#include "library/link/plate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace norv::engine;
using norv::test::ThresholdGuard;

TEST(Resample2x, UniformImageFillsAllButTheLastRowAndColumn)
{
    ThresholdGuard guard(30);
    for (const auto& [w, h] : {std::pair{4, 3}, std::pair{48, 48}}) {
        const std::vector<std::uint8_t> src(std::size_t(w * h), 77);
        std::vector<std::uint8_t> dst(std::size_t(4 * w * h), 0);
        Resample2x(src.data(), dst.data(), w, h);
        for (int y = 0; y < 2 * h; ++y)
            for (int x = 0; x < 2 * w; ++x)
                ASSERT_EQ(dst[y * 2 * w + x], (x == 2 * w - 1 || y == 2 * h - 1) ? 0 : 77) << w << "x" << h << " at " << x << "," << y;
    }
    // At or below the threshold everything is blank.
    const std::vector<std::uint8_t> faint(12, 30);
    std::vector<std::uint8_t> out(48, 0);
    Resample2x(faint.data(), out.data(), 4, 3);
    EXPECT_EQ(out, std::vector<std::uint8_t>(48, 0));
}

TEST(Resample2x, InterpolatesBetweenNeighbours)
{
    ThresholdGuard guard(0);
    // Two columns 0 and 200: sx = 1.5 / 4, so output columns 0..2 sit at 0, 0.375 and 0.75.
    const std::vector<std::uint8_t> src{0, 200, 0, 200};
    std::vector<std::uint8_t> dst(16, 0);
    Resample2x(src.data(), dst.data(), 2, 2);
    EXPECT_EQ(dst[0], 0);
    EXPECT_EQ(dst[1], 75);
    EXPECT_EQ(dst[2], 150);
    EXPECT_EQ(dst[4 + 1], 75);
}

// Output cell (x, y) from the definition in whole numbers: column x sits at x (2w - 1) / 4w, that
// is at x0 + X / 4w, and likewise for rows, so the cell is V / 16wh for an integer V, rounded
// half to even; `ties` counts the cells that fall exactly on a half.
int ExactCell(const std::vector<std::uint8_t>& src, int w, int h, int x, int y, int threshold, int& ties)
{
    const std::int64_t dx = 4 * w, dy = 4 * h;
    const std::int64_t x0 = x * (2 * w - 1) / dx, fx = x * (2 * w - 1) % dx;
    const std::int64_t y0 = y * (2 * h - 1) / dy, fy = y * (2 * h - 1) % dy;
    auto at = [&](std::int64_t r, std::int64_t c) -> std::int64_t { return src[std::size_t(r * w + c)]; };
    // A weight of 0 may name a cell past the edge: it is never read.
    const std::int64_t x1 = fx ? x0 + 1 : x0, y1 = fy ? y0 + 1 : y0;
    const std::int64_t v = at(y0, x0) * (dx - fx) * (dy - fy) + at(y0, x1) * fx * (dy - fy) +
                           at(y1, x0) * (dx - fx) * fy + at(y1, x1) * fx * fy;
    const std::int64_t d = dx * dy;
    std::int64_t q = v / d;
    const std::int64_t twice = 2 * (v % d);
    ties += twice == d;
    if (twice > d || (twice == d && q % 2 == 1))
        ++q;
    return q <= threshold ? 0 : int(q);
}

std::vector<std::uint8_t> Picture(const char* kind, int w, int h, std::mt19937& random)
{
    std::vector<std::uint8_t> img(std::size_t(w * h));
    for (int i = 0; i < w * h; ++i) {
        const int r = i / w, c = i % w;
        img[std::size_t(i)] = std::string(kind) == "zero"          ? 0
                              : std::string(kind) == "full"        ? 255
                              : std::string(kind) == "alternating" ? ((r + c) % 2 ? 255 : 0)
                                                                   : std::uint8_t(random() % 2 ? random() % 256 : random() % 2);
    }
    return img;
}

// Every kernel the processor has against the exact value of every cell, on sides that take each
// of the kernels' forms (powers of two in 16-bit lanes, floats, doubles and 32-bit integers, narrow,
// wide, and wide but two or four rows high; other sides through the reciprocal on a grid, split,
// and in doubles; blocks of columns), extreme pictures and thresholds. The last row and column are
// left as they were.
TEST(Resample2x, EveryKernelRoundsTheExactValueHalfToEven)
{
    std::mt19937 random(5);
    const std::pair<int, int> sides[] = {{2, 2}, {3, 3}, {5, 3}, {7, 40}, {48, 48}, {64, 64}, {2, 49}, {127, 62}, {82, 96}, {300, 3}, {256, 256},
                                         {60, 60}, {32, 256}, {128, 64}, {128, 2}, {512, 4}};
    for (const TSimd simd : {TSimd::Avx512, TSimd::Avx2, TSimd::Sse2}) {
        std::uint8_t probe[4] = {}, probed[16] = {};
        if (!Resample2xWith(simd, probe, probed, 2, 2))
            continue; // not on this processor
        for (const auto& [w, h] : sides) {
            int ties = 0;
            for (const char* kind : {"random", "random", "zero", "full", "alternating"})
                for (const int threshold : {0, 30, 255}) {
                    if (w * h > 5000 && (threshold != 30 || std::string(kind) != "random"))
                        continue; // the large sides once, to keep the run short
                    ThresholdGuard guard{std::uint8_t(threshold)};
                    const std::vector<std::uint8_t> src = Picture(kind, w, h, random);
                    std::vector<std::uint8_t> dst(std::size_t(4 * w * h), 0xA5);
                    ASSERT_TRUE(Resample2xWith(simd, src.data(), dst.data(), w, h));
                    for (int y = 0; y < 2 * h; ++y)
                        for (int x = 0; x < 2 * w; ++x) {
                            const bool edge = x == 2 * w - 1 || y == 2 * h - 1;
                            const int expected = edge ? 0xA5 : ExactCell(src, w, h, x, y, threshold, ties);
                            ASSERT_EQ(dst[std::size_t(y * 2 * w + x)], expected)
                                << int(simd) << " " << w << "x" << h << " " << kind << " threshold " << threshold << " at "
                                << x << "," << y;
                        }
                }
            // The pictures must put cells on exact halves, where rounding can go wrong.
            EXPECT_GT(ties, 0) << w << "x" << h;
        }
    }
}

// Where 4w and 4h are powers of two, the plain per-cell expression in doubles is exact too: the
// kernels give the very same bytes as it does.
TEST(Resample2x, PowersOfTwoGiveTheBytesOfThePlainDoubleExpression)
{
    std::mt19937 random(7);
    for (const int threshold : {0, 30}) {
        ThresholdGuard guard{std::uint8_t(threshold)};
        for (const int side : {32, 64}) {
            const int w = side, h = side;
            const std::vector<std::uint8_t> src = Picture("random", w, h, random);
            std::vector<std::uint8_t> dst(std::size_t(4 * w * h), 0);
            Resample2x(src.data(), dst.data(), w, h);
            const double sx = (w - 0.5) / (2 * w);
            const double sy = (h - 0.5) / (2 * h);
            for (int y = 0; y <= 2 * h - 2; ++y)
                for (int x = 0; x <= 2 * w - 2; ++x) {
                    const double px = x * sx, py = y * sy;
                    const int x0 = int(px), y0 = int(py);
                    const double fx = std::max(0.0, px - x0), gx = 1 - fx;
                    const double fy = std::max(0.0, py - y0), gy = 1 - fy;
                    const std::uint8_t* r0 = src.data() + y0 * w;
                    const std::uint8_t* r1 = r0 + w;
                    const double r = std::nearbyint(r0[x0] * gx * gy + r0[x0 + 1] * fx * gy + r1[x0] * fy * gx +
                                                    r1[x0 + 1] * fx * fy);
                    const int expected = r <= threshold ? 0 : int(std::min(r, 255.0));
                    ASSERT_EQ(dst[std::size_t(y * 2 * w + x)], expected) << w << "x" << h << " at " << x << "," << y;
                }
        }
    }
}

TEST(ImageScans, LoadTestNeverReadsCellZero)
{
    std::vector<std::uint8_t> img(16, 0);
    img[0] = 255;
    EXPECT_FALSE(ImageHasLoad(img.data(), 16, 30, 1));
    EXPECT_TRUE(ImageHasLoad(img.data(), 16, 30, 0));
    img[15] = 31;
    img[1] = 31;
    img[7] = 30;
    EXPECT_TRUE(ImageHasLoad(img.data(), 16, 30, 2));
    EXPECT_FALSE(ImageHasLoad(img.data(), 16, 30, 3));
}

TEST(ImageScans, MaximaAndThresholding)
{
    const std::vector<std::uint8_t> img{1, 9, 3, 9, 2, 0};
    std::uint8_t highest = 1;
    int index = -1;
    MaxOfBytes(img.data(), 6, &highest, &index);
    EXPECT_EQ(highest, 9);
    EXPECT_EQ(index, 1);
    MaxOfBytes(img.data(), 0, &highest, &index);
    EXPECT_EQ(highest, 0);
    EXPECT_EQ(index, 0);

    std::vector<std::uint8_t> columns(3, 99);
    ColumnMaxima(img.data(), columns.data(), 3, 2);
    EXPECT_EQ(columns, (std::vector<std::uint8_t>{9, 9, 3}));

    std::vector<std::uint8_t> buf{5, 10, 11, 4};
    ZeroBelowThreshold(buf.data(), 4, 10);
    EXPECT_EQ(buf, (std::vector<std::uint8_t>{0, 10, 11, 0}));
}

TEST(ImageScans, TransposedCopiesTurnAQuarter)
{
    // Source: 2 rows of 3 bytes (w = 2, h = 3); destination 3 rows of 2 bytes.
    const std::vector<std::uint8_t> src{1, 2, 3, 4, 5, 6};
    std::vector<std::uint8_t> dst(6, 0);
    CopyTransposedA(src.data(), dst.data(), 2, 3);
    EXPECT_EQ(dst, (std::vector<std::uint8_t>{4, 1, 5, 2, 6, 3}));
    CopyTransposedB(src.data(), dst.data(), 2, 3);
    EXPECT_EQ(dst, (std::vector<std::uint8_t>{3, 6, 2, 5, 1, 4}));
}

TEST(PlateCentimetres, CentreIsZeroAndRowsGrowUpwards)
{
    norv::link::TPlate plate;
    plate.NbCapX = 48;
    plate.NbCapY = 64;
    plate.DimCapX = 8.0f;
    plate.DimCapY = 7.5f;
    EXPECT_DOUBLE_EQ(plate.ColToCm((48 - 1) / 2.0), 0.0);
    EXPECT_DOUBLE_EQ(plate.RowToCm((64 - 1) / 2.0), 0.0);
    EXPECT_DOUBLE_EQ(plate.ColToCm(47), 18.8);
    EXPECT_GT(plate.RowToCm(0), 0.0);
    EXPECT_DOUBLE_EQ(plate.RowToCm(0), 23.625);
}

TEST(TextHelpers, ReplaceCharAndMarkerNames)
{
    QString text = "1,5,2";
    ReplaceChar(text, ',', '.');
    EXPECT_EQ(text, "1.5.2");
    EXPECT_EQ(MarkerName(1), "T1");
    EXPECT_EQ(MarkerName(4), "T4");
    EXPECT_TRUE(MarkerName(0).isEmpty());
}

} // namespace
