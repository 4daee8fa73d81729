// A whole recording's medio-lateral figures read every image once, so this loop sets their pace: it
// reads the image and the kept sides a vector at a time and skips vectors without a loaded cell.
// Sides not found yet stop the loop, which keeps its sums in registers, and are found outside it.
#include "sidesums.h"

#include "footsides.h"

#include <algorithm>

#if defined(__GNUC__) && defined(__x86_64__)
// Without this the byte loop in SumSides takes the whole run and gives the same sums.
#define NORV_SIDE_LANES 1
#include <immintrin.h>
#endif

namespace norv::engine {

namespace {

#ifdef NORV_SIDE_LANES

// Any x86-64.
namespace narrow {
struct Lanes {
    using V = __m128i;
    static constexpr std::size_t N = 16;
    // Unaligned, because a run may begin at any cell.
    static V Load(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }
    static V Splat(std::uint8_t x) { return _mm_set1_epi8(char(x)); }
    static V Zero() { return _mm_setzero_si128(); }
    static V Max(V a, V b) { return _mm_max_epu8(a, b); }
    static V Equal(V a, V b) { return _mm_cmpeq_epi8(a, b); }
    static V And(V a, V b) { return _mm_and_si128(a, b); }
    // The operand order matters: the result is b where a is clear, which the kernel uses for
    // loaded cells not on the first side.
    static V AndNot(V a, V b) { return _mm_andnot_si128(a, b); }
    // Adds each group of 8 bytes into a 64-bit lane, at most 8 x 255 = 2040 a time, so bytes
    // cannot overflow.
    static V AddSums(V sums, V v) { return _mm_add_epi64(sums, _mm_sad_epu8(v, _mm_setzero_si128())); }
    // Bit k stands for byte k of the vector; comparison masks are all ones or all zeros per byte,
    // so the top bit tells.
    static unsigned Bits(V v) { return unsigned(_mm_movemask_epi8(v)); }
    static std::int64_t Total(V sums) { return _mm_cvtsi128_si64(_mm_add_epi64(sums, _mm_unpackhi_epi64(sums, sums))); }
    // Folds the upper half onto the lower until byte 0 holds the maximum of all 16.
    static std::uint8_t Highest(V v)
    {
        v = _mm_max_epu8(v, _mm_srli_si128(v, 8));
        v = _mm_max_epu8(v, _mm_srli_si128(v, 4));
        v = _mm_max_epu8(v, _mm_srli_si128(v, 2));
        v = _mm_max_epu8(v, _mm_srli_si128(v, 1));
        return std::uint8_t(_mm_cvtsi128_si32(v));
    }
};
#include "sidesumskernel.h"
} // namespace narrow

#pragma GCC push_options
#pragma GCC target("avx2,popcnt")
namespace wide {
// Compiled for AVX2, so it must be reached through SumFor, which asks the processor first.
struct Lanes {
    using V = __m256i;
    static constexpr std::size_t N = 32;
    static V Load(const void* p) { return _mm256_loadu_si256(static_cast<const __m256i*>(p)); }
    static V Splat(std::uint8_t x) { return _mm256_set1_epi8(char(x)); }
    static V Zero() { return _mm256_setzero_si256(); }
    static V Max(V a, V b) { return _mm256_max_epu8(a, b); }
    static V Equal(V a, V b) { return _mm256_cmpeq_epi8(a, b); }
    static V And(V a, V b) { return _mm256_and_si256(a, b); }
    static V AndNot(V a, V b) { return _mm256_andnot_si256(a, b); }
    static V AddSums(V sums, V v) { return _mm256_add_epi64(sums, _mm256_sad_epu8(v, _mm256_setzero_si256())); }
    static unsigned Bits(V v) { return unsigned(_mm256_movemask_epi8(v)); }
    static std::int64_t Total(V sums)
    {
        const __m128i two = _mm_add_epi64(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
        return _mm_cvtsi128_si64(_mm_add_epi64(two, _mm_unpackhi_epi64(two, two)));
    }
    static std::uint8_t Highest(V v)
    {
        return narrow::Lanes::Highest(_mm_max_epu8(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1)));
    }
};
#include "sidesumskernel.h"
} // namespace wide
#pragma GCC pop_options

using SumFunction = std::size_t (*)(const std::uint8_t*, std::size_t, std::size_t, std::uint8_t, FootSides&,
                                    SideSums&);

// Both features are asked for because the wide region is compiled with both. The answer is found
// once and kept; ScanLanes::Narrow forces the 16-byte loop.
SumFunction SumFor(ScanLanes lanes)
{
    static const bool wide = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
    return wide && lanes != ScanLanes::Narrow ? wide::Sum : narrow::Sum;
}

#endif

} // namespace

// A threshold of 255 must return early: the kernel compares with threshold + 1, which would wrap
// to 0 and take every cell as loaded.
SideSums SumSides(const std::uint8_t* image, std::size_t begin, std::size_t end, std::uint8_t threshold,
                  FootSides& sides, ScanLanes lanes)
{
    SideSums out;
    // No cell is above the highest value.
    if (!image || threshold == 255 || begin >= end)
        return out;
    std::size_t i = begin;
#ifdef NORV_SIDE_LANES
    // The kernel assigns its totals to `out`, so it runs before the byte loop adds the rest: of 90
    // cells the wide loop takes 64 and leaves 26, the narrow takes 80 and leaves 10.
    i = SumFor(lanes)(image, begin, end, threshold, sides, out);
#endif
    for (; i < end; ++i) {
        const std::uint8_t v = image[i];
        if (v <= threshold)
            continue;
        // The sides are 1 and 2, and 0 in the kept sides means not found yet, hence the index less
        // 1.
        const int z = sides.SideOfIndex(i) - 1;
        ++out.Cells[z];
        out.Load[z] += v;
        out.Highest[z] = std::max(out.Highest[z], v);
    }
    return out;
}

} // namespace norv::engine
