/*
 * Checks that the frequencies of a fixed list convert to a clock period and pack into four bytes,
 * and that others are refused.
 */
#include "library/link/samplingperiod.h"

#include <gtest/gtest.h>

using namespace norv::link;

TEST(SamplingPeriod, AllowedFrequenciesGiveTheirClockTicks)
{
    struct Case {
        int frequency;
        std::uint8_t bytes[4];
    };
    // The period is 50,000,000 / frequency with the fraction dropped, high byte first: 70 Hz gives
    // 714,285, or 00 0A E6 2D.
    const Case cases[] = {
        {20, {0x00, 0x26, 0x25, 0xA0}},  {40, {0x00, 0x13, 0x12, 0xD0}},  {50, {0x00, 0x0F, 0x42, 0x40}},
        {60, {0x00, 0x0C, 0xB7, 0x35}},  {70, {0x00, 0x0A, 0xE6, 0x2D}},  {80, {0x00, 0x09, 0x89, 0x68}},
        {100, {0x00, 0x07, 0xA1, 0x20}}, {150, {0x00, 0x05, 0x16, 0x15}}, {200, {0x00, 0x03, 0xD0, 0x90}},
        {300, {0x00, 0x02, 0x8B, 0x0A}}, {400, {0x00, 0x01, 0xE8, 0x48}},
    };
    for (const Case& c : cases) {
        const std::int64_t period = PeriodOfFrequency(c.frequency);
        ASSERT_GT(period, 0) << c.frequency;
        std::uint8_t out[4] = {};
        EncodePeriod(std::uint32_t(period), out);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(out[i], c.bytes[i]) << c.frequency << " Hz byte " << i;
    }
}

TEST(SamplingPeriod, OtherFrequenciesAreRefused)
{
    // 25 and 1000 would divide evenly too, so the list decides and not the arithmetic.
    for (int f : {25, 0, -100, 10, 19, 99, 350, 500, 1000})
        EXPECT_EQ(PeriodOfFrequency(f), -2) << f;
}
