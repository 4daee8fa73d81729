// The posturology parameters of a working series and the trace statistics of a pressure-plate
// trace, on series whose answers are known in closed form.
#include "library/base/config.h"
#include "library/base/globals.h"
#include "library/engine/recording/acqui.h"
#include "library/posturo/posturoslots.h"
#include "library/posturo/posturospectrum.h"
#include "library/posturo/posturotrace.h"
#include "library/posturo/resultposturo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

using namespace norv;
using namespace norv::posturo;
constexpr double kPi = std::numbers::pi;

// The tests change the recording `a` first and then build a TResultPosturo on it, so each test
// starts from these defaults: one pair per sample, no header values, 40 Hz, height 170 and shoe
// size 40.
class ResultPosturoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        lib::LoadFootSizeTable();
        a.HeaderValues = 0;
        a.PairsPerSample = 1;
        a.Frequence = 40;
        a.Taille = 170;
        a.Pointure = 40;
    }
    void SetSeries(const std::vector<double>& x, const std::vector<double>& y)
    {
        // A sample is two floats, x and y, hence 8 bytes. The stream gets its full size before the
        // loop because WritePair is handed a sample index, not an append position; 400 samples
        // need 3200 bytes.
        a.PostSamples = QByteArray(qsizetype(x.size()) * 8, '\0');
        for (std::size_t i = 0; i < x.size(); ++i)
            WritePair(a.PostSamples, {1, 0}, qsizetype(i), float(x[i]), float(y[i]));
    }
    // The points run from angle 0 to one step short of the full turn, so the closing chord is
    // missing and n points give n - 1 steps.
    void Circle(int n, double radius)
    {
        std::vector<double> x(static_cast<std::size_t>(n)), y(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            x[std::size_t(i)] = radius * std::cos(2 * kPi * i / n);
            y[std::size_t(i)] = radius * std::sin(2 * kPi * i / n);
        }
        SetSeries(x, y);
    }
    // Feet are placed first because the sway angles are measured from AxisRef. The sample count is
    // not set by CalcParameters: the caller must supply it, here from the stream length. The
    // zeroed buffer makes any position that is not written read as 0.
    std::vector<float> Block1(TResultPosturo& r, int ref = 0)
    {
        r.PlaceFeet(ref);
        r.SampleCount = int(r.Layout().SampleCount(a.PostSamples));
        std::vector<float> b(kBlock1Size, 0.0f);
        EXPECT_TRUE(r.CalcParameters(true, false, b.data()));
        return b;
    }

    engine::TAcqui a;
};

TEST_F(ResultPosturoTest, AConstantSeriesHasNoPathNoSpeedAndNoSurface)
{
    SetSeries(std::vector<double>(400, 7.0), std::vector<double>(400, -12.0));
    TResultPosturo r(a);
    const std::vector<float> b = Block1(r);
    EXPECT_EQ(b[0], 0.0f);
    EXPECT_EQ(b[1], 0.0f);
    EXPECT_EQ(b[2], 0.0f);
    EXPECT_FLOAT_EQ(b[11], 7.0f);
    EXPECT_FLOAT_EQ(b[12], -12.0f);
    EXPECT_EQ(b[22], 0.0f);
    EXPECT_EQ(b[30], 0.0f) << "no spread: no correlation";
    EXPECT_NEAR(b[29], -kPi / 4, 1e-6) << "Cxy 0: s1 0, s2 -1";
    // The sway angles of a constant series are constant: the mean is the angle of its point.
    const double hcg = 170 * 10 * 0.55;
    // The height of 935 is 55 % of 1700, so x = 7 gives atan(7 / 935), about 0.43 degrees. The y
    // angle below is taken from AxisRef instead of from zero.
    EXPECT_NEAR(b[35], std::atan(7.0 / hcg) * 180 / kPi, 1e-4);
    EXPECT_NEAR(b[33], std::atan((-12.0 - r.AxisRef) / hcg) * 180 / kPi, 1e-4);
}

TEST_F(ResultPosturoTest, ACircleGivesItsPathLengthAndEllipse)
{
    const int n = 2048;
    const double radius = 10;
    Circle(n, radius);
    TResultPosturo r(a);
    const std::vector<float> b = Block1(r);
    // With n = 2048 and radius 10 this is 2047 chords of about 0.0307, roughly 62.80 against 62.83
    // for the closed circle.
    const double path = (n - 1) * 2 * radius * std::sin(kPi / n); // one chord short of the round
    EXPECT_NEAR(b[0], path, path * 1e-5);
    // Duration counts all n samples, not the n - 1 intervals: 2048 / 40 = 51.2 s, a mean speed of
    // about 1.23.
    EXPECT_NEAR(b[2], path / (n / 40.0), 1e-3);
    // Over a full turn each coordinate has variance radius² / 2 = 50 and the two are uncorrelated,
    // so both half axes are sqrt(4.6 * 50), about 15.17. The area is then about 723, below the cap
    // of 1000 that the next test reaches.
    const double axis = std::sqrt(4.6 * radius * radius / 2);
    EXPECT_NEAR(b[27], axis, 1e-3);
    EXPECT_NEAR(b[28], axis, 1e-3);
    EXPECT_NEAR(b[1], kPi * axis * axis, 0.05);
    // The deviation divides by n. Dividing by n - 1 would give about 7.0728 instead of 7.0711 and
    // miss the tolerance.
    EXPECT_NEAR(b[22], radius / std::sqrt(2), 1e-4);
    EXPECT_NEAR(b[18], radius, 1e-4);
    EXPECT_NEAR(b[20], -radius, 1e-4);
    EXPECT_NEAR(b[11], 0, 1e-5);
}

TEST_F(ResultPosturoTest, TheEllipseAreaIsCappedBeforeTheLengthRatio)
{
    Circle(1024, 150); // 2.3 pi 150^2, about 162,577 mm^2
    a.SituationDigit = 0;
    a.TypePatient = 0;
    TResultPosturo r(a);
    const std::vector<float> b = Block1(r);
    EXPECT_EQ(b[1], 1000.0f);
    // The ratio must use the capped area: the divisor is 831 * exp(0.6), about 1514, for a path of
    // about 942, so the ratio is near 0.62. With the uncapped area the exponent would be about
    // 97.5 and the ratio would vanish.
    EXPECT_NEAR(b[25], b[0] / (831 * std::exp(0.0006 * 1000)), 1e-4);
}

TEST_F(ResultPosturoTest, NothingIsComputedWithoutHeightFrequencyOrSamples)
{
    Circle(100, 5);
    struct Case {
        int taille, frequence, samples;
    };
    // Each case zeroes one input and keeps the other two valid, so the refusal can only come from
    // that input. A refused call must also leave the caller's buffer untouched.
    for (const Case& c : {Case{0, 40, 100}, Case{170, 0, 100}, Case{170, 40, 0}}) {
        a.Taille = std::uint16_t(c.taille);
        a.Frequence = c.frequence;
        TResultPosturo r(a);
        r.SampleCount = c.samples;
        std::vector<float> b(kBlock1Size, 0.0f);
        EXPECT_FALSE(r.CalcParameters(true, false, b.data()));
        EXPECT_EQ(b, std::vector<float>(kBlock1Size, 0.0f));
    }
}

// With 10 Hz and 200 samples, 30 are dropped at each end and samples 30 to 169 remain. They form
// 14 blocks of ten, alternating 2 and 0, so the x mean is 1. The dropped samples have y = 0 and
// would pull the y mean below 5 if they were counted.
TEST_F(ResultPosturoTest, TheTrimmedBlockLeavesOutThreeSecondsAtEachEnd)
{
    // The centre of gravity: 0 during the first and last 3 s, a square of side 2 in between.
    const int f = 10, n = 200;
    a.Frequence = f;
    a.ForceSamples = QByteArray(n * 8, '\0');
    for (int i = 3 * f; i < n - 3 * f; ++i)
        WritePair(a.ForceSamples, {1, 0}, i, float((i / 10) % 2 * 2), 5.0f);
    TResultPosturo r(a);
    // Set by hand because the series is in ForceSamples here and PostSamples stays empty, so a
    // count taken from it as in Block1 would not fit.
    r.SampleCount = n;
    std::vector<float> b(kBlock1Size, 0.0f);
    ASSERT_TRUE(r.CalcParameters(false, true, b.data()));
    // The trimmed results are read as doubles from the float buffer, which is why their positions
    // lie at least two floats apart and the tolerance can be 1e-9.
    EXPECT_NEAR(GetDouble(b.data(), 37), 1.0, 1e-9);
    EXPECT_NEAR(GetDouble(b.data(), 39), 5.0, 1e-9);
    // Fourteen blocks have 13 changes between them, each a step of 2: a path of 26 over 14 s, a
    // speed of about 1.86.
    const int jumps = (n - 6 * f) / 10 - 1;
    EXPECT_NEAR(GetDouble(b.data(), 41), 2.0 * jumps, 1e-9);
    EXPECT_NEAR(GetDouble(b.data(), 45), 2.0 * jumps / ((n - 6 * f) / double(f)), 1e-9);
    EXPECT_EQ(b[0], 0.0f) << "the trimmed mode writes only its own positions";
}

TEST_F(ResultPosturoTest, ASineShowsInItsBandAndItsPeak)
{
    // 10 cycles over 2048 samples at 40 Hz: 0.195 Hz, inside the 0.16 to 0.24 Hz band.
    const int n = 2048;
    std::vector<double> x(n), y(n);
    for (int i = 0; i < n; ++i) {
        x[std::size_t(i)] = 4 * std::sin(2 * kPi * 10 * i / n);
        y[std::size_t(i)] = 4 * std::sin(2 * kPi * 15 * i / n); // 0.293 Hz, the second band
    }
    SetSeries(x, y);
    // These settings are global, so the test fixes both itself before the spectrum is calculated.
    gFftMode = kFftAmplitude;
    gFftTaper = 0;
    TResultPosturo r(a);
    r.SampleCount = n;
    std::vector<float> b(kBlock2Size, 0.0f);
    r.CalcSpectrum(kPlatformSeries, b.data());
    // Even positions belong to x and odd ones to y: b[2] and b[4] are x in the first and second
    // band, b[3] and b[5] are y. Whole cycle counts put each sine on a single bin, so hardly
    // anything leaks into the other band.
    EXPECT_GT(b[2], 90.0f);
    EXPECT_LT(b[4], 10.0f);
    EXPECT_LT(b[3], 10.0f);
    EXPECT_GT(b[5], 90.0f);

    // Off its bin the sine's spectrum rises to its peak and falls after it: the first fall after
    // the rise is the first peak.
    for (int i = 0; i < n; ++i)
        x[std::size_t(i)] = 4 * std::sin(2 * kPi * 10.3 * i / n);
    SetSeries(x, y);
    std::fill(b.begin(), b.end(), 0.0f);
    r.CalcSpectrum(kPlatformSeries, b.data());
    // The peak is reported at a bin, not interpolated: 10.3 cycles lie nearest bin 10, so the
    // answer is 10 * 40 / 2048 = 0.1953 Hz and not 0.2012 Hz.
    EXPECT_NEAR(b[6], 10 * 40.0 / n, 1e-6);
    EXPECT_GT(b[26], 2.0f);
}

TEST_F(ResultPosturoTest, FeetPlacementClampsTheShoeSize)
{
    struct Case {
        int size, as;
    };
    // Sizes below 27 count as 27 and sizes above 47 as 47; 40 is inside the range and stays. The
    // expected references come from a second object given the clamped size directly.
    const Case cases[] = {{25, 27}, {0, 27}, {50, 47}, {40, 40}};
    for (const Case& c : cases) {
        a.Pointure = std::uint16_t(c.size);
        TResultPosturo r(a);
        r.PlaceFeet(1);
        a.Pointure = std::uint16_t(c.as);
        TResultPosturo want(a);
        want.PlaceFeet(1);
        EXPECT_EQ(r.YRef, want.YRef) << c.size;
        EXPECT_EQ(r.AxisRef, want.AxisRef) << c.size;
    }
    a.Pointure = 27;
    TResultPosturo r(a);
    r.PlaceFeet(0);
    EXPECT_EQ(r.YRef, 0);
    // For size 27 the foot term is cos(15°) * 72, about 69.55, and adding 35 gives about 104.55
    // before a third of the triangle height is taken off.
    const double cf = std::cos(kPi / 12) * 10 * 18.0 * 0.40 + 35 - kTriangleHeight / 3;
    EXPECT_NEAR(r.CfRef, cf, 1e-4);
    r.PlaceFeet(1);
    EXPECT_EQ(r.YRef, r.CfRef);
    r.PlaceFeet(2);
    EXPECT_EQ(r.YRef, r.AxisRef);
    // An unknown reference code falls back to 0. The same object held AxisRef just before, so this
    // also shows that YRef is overwritten.
    r.PlaceFeet(9);
    EXPECT_EQ(r.YRef, 0);
}

TEST(PosturoCut, PointsAreWholeSecondsInOrder)
{
    struct Case {
        float start, end;
        int wantStart, wantEnd;
    };
    // Reversed points are swapped, fractions are dropped and a negative start becomes 0: (12.7,
    // 3.2) is stored as 3 and 12, and the end is also the return value.
    const Case cases[] = {{12.7f, 3.2f, 3, 12}, {-2, 5, 0, 5}, {0, 0, 0, 0}, {4.9f, 4.1f, 4, 4}};
    for (const Case& c : cases) {
        EXPECT_EQ(CutPosturo(c.start, c.end), c.wantEnd);
        EXPECT_EQ(lib::gCutStart, c.wantStart);
        EXPECT_EQ(lib::gCutEnd, c.wantEnd);
    }
}

TEST(PosturoCut, TheCutPartIsClampedToTheSlot)
{
    engine::TAcqui a;
    a.HeaderValues = 0;
    a.PairsPerSample = 1;
    a.Slots = 8;
    // The streams have to exist before the next lines write through the slot pointers.
    a.CreateSlotStreams(8);
    *a.PostRaw[0] = QByteArray(10 * 8 * 8, '\1'); // 8 s at 10 Hz
    *a.PostCurves[0] = QByteArray(10 * 8 * 8, '\2');
    a.PostRates[0] = 10;
    struct Case {
        float start, end;
        qsizetype samples;
    };
    // A cut of 0 to 0 means the whole slot, 80 samples. The end is limited to the 8 s recorded, so
    // 6 to 20 leaves 2 s or 20 samples, and a start past the end leaves none.
    const Case cases[] = {{0, 0, 80}, {2, 5, 30}, {6, 20, 20}, {9, 12, 0}};
    for (const Case& c : cases) {
        CutPosturo(c.start, c.end);
        CopyCutPart(a, 0);
        EXPECT_EQ(a.PostSamples.size(), c.samples * 8) << c.start;
        EXPECT_EQ(a.ForceSamples.size(), c.samples * 8) << c.start;
    }
    // The cut points are global and outlive the test, so they are put back to the whole-slot
    // setting.
    CutPosturo(0, 0);
}

// --- trace statistics ---

std::vector<TracePoint> TraceCircle(int n, double radius)
{
    std::vector<TracePoint> p(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        p[std::size_t(i)] = {true, radius * std::cos(2 * kPi * i / n), radius * std::sin(2 * kPi * i / n)};
    return p;
}

TEST(PosturoTrace, ACircleTraceHasItsLengthRangesAndAreas)
{
    const int n = 360;
    const double radius = 20, t = 25;
    const TraceStatistics s = CalcTraceStatistics(TraceCircle(n, radius), t, 1);
    // One chord is about 0.349, so the 359 steps add up to about 125.3.
    const double chord = 2 * radius * std::sin(kPi / n);
    EXPECT_NEAR(s.values[0], (n - 1) * chord, 1e-3);
    EXPECT_NEAR(s.values[6], 2 * radius, 1e-4);     // X range
    EXPECT_NEAR(s.values[1], kPi * radius * radius, 1e-2);    // range ellipse
    EXPECT_NEAR(s.values[15], 4 * radius * radius, 1e-2);     // rectangle
    EXPECT_NEAR(s.values[16], kPi * radius * radius, 1e-2);   // mean squared distance
    // The envelope, 120 triangles from the centre, lies inside the circle and so the rectangle.
    EXPECT_NEAR(s.values[17], 60 * radius * radius * std::sin(2 * kPi / 120), 1);
    EXPECT_LT(s.values[17], s.values[15]);
    EXPECT_NEAR(s.values[11], 0, 1e-4);
    EXPECT_NEAR(s.values[5], s.values[22], 0);
    // Unlike the posturology block, the trace deviation divides by n - 1: about 14.162 here, where
    // dividing by n would give 14.142. The line above has a tolerance of 0 and so asks for
    // equality.
    EXPECT_NEAR(s.values[5], radius * std::sqrt(n / 2.0 / (n - 1)), 1e-4);
    ASSERT_EQ(s.instability.size(), std::size_t(n));
    EXPECT_EQ(s.instability[0], 0);
    // A step is divided by the time of the whole trace, 360 * 25 = 9000 ms, and not by one image
    // interval. The first image has no step before it, hence its 0.
    EXPECT_NEAR(s.instability[1], chord / (n * t) * 1000, 1e-9);
    EXPECT_NEAR(s.values[13], radius, 1e-4); // X0
}

TEST(PosturoTrace, AGapBreaksTheStepsAndZeroTimeGivesNoSpeeds)
{
    // Only (0,0) to (3,4) and (6,8) to (6,9) join neighbouring images that both have a centre,
    // giving 5 and 1. The x mean is 15 / 5 = 3, not 15 / 4.
    std::vector<TracePoint> p = {{true, 0, 0}, {true, 3, 4}, {false, 0, 0}, {true, 6, 8}, {true, 6, 9}};
    const TraceStatistics s = CalcTraceStatistics(p, 10, 1);
    EXPECT_NEAR(s.values[0], 5 + 1, 1e-6) << "no step into or out of an image without a centre";
    EXPECT_EQ(s.instability.size(), 3u);
    EXPECT_NEAR(s.values[11], (0 + 3 + 6 + 6) / 5.0, 1e-6) << "the mean divides by every image";
    EXPECT_NEAR(s.values[20], 0, 0);
    EXPECT_NEAR(s.values[19], 9, 0);

    const TraceStatistics still = CalcTraceStatistics(p, 0, 1);
    EXPECT_EQ(still.values[0], 0);
    EXPECT_EQ(still.values[2], 0);
    EXPECT_EQ(still.values[4], 0);
    EXPECT_NEAR(still.values[6], 6, 0) << "ranges need no time";
}

// Two points already have a distance between them, yet the spread values stay 0 until there are
// three. The finite check catches a division by n - 1 = 0 for a single image, and an empty trace
// gives 24 zeros.
TEST(PosturoTrace, TwoImagesOrFewerHaveNoSpread)
{
    for (int n : {1, 2}) {
        const TraceStatistics s = CalcTraceStatistics(TraceCircle(n, 5), 10, 1);
        for (int k : {4, 5, 8, 9, 22, 23})
            EXPECT_EQ(s.values[std::size_t(k)], 0.0f) << n << " " << k;
        for (float v : s.values)
            EXPECT_TRUE(std::isfinite(v));
    }
    EXPECT_EQ(CalcTraceStatistics({}, 10, 1).values, (std::array<float, 24>{}));
}

} // namespace
