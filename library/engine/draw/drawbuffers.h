#pragma once
// What the drawings of a recording keep from one frame to the next: the off-screen picture, the
// upsampling buffers and the cell shapes, so that a recording that plays allocates nothing per
// frame.
#include "drawcells.h"

#include <QByteArray>
#include <QImage>
#include <cmath>
#include <cstdint>
#include <vector>

namespace norv::engine {

class TAcqui;

// The contact maps of a recording as last counted, and what they were counted from: a recording
// whose images, maximum images or noise threshold change is counted again.
struct TContactMaps {
    int mode = 0;
    std::uint8_t threshold = 0;
    std::int32_t id = -1;
    std::uint8_t kind = 0;
    int images = -1;
    int dim = 0;
    const char* stream = nullptr;
    qsizetype streamSize = -1;
    std::vector<std::uint8_t> maxImages;
    // One map (foot 1) or two (foot 2 follows) of `dim` bytes, and their reference maximum.
    std::vector<std::uint8_t> maps;
    int reference = 0;
};

// The last image a view upsampled and what came of it: the same image drawn again at the same
// quality and noise threshold is not upsampled again.
struct TUpsampled {
    std::vector<std::uint8_t> source;
    int w = 0;
    int h = 0;
    int passes = -1;
    std::uint8_t threshold = 0;
    const std::uint8_t* result = nullptr;
    std::vector<std::uint8_t> work[2];
};

struct TDrawBuffers {
    QImage offscreen;
    TUpsampled pressure;                   // upsampling of the pressure view's image
    RowBuffer row;                         // a row of cells of the pressure view
    std::vector<std::uint8_t> image[2];    // upsampling of the other views' images
    std::vector<std::uint8_t> underlay[2]; // upsampling of the zone view's underlay
    CellStamps pressureStamps;
    CellStamps zoneStamps;
    std::vector<int> xs;
    std::vector<int> ys;
    std::vector<std::uint8_t> isoMap;
    TContactMaps contact;
};

// The recording's buffers, made on first use.
TDrawBuffers& BuffersOf(TAcqui& acqui);

// Resampling passes of a quality: 2 -> 1, 4 -> 2, 8 -> 3, anything else 0.
int QualityPasses(int quality);

// The image doubled `passes` times (each pass Resample2x into the other buffer of `work`): every
// value at or below the noise threshold is 0 in it. The source itself when passes is 0.
const std::uint8_t* Upsample(const std::uint8_t* source, int w, int h, int passes,
                             std::vector<std::uint8_t> (&work)[2]);

// Upsample, or what `last` kept when it was made from the same image, size, passes and noise
// threshold.
const std::uint8_t* UpsampleOnce(const std::uint8_t* source, int w, int h, int passes, TUpsampled& last);

// The grid of a recording's plate, or false when its images cannot hold it.
bool GridOf(const TAcqui& acqui, int* nx, int* ny);
// Image `index` of a stream of the recording's images, or nullptr when the stream does not hold it.
const std::uint8_t* ImageIn(const QByteArray& stream, const TAcqui& acqui, int index);
// A target the views can write pixels into.
inline bool Drawable(const QImage& target) { return !target.isNull() && target.depth() == 32; }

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
