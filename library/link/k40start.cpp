/*
 * Fills the caller's buffer with one K40 start command: header bytes, random filler, the marker
 * laid over that filler, then the end byte.
 */
#include "k40start.h"

namespace norv::link {

std::uint8_t K40MarkerValue(int position) { return std::uint8_t((position * 13 + 0x2B) & 0xFF); }

void BuildK40Start(std::uint8_t* out, int frequency, int deferred, int count, QRandomGenerator& random)
{
    out[0] = 0x14;
    out[1] = std::uint8_t(frequency);
    out[2] = std::uint8_t(deferred);
    out[3] = std::uint8_t(count >> 8);
    out[4] = std::uint8_t(count);
    std::uint8_t* filler = out + kK40FillerOffset;
    for (int i = 0; i < kK40FillerSize; ++i)
        filler[i] = std::uint8_t(random.bounded(256));
    // Marker written after the random fill, which would overwrite it. For position 16 it is 16 x
    // 13 + 43 = 251.
    const int position = 16 + int(random.bounded(240));
    filler[0] = std::uint8_t(position);
    filler[position] = K40MarkerValue(position);
    out[kK40StartSize - 1] = 0xFF;
}

} // namespace norv::link
