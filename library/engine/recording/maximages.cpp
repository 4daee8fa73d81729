// The maximum images: sensor by sensor, the largest value over the images they cover.
#include "acqui.h"

#include <algorithm>
#include <cstring>

namespace norv::engine {

namespace {

// dst := per-sensor maximum of images [first, last) of the stream; zero when the range is empty.
void MaxOver(TAcqui& a, std::uint8_t* dst, int first, int last)
{
    const int size = a.DimImage;
    std::memset(dst, 0, size);
    for (int k = first; k < last; ++k) {
        const std::uint8_t* src = a.Image(k);
        if (!src || src == dst)
            break;
        for (int i = 0; i < size; ++i)
            dst[i] = std::max(dst[i], src[i]);
    }
}

} // namespace

void TAcqui::BuildMaxImages()
{
    if (TypeAcq == kAcqStatic)
        return;
    const int n = NbImages;
    // A stream without room for its maximum images is left as it is.
    if (TypeAcq == kAcqDynamic) {
        const int half = n / 2;
        if (std::uint8_t* max1 = Image(n))
            MaxOver(*this, max1, 0, half);
        if (std::uint8_t* max2 = Image(n + 1))
            MaxOver(*this, max2, half, 2 * half);
        return;
    }
    if (std::uint8_t* max = Image(n))
        MaxOver(*this, max, 0, n);
}

} // namespace norv::engine
