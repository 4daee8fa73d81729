#pragma once
// The K40 start command: 14, frequency, deferred, count high, count low, 1501 filler bytes, FF.
// The filler is random apart from its marker, which the board checks before it accepts the command:
// the first filler byte names a position p inside the filler (16..255), and the filler byte at p
// holds (p x 13 + 0x2B) mod 256.
#include <QRandomGenerator>
#include <cstdint>

namespace norv::link {

constexpr int kK40StartSize = 1507;
constexpr int kK40FillerOffset = 5;
constexpr int kK40FillerSize = 1501;

std::uint8_t K40MarkerValue(int position);
// Writes the 1507 bytes of the command to `out`.
void BuildK40Start(std::uint8_t* out, int frequency, int deferred, int count, QRandomGenerator& random);

} // namespace norv::link
