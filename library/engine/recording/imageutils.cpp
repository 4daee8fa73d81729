#include "imageutils.h"

#include "library/base/settings.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace norv::engine {

namespace {
// Four doubles in one vector (two halves where the processor's vectors are narrower).
using F64x4 = double __attribute__((vector_size(32)));
constexpr int kLanes = 4;
} // namespace

// Wider vectors where the processor has them: the same operations in the same order (no fused
// multiply-add), so every cell comes out the same.
__attribute__((target_clones("avx2", "default"))) void Resample2x(const std::uint8_t* src, std::uint8_t* dst, int w,
                                                                   int h)
{
    // Every output cell interpolates between a cell and its right and lower neighbours.
    if (w < 2 || h < 2)
        return;
    const std::uint8_t threshold = lib::gNoiseThreshold;
    constexpr double kRoundShift = 4503599627370496.0; // 2^52
    const int w2 = 2 * w;
    const int h2 = 2 * h;
    const double sx = (w - 0.5) / w2;
    const double sy = (h - 0.5) / h2;
    // The source column and weights of each output column are worked out once per block of
    // columns, and the four neighbours of each output cell gathered as doubles once per row, so
    // that the arithmetic runs over plain arrays the compiler turns into vector code. The
    // expression and its order are those of one cell at a time, so every cell rounds the same.
    constexpr int kBlock = 512;
    int x0s[kBlock];
    double fxs[kBlock], gxs[kBlock];
    double a0[kBlock], a1[kBlock], b0[kBlock], b1[kBlock];
    for (int xb = 0; xb <= w2 - 2; xb += kBlock) {
        const int n = std::min(kBlock, w2 - 1 - xb);
        for (int i = 0; i < n; ++i) {
            const double px = (xb + i) * sx;
            x0s[i] = int(px);
            fxs[i] = std::max(0.0, px - x0s[i]);
            gxs[i] = 1 - fxs[i];
        }
        for (int y = 0; y <= h2 - 2; ++y) {
            const double py = y * sy;
            const int y0 = int(py);
            const double fy = std::max(0.0, py - y0);
            const double gy = 1 - fy;
            const std::uint8_t* r0 = src + y0 * w;
            const std::uint8_t* r1 = r0 + w;
            for (int i = 0; i < n; ++i) {
                const int x0 = x0s[i];
                a0[i] = r0[x0];
                a1[i] = r0[x0 + 1];
                b0[i] = r1[x0];
                b1[i] = r1[x0 + 1];
            }
            std::uint8_t* out = dst + y * w2 + xb;
            // Four cells at a time in vector lanes, then the rest one by one: the same expression.
            int i = 0;
            for (; i + kLanes <= n; i += kLanes) {
                F64x4 fx, gx, p0, p1, q0, q1;
                std::memcpy(&fx, fxs + i, sizeof fx);
                std::memcpy(&gx, gxs + i, sizeof gx);
                std::memcpy(&p0, a0 + i, sizeof p0);
                std::memcpy(&p1, a1 + i, sizeof p1);
                std::memcpy(&q0, b0 + i, sizeof q0);
                std::memcpy(&q1, b1 + i, sizeof q1);
                const F64x4 v = p0 * gx * gy + p1 * fx * gy + q0 * fy * gx + q1 * fx * fy;
                const F64x4 r = (v + kRoundShift) - kRoundShift;
                for (int k = 0; k < kLanes; ++k)
                    out[i + k] = r[k] <= threshold ? 0 : std::uint8_t(std::min(r[k], 255.0));
            }
            for (; i < n; ++i) {
                const double fx = fxs[i], gx = gxs[i];
                const double v = a0[i] * gx * gy + a1[i] * fx * gy + b0[i] * fy * gx + b1[i] * fx * fy;
                // v lies in 0 .. 255: adding and taking off 2^52 rounds it to the nearest integer,
                // ties to even, as nearbyint does in the default rounding mode, without its call.
                const double r = (v + kRoundShift) - kRoundShift;
                out[i] = r <= threshold ? 0 : std::uint8_t(std::min(r, 255.0));
            }
        }
    }
}

void ZeroBelowThreshold(std::uint8_t* buffer, int count, std::uint8_t threshold)
{
    for (int i = 0; i < count; ++i)
        if (buffer[i] < threshold)
            buffer[i] = 0;
}

bool ImageHasLoad(const std::uint8_t* image, int size, std::uint8_t threshold, int n)
{
    if (n <= 0)
        return true;
    int found = 0;
    for (int i = size - 1; i >= 1; --i)
        if (image[i] > threshold && ++found >= n)
            return true;
    return false;
}

void MaxOfBytes(const std::uint8_t* bytes, int count, std::uint8_t* highest, int* index)
{
    std::uint8_t m = 0;
    int at = 0;
    for (int i = 0; i < count; ++i)
        if (bytes[i] > m) {
            m = bytes[i];
            at = i;
        }
    *highest = m;
    *index = at;
}

void ColumnMaxima(const std::uint8_t* image, std::uint8_t* out, int width, int height)
{
    std::fill(out, out + std::max(width, 0), std::uint8_t(0));
    for (int r = 0; r < height; ++r) {
        const std::uint8_t* line = image + r * width;
        for (int c = 0; c < width; ++c)
            out[c] = std::max(out[c], line[c]);
    }
}

void CopyTransposedA(const std::uint8_t* src, std::uint8_t* dst, int w, int h)
{
    for (int i = 0; i < w; ++i)
        for (int j = 0; j < h; ++j)
            dst[j * w + (w - 1 - i)] = src[i * h + j];
}

void CopyTransposedB(const std::uint8_t* src, std::uint8_t* dst, int w, int h)
{
    for (int i = 0; i < w; ++i)
        for (int j = 0; j < h; ++j)
            dst[(h - 1 - j) * w + i] = src[i * h + j];
}

} // namespace norv::engine
