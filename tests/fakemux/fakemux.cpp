// A stand-in for the multiplexer library of the SNX4848S electronics, built as the shared library
// the plate loads from its program folder. It answers the ten entry points as a present board with
// one fixed picture; a test makes the board absent through fakemuxSetPresent or gives it a picture
// of its own through fakemuxSetPicture.
#include <cstdint>

#define FAKEMUX_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
int gPresent = 1;
int gMeasuring = 0;
int gPictureAsks = 0;
int gTests = 0;
constexpr int kSide = 64;
// A picture set by a test, else the print below.
std::uint8_t gPicture[kSide * kSide];
bool gOwnPicture = false;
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
    ++gPictureAsks;
    if (count)
        *count = gMeasuring;
    return 0;
}
FAKEMUX_EXPORT std::int32_t muxGetWert(std::int32_t, std::int32_t row, std::int32_t column, std::uint8_t* value)
{
    if (!value)
        return -1;
    const bool inside = row >= 0 && row < kSide && column >= 0 && column < kSide;
    if (gOwnPicture) {
        *value = inside ? gPicture[row * kSide + column] : 0;
        return inside ? 0 : -1;
    }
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
FAKEMUX_EXPORT std::int32_t fakemuxMeasuring() { return gMeasuring; }
// How many times the library asked for a picture.
FAKEMUX_EXPORT std::int32_t fakemuxPictureAsks() { return gPictureAsks; }
// The 64 x 64 picture the board gives from now on (row-major); null gives back the print.
FAKEMUX_EXPORT void fakemuxSetPicture(const std::uint8_t* cells)
{
    gOwnPicture = cells != nullptr;
    for (int i = 0; cells && i < kSide * kSide; ++i)
        gPicture[i] = cells[i];
}
