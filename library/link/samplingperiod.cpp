/*
 * Turns an image frequency into clock ticks and packs the ticks into four bytes, most significant
 * first.
 */
#include "samplingperiod.h"

namespace norv::link {

std::int64_t PeriodOfFrequency(int frequency)
{
    static constexpr int kAllowed[] = {20, 40, 50, 60, 70, 80, 100, 150, 200, 300, 400};
    // 60 Hz gives 833,333 ticks; 90 Hz is not listed and gives -2, which must be caught before the
    // unsigned EncodePeriod.
    for (int f : kAllowed)
        if (f == frequency)
            return 50'000'000 / frequency;
    return -2;
}

void EncodePeriod(std::uint32_t period, std::uint8_t out[4])
{
    // 2,500,000 ticks (20 Hz) become 00 26 25 A0 in hexadecimal.
    out[0] = std::uint8_t(period >> 24);
    out[1] = std::uint8_t(period >> 16);
    out[2] = std::uint8_t(period >> 8);
    out[3] = std::uint8_t(period);
}

} // namespace norv::link
