#pragma once
// What the drawings of a recording keep from one frame to the next: the off-screen picture, the
// upsampling buffers and the cell shapes, so that a recording that plays allocates nothing per
// frame.
#include "drawcells.h"

#include <QImage>
#include <cmath>
#include <cstdint>
#include <vector>

namespace norv::engine {

class TAcqui;

struct TDrawBuffers {
    QImage offscreen;
    std::vector<std::uint8_t> image[2];    // upsampling of the drawn image
    std::vector<std::uint8_t> underlay[2]; // upsampling of the zone view's underlay
    CellStamps pressureStamps;
    CellStamps zoneStamps;
    std::vector<int> xs;
    std::vector<int> ys;
};

// The recording's buffers, made on first use.
TDrawBuffers& BuffersOf(TAcqui& acqui);

// Resampling passes of a quality: 2 -> 1, 4 -> 2, 8 -> 3, anything else 0.
int QualityPasses(int quality);

// The image doubled `passes` times (each pass Resample2x into the other buffer of `work`), then
// every value below the noise threshold set to 0. The source itself when passes is 0.
const std::uint8_t* Upsample(const std::uint8_t* source, int w, int h, int passes,
                             std::vector<std::uint8_t> (&work)[2]);

// Pictures the drawings make are at most this large: their sizes come from the host.
constexpr int kMaxPictureSide = 16384;
constexpr long long kMaxPicturePixels = 64LL * 1024 * 1024;
inline bool PictureSizeAllowed(std::int64_t w, std::int64_t h)
{
    return w > 0 && h > 0 && w <= kMaxPictureSide && h <= kMaxPictureSide && w * h <= kMaxPicturePixels;
}

// Round half to even, held to a range that converts to int safely.
inline int RoundPixel(double v)
{
    if (!(v > -1e9))
        return -1000000000;
    if (v > 1e9)
        return 1000000000;
    return int(std::nearbyint(v));
}

} // namespace norv::engine
