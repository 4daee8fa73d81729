// The spectrum computation: the transform and power spectrum against known signals, and the
// posturology pipeline's frequency axis, length limit and constant curve.
#include "app/tools/fft/utilfft.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

using namespace norv::app;

TEST(UtilFFT, KnownSignalsGiveTheirPowerSpectrum)
{
    // An impulse of 8: every |X[k]|^2 is 1, so 1/64 at 0, 2/64 up to the doubled middle point.
    float re[8] = {1, 0, 0, 0, 0, 0, 0, 0}, im[8] = {};
    ASSERT_TRUE(PowerSpectrum(re, im, 8, 0.5f));
    const float expected[5] = {1.0f / 64, 2.0f / 64, 2.0f / 64, 2.0f / 64, 2.0f / 64};
    for (int k = 0; k <= 4; ++k) {
        EXPECT_FLOAT_EQ(re[k], expected[k]) << k;
        EXPECT_FLOAT_EQ(im[k], k / (8 * 0.5f)) << k;
    }

    // Four cycles of a cosine over 1024 samples: all of it at bin 4.
    std::vector<float> cr(1024), ci(1024, 0.0f);
    for (int n = 0; n < 1024; ++n)
        cr[std::size_t(n)] = float(std::cos(2 * std::numbers::pi * 4 * n / 1024));
    ASSERT_TRUE(PowerSpectrum(cr.data(), ci.data(), 1024, 0.01f));
    EXPECT_NEAR(cr[4], 0.5f, 1e-5);
    for (int k = 0; k <= 512; ++k)
        if (k != 4)
            EXPECT_NEAR(cr[std::size_t(k)], 0.0f, 1e-6) << k;
    EXPECT_FLOAT_EQ(SpectrumMax(cr.data(), 1024), cr[4]);

    // One point is its own transform; sizes that are not powers of two up to 1024 are refused.
    float one = 3.5f, zero = 0;
    EXPECT_TRUE(ComputeFFT(&one, &zero, 1));
    EXPECT_EQ(one, 3.5f);
    for (int bad : {0, -4, 6, 2048})
        EXPECT_FALSE(ComputeFFT(cr.data(), ci.data(), bad)) << bad;
}

TEST(UtilFFT, SpectrumMaxStopsAtTheMiddle)
{
    const float values[8] = {1, 4, 4, 2, 3, 9, 9, 9};
    EXPECT_EQ(SpectrumMax(values, 8), 4.0f);
}

TEST(UtilFFT, PosturoSpectrumUsesTheSamplePeriodAndKeepsTheFirst1024Samples)
{
    // 20 samples a second: the last point is at half that rate, whatever the curve's length.
    std::vector<float> curve(1500);
    for (std::size_t n = 0; n < curve.size(); ++n)
        curve[n] = float(std::sin(2 * std::numbers::pi * 64 * double(n) / 1024));
    const TSpectrum s = PosturoSpectrum(curve, 1.0f / 20, false);
    EXPECT_FLOAT_EQ(s.frequency[512], 10.0f);
    EXPECT_FLOAT_EQ(s.frequency[64], 64 * 20.0f / 1024);
    EXPECT_EQ(std::max_element(s.power.begin(), s.power.end()) - s.power.begin(), 64);

    // Log scale: the peak reads 10, the rest below it and never under 0.
    const TSpectrum log = PosturoSpectrum(curve, 1.0f / 20, true);
    EXPECT_FLOAT_EQ(log.power[64], 10.0f);
    for (float v : log.power)
        EXPECT_GE(v, 0.0f);

    // A constant curve has no power, on either scale.
    for (bool logScale : {false, true}) {
        const TSpectrum flat = PosturoSpectrum(std::vector<float>(1024, 7.25f), 0.05f, logScale);
        EXPECT_EQ(flat.max, 0.0f);
        for (float v : flat.power)
            ASSERT_EQ(v, 0.0f);
    }
}
