#pragma once
// The sampling period of a start command: 50 MHz clock ticks per image.
#include <cstdint>

namespace norv::link {

// Ticks of the board's 50 MHz clock per image (50,000,000 / frequency, truncated) for the allowed
// frequencies 20, 40, 50, 60, 70, 80, 100, 150, 200, 300 and 400 Hz; -2 for any other.
std::int64_t PeriodOfFrequency(int frequency);
// The four big-endian bytes of a period.
void EncodePeriod(std::uint32_t period, std::uint8_t out[4]);

} // namespace norv::link
