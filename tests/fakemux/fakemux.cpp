// A stand-in for the multiplexer library of the SNX4848S electronics, built as the shared library
// the plate loads from its program folder. It answers the ten entry points as a present board with
// one fixed picture; a test makes the board absent through fakemuxSetPresent.
#include <cstdint>

#define FAKEMUX_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
int gPresent = 1;
int gMeasuring = 0;
int gTests = 0;
constexpr int kSide = 64;
} // namespace

FAKEMUX_EXPORT std::int32_t muxTest()
{
    ++gTests;
    return gPresent ? 0 : 1;
}
FAKEMUX_EXPORT std::int32_t muxOpen() { return gPresent ? 0 : -1; }
FAKEMUX_EXPORT std::int32_t muxMeasure()
{
    gMeasuring = gPresent;
    return 0;
}
FAKEMUX_EXPORT std::int32_t muxClose()
{
    gMeasuring = 0;
    return 0;
}
FAKEMUX_EXPORT std::int32_t muxRelease() { return 0; }
FAKEMUX_EXPORT std::int32_t muxSetPictures(std::int32_t) { return 0; }
FAKEMUX_EXPORT std::int32_t muxGetPictures(std::int32_t* count)
{
    if (count)
        *count = gMeasuring;
    return 0;
}
FAKEMUX_EXPORT std::int32_t muxGetWert(std::int32_t, std::int32_t row, std::int32_t column, std::uint8_t* value)
{
    if (!value)
        return -1;
    const bool inside = row >= 0 && row < kSide && column >= 0 && column < kSide;
    // A print in the middle of the matrix.
    *value = inside && row >= 20 && row < 44 && column >= 24 && column < 40 ? std::uint8_t(row + column) : 0;
    return inside ? 0 : -1;
}
FAKEMUX_EXPORT std::int32_t muxGetDataSize(std::int32_t* size)
{
    if (size)
        *size = kSide * kSide;
    return 0;
}
FAKEMUX_EXPORT std::int32_t muxGetData(void*, std::int32_t) { return 0; }

// Test controls.
FAKEMUX_EXPORT void fakemuxSetPresent(std::int32_t present) { gPresent = present; }
FAKEMUX_EXPORT std::int32_t fakemuxTestCount() { return gTests; }
