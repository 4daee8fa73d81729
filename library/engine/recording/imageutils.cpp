#include "imageutils.h"

#include "library/base/settings.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <utility>

// GCC 12 takes the AVX-512 headers' deliberately undefined vectors for uninitialised ones.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>
#pragma GCC diagnostic pop

namespace norv::engine {

// Resample2x once per instruction set: the kernel is the same, only widening bytes, rounding to
// bytes and the fused multiply-add differ; AVX-512 (with VBMI) has kernels of its own for sides up
// to 64 columns and for wider power-of-two sides, and takes the shared one for the rest. The
// rounding instructions round to nearest, ties to even, in the default rounding mode.
namespace {

#pragma GCC push_options
#pragma GCC target("arch=x86-64-v4", "avx512vbmi")
namespace avx512 {
constexpr bool kHasFma = true;
struct Floats {
    using T = float;
    using V = __m512;
    using Bytes = std::uint8_t __attribute__((vector_size(64)));
    static constexpr int kCount = 16;
    static constexpr int kGroup = 4;
    static V Widen(const std::uint8_t* p) { return _mm512_cvtepi32_ps(_mm512_cvtepu8_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)))); }
    static Bytes Round(const V (&v)[kGroup], std::uint8_t threshold)
    {
        // The packs work within 128-bit lanes: lane l ends up holding cells 4l .. 4l + 3 of each
        // vector in turn, which the last permutation puts back in order.
        const __m512i ab = _mm512_packus_epi32(_mm512_cvtps_epi32(v[0]), _mm512_cvtps_epi32(v[1]));
        const __m512i cd = _mm512_packus_epi32(_mm512_cvtps_epi32(v[2]), _mm512_cvtps_epi32(v[3]));
        const __m512i order = _mm512_setr_epi32(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
        const __m512i b = _mm512_permutexvar_epi32(order, _mm512_packus_epi16(ab, cd));
        return Bytes(_mm512_maskz_mov_epi8(_mm512_cmpgt_epu8_mask(b, _mm512_set1_epi8(char(threshold))), b));
    }
    static V Fma(V a, float b, V c) { return _mm512_fmadd_ps(a, _mm512_set1_ps(b), c); }
};
struct Doubles {
    using T = double;
    using V = __m512d;
    using Bytes = std::uint8_t __attribute__((vector_size(32)));
    static constexpr int kCount = 8;
    static constexpr int kGroup = 4;
    static V Widen(const std::uint8_t* p) { return _mm512_cvtepi32_pd(_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)))); }
    static Bytes Round(const V (&v)[kGroup], std::uint8_t threshold)
    {
        // As with floats, two vectors of doubles making one of 32-bit integers.
        const __m512i ab = _mm512_inserti64x4(_mm512_castsi256_si512(_mm512_cvtpd_epi32(v[0])), _mm512_cvtpd_epi32(v[1]), 1);
        const __m512i cd = _mm512_inserti64x4(_mm512_castsi256_si512(_mm512_cvtpd_epi32(v[2])), _mm512_cvtpd_epi32(v[3]), 1);
        const __m512i words = _mm512_packus_epi32(ab, cd);
        const __m512i order = _mm512_setr_epi32(0, 4, 8, 12, 1, 5, 9, 13, 0, 0, 0, 0, 0, 0, 0, 0);
        const __m256i b = _mm512_castsi512_si256(_mm512_permutexvar_epi32(order, _mm512_packus_epi16(words, words)));
        return Bytes(_mm256_maskz_mov_epi8(_mm256_cmpgt_epu8_mask(b, _mm256_set1_epi8(char(threshold))), b));
    }
};
#include "resample2xkernel.h"

// Sides up to 64 columns in 16-bit lanes. Source bytes less 128 (signed) times whole weights under
// 256 (unsigned) give each interpolated pair of rows in one multiply-add of bytes, both rows of a
// column side by side in a 32-bit lane; one multiply-add of words then gives V less a constant for
// an output row, in 32 bits. Even columns use their weights halved, which keeps them under 256
// and doubles their share of the division. The cell is V / 16wh + 2^23 rounded once in a fused
// step (exact where 16wh is a power of two) or after the split reciprocal, which leaves the byte
// in the low bits of the float.
constexpr int kNarrowMax = 64;

// The first `left` bytes of v (all 64 from 64 on), at the end of an output row.
inline void StoreUpTo(std::uint8_t* at, __m512i v, int left)
{
    if (left >= 64)
        _mm512_storeu_si512(at, v);
    else
        _mm512_mask_storeu_epi8(at, (__mmask64(1) << left) - 1, v);
}

inline bool NarrowFits(int w, int h)
{
    return w <= kNarrowMax && std::int64_t(16) * w * h <= (1 << 16);
}

template <std::size_t N, class F>
constexpr std::array<std::uint8_t, N> Table(F f)
{
    std::array<std::uint8_t, N> a{};
    for (std::size_t i = 0; i < N; ++i)
        a[i] = std::uint8_t(f(int(i)));
    return a;
}
// Lane i of a block of 16 columns: source columns p and p + 1 of both rows, p = (i + 1) / 2 counted
// from the left neighbour of the block's first column.
alignas(64) constexpr auto kPick = Table<64>([](int b) { return (b % 4 >= 2 ? 64 : 0) + (b / 4 + 1) / 2 + b % 2; });
// The low bytes of the 32-bit lanes of two vectors, in the lower half.
alignas(64) constexpr auto kLowBytes = Table<64>([](int b) { return (b % 32 >= 16 ? 64 : 0) + 4 * (b % 16); });
// The first block's weights less 2w where kTwiceW has it: (k, 2w - k) in lane 2k, (2w + i, 2w - i)
// in odd lanes i; the next block's are 8 (16 in odd lanes) further from 2w.
alignas(64) constexpr auto kWeightBase = Table<64>([](int b) {
    const int i = b / 4;
    return (i % 2 ? i : i / 2) * (b % 2 ? -1 : 1);
});
alignas(64) constexpr auto kWeightStep = Table<64>([](int b) { return (b / 4 % 2 ? 16 : 8) * (b % 2 ? -1 : 1); });
constexpr __mmask64 kTwiceW = 0xFAFA'FAFA'FAFA'FAFA;

// How a cell's V is divided: exactly, by a power of two; by the reciprocal in a fused step onto
// 384 plus steps of 2^-15, then rounded, where the reciprocal's error (128 times its own at most)
// is under half a step and values not on a half lie more than half a step from it, so that halves
// come back onto theirs and nothing else reaches one; otherwise by the split reciprocal.
enum class Division { Exact, Snapped, Split };
constexpr float kSnap = 384;

inline Division DivisionFor(int w, int h)
{
    const double d = 16.0 * w * h;
    if (PowerOfTwo(std::int64_t(d)))
        return Division::Exact;
    // |V / 16wh| <= 128 less the reciprocal's rounding, against the grid's half step.
    const double error = 128 * std::abs(double(float(1 / d)) * d - 1);
    return error < 0x1p-16 && 1 / d - error > 0x1p-16 ? Division::Snapped : Division::Split;
}

template <Division kDivision>
void UpsampleNarrow(const std::uint8_t* src, std::uint8_t* dst, int w, int h, std::uint8_t threshold)
{
    // Source rows, biased, with column -1 at byte 0 and blanks (0, biased) past the end; each row
    // is made two pairs before it is read, so that its loads never straddle its stores.
    constexpr int kStride = 128;
    alignas(64) std::uint8_t ring[4][kStride];
    const __m512i bias = _mm512_set1_epi8(char(0x80));
    for (auto& row : ring) {
        _mm512_store_si512(row, bias);
        _mm512_store_si512(row + 64, bias);
    }
    const __mmask64 rowMask = w >= 64 ? ~__mmask64(0) : (__mmask64(1) << w) - 1;
    auto prepare = [&](int r) __attribute__((always_inline)) {
        const __m512i v = _mm512_maskz_loadu_epi8(rowMask, src + std::size_t(r) * w);
        _mm512_storeu_si512(ring[r % 4] + 1, _mm512_xor_si512(v, bias));
    };
    const int columns = 2 * w - 1; // the last one is left alone
    const int vectors = (columns + 15) / 16;
    alignas(64) __m512i weights[kNarrowMax / 8];
    {
        const __m512i step = _mm512_load_si512(kWeightStep.data());
        __m512i v = _mm512_mask_add_epi8(_mm512_load_si512(kWeightBase.data()), kTwiceW,
                                         _mm512_load_si512(kWeightBase.data()), _mm512_set1_epi8(char(2 * w)));
        for (int m = 0; m < vectors; ++m, v = _mm512_add_epi8(v, step))
            weights[m] = v;
    }
    const __m512i pick = _mm512_load_si512(kPick.data());
    const __m512i lowBytes = _mm512_load_si512(kLowBytes.data());
    const double d = 16.0 * w * h;
    // Odd lanes divide by 16wh, even ones (halved weights) by 8wh.
    const __m512 reciprocal = _mm512_mask_mov_ps(_mm512_set1_ps(float(2 / d)), 0xAAAA, _mm512_set1_ps(float(1 / d)));
    const __m512 reciprocalLow = _mm512_mask_mov_ps(_mm512_set1_ps(float(2 / d - double(float(2 / d)))), 0xAAAA,
                                                    _mm512_set1_ps(float(1 / d - double(float(1 / d)))));
    const __m512 offset = _mm512_set1_ps(8388608.0f + 128.0f);
    const __m512 snap = _mm512_set1_ps(kSnap), snapOffset = _mm512_set1_ps(8388608.0f + 128.0f - kSnap);
    const __m512i floor = _mm512_set1_epi8(char(threshold));
    const std::size_t w2 = std::size_t(2) * w;

    auto cells = [&](__m512i pairs, __m512i rowWeights) __attribute__((always_inline)) {
        const __m512 v = _mm512_cvtepi32_ps(_mm512_madd_epi16(pairs, rowWeights));
        if constexpr (kDivision == Division::Exact)
            return _mm512_castps_si512(_mm512_fmadd_ps(v, reciprocal, offset));
        else if constexpr (kDivision == Division::Snapped)
            return _mm512_castps_si512(_mm512_add_ps(_mm512_fmadd_ps(v, reciprocal, snap), snapOffset));
        else
            return _mm512_castps_si512(
                _mm512_add_ps(_mm512_fmadd_ps(v, reciprocal, _mm512_mul_ps(v, reciprocalLow)), offset));
    };
    // The bytes of `used` vectors of cells, 0 at or below the threshold.
    auto bytes = [&](__m512i c0, __m512i c1, __m512i c2, __m512i c3, auto used) __attribute__((always_inline)) {
        __m512i v = _mm512_permutex2var_epi8(c0, lowBytes, c1);
        if constexpr (used > 2)
            v = _mm512_inserti64x4(v, _mm512_castsi512_si256(_mm512_permutex2var_epi8(c2, lowBytes, c3)), 1);
        return _mm512_maskz_mov_epi8(_mm512_cmpgt_epu8_mask(v, floor), v);
    };
    // Output row y from rows j, j + 1 with weights wa, wb, and row y + 1 with wa2, wb2 when `second`.
    auto rowPair = [&](int j, int y, int wa, int wb, auto second, int wa2, int wb2) __attribute__((always_inline)) {
        const std::uint8_t* upper = ring[j % 4];
        const std::uint8_t* lower = ring[(j + 1) % 4];
        const __m512i rowWeights = _mm512_set1_epi32(wa | (wb << 16));
        const __m512i rowWeights2 = _mm512_set1_epi32(wa2 | (wb2 << 16));
        std::uint8_t* out = dst + std::size_t(y) * w2;
        // `used` blocks of 16 columns from block m on.
        auto group = [&](int m, auto used) __attribute__((always_inline)) {
            // Blocks past `used` repeat the last one and are not stored.
            auto pairs = [&](int k) __attribute__((always_inline)) {
                const int at = 8 * (m + std::min(k, used - 1));
                const __m512i a = _mm512_castsi128_si512(_mm_loadu_si128(reinterpret_cast<const __m128i*>(upper + at)));
                const __m512i b = _mm512_castsi128_si512(_mm_loadu_si128(reinterpret_cast<const __m128i*>(lower + at)));
                return _mm512_maddubs_epi16(weights[m + std::min(k, used - 1)], _mm512_permutex2var_epi8(a, pick, b));
            };
            const __m512i p0 = pairs(0), p1 = pairs(1), p2 = pairs(2), p3 = pairs(3);
            const int left = columns - 16 * m;
            StoreUpTo(out + 16 * m,
                      bytes(cells(p0, rowWeights), cells(p1, rowWeights), cells(p2, rowWeights), cells(p3, rowWeights),
                            used),
                      left);
            if constexpr (second)
                StoreUpTo(out + w2 + 16 * m,
                          bytes(cells(p0, rowWeights2), cells(p1, rowWeights2), cells(p2, rowWeights2),
                                cells(p3, rowWeights2), used),
                          left);
        };
        int m = 0;
        for (; m + 4 <= vectors; m += 4)
            group(m, std::integral_constant<int, 4>());
        switch (vectors - m) {
        case 3:
            group(m, std::integral_constant<int, 3>());
            break;
        case 2:
            group(m, std::integral_constant<int, 2>());
            break;
        case 1:
            group(m, std::integral_constant<int, 1>());
            break;
        }
    };
    prepare(0);
    prepare(1);
    if (h > 2)
        prepare(2);
    rowPair(0, 0, 4 * h, 0, std::false_type(), 0, 0);
    for (int j = 0; j + 1 < h; ++j) {
        if (j + 3 < h)
            prepare(j + 3);
        rowPair(j, 2 * j + 1, 2 * h + 2 * j + 1, 2 * h - 2 * j - 1, std::true_type(), 2 * j + 2, 4 * h - 2 * j - 2);
    }
}

// Wider sides where 16wh is a power of two up to 2^20, in 32-bit lanes: each source row
// interpolated across once (plus 2w, which becomes the rounding's half below), then each output
// cell as c V + 2^23 with c = 2^24 / 16wh, from the lower row times 4h c and the difference of
// the rows times the upper row's weight times c. The top byte of the lane is then rounded half up,
// and that of the lane less 1 half down.
constexpr int kWordsMax = 512;

inline bool WordsFit(int w, int h)
{
    const std::int64_t d = 16 * std::int64_t(w) * h;
    return w <= kWordsMax && PowerOfTwo(d) && d <= (1 << 20);
}

// The top bytes of the 32-bit lanes of four vectors of interleaved columns (lane i of vector r is
// column 4i + r): two by two side by side, then in order.
alignas(64) constexpr auto kTopPairs = Table<64>([](int b) { return (b % 32 / 2) * 4 + 3 + (b % 2 ? 64 : 0); });
alignas(64) constexpr auto kInterleave = Table<64>([](int b) { return (b % 4 >= 2 ? 64 : 0) + b / 4 * 2 + b % 2; });

void UpsampleWords(const std::uint8_t* src, std::uint8_t* dst, int w, int h, std::uint8_t threshold)
{
    const int log2d = std::countr_zero(std::uint64_t(16) * std::uint64_t(w) * std::uint64_t(h));
    const int scale = 1 << (24 - log2d);
    const int shift = std::countr_zero(std::uint64_t(4) * std::uint64_t(h)) + 24 - log2d;
    const int columns = 2 * w - 1; // the last one is left alone
    const int groups = (columns + 63) / 64;
    // Source rows as 16-bit words, column -1 first and 0 past the end, made a row before they are
    // read. Words k, k + 1 from word k on are the pairs of columns 2k and, from word k + 1 on,
    // 2k + 1: three loads per 32 of them give each group's columns 4i + r in four vectors r.
    constexpr int kRowWords = kWordsMax + 64;
    alignas(64) std::uint16_t rows[2][kRowWords];
    std::memset(rows, 0, sizeof rows);
    // Interpolated rows plus 2w, in that order of columns, made a pair before they are read.
    alignas(64) std::int32_t lines[4][2 * kWordsMax];
    alignas(64) __m512i weights[2 * kWordsMax / 16];
    {
        // Column x: (2k, 4w - 2k) for x = 2k, (2w + 2k + 1, 2w - 2k - 1) for x = 2k + 1.
        const __m512i lane = _mm512_setr_epi32(0, 4, 8, 12, 16, 20, 24, 28, 32, 36, 40, 44, 48, 52, 56, 60);
        for (int m = 0; m < 4 * groups; ++m) {
            const __m512i x = _mm512_add_epi32(lane, _mm512_set1_epi32(m / 4 * 64 + m % 4));
            const __m512i left = m % 2 ? _mm512_add_epi32(x, _mm512_set1_epi32(2 * w)) : x;
            const __m512i right = _mm512_sub_epi32(_mm512_set1_epi32(m % 2 ? 2 * w : 4 * w), x);
            weights[m] = _mm512_or_si512(left, _mm512_slli_epi32(right, 16));
        }
    }
    const __m512i topPairs = _mm512_load_si512(kTopPairs.data());
    const __m512i interleave = _mm512_load_si512(kInterleave.data());
    const __m512i twiceW = _mm512_set1_epi32(2 * w);
    const __m512i one = _mm512_set1_epi32(1), topLastBit = _mm512_set1_epi32(1 << 24);
    const __m512i floor = _mm512_set1_epi8(char(threshold));
    const std::size_t w2 = std::size_t(2) * w;

    auto copyRow = [&](int r) {
        const std::uint8_t* s = src + std::size_t(r) * w;
        std::uint16_t* row = rows[r % 2] + 1;
        int c = 0;
        for (; c + 32 <= w; c += 32)
            _mm512_storeu_si512(row + c, _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + c))));
        for (; c < w; ++c)
            row[c] = s[c];
    };
    auto interpolate = [&](int r) {
        const std::uint16_t* row = rows[r % 2];
        std::int32_t* line = lines[r % 4];
        for (int g = 0; g < groups; ++g) {
            auto load = [&](int at) { return _mm512_loadu_si512(row + 32 * g + at); };
            const __m512i even = load(0), middle = load(1), odd = load(2);
            const __m512i* weight = weights + 4 * g;
            std::int32_t* out = line + 64 * g;
            _mm512_store_si512(out, _mm512_add_epi32(_mm512_madd_epi16(even, weight[0]), twiceW));
            _mm512_store_si512(out + 16, _mm512_add_epi32(_mm512_madd_epi16(middle, weight[1]), twiceW));
            _mm512_store_si512(out + 32, _mm512_add_epi32(_mm512_madd_epi16(middle, weight[2]), twiceW));
            _mm512_store_si512(out + 48, _mm512_add_epi32(_mm512_madd_epi16(odd, weight[3]), twiceW));
        }
    };
    auto tops = [&](__m512i c0, __m512i c1, __m512i c2, __m512i c3) __attribute__((always_inline)) {
        return _mm512_permutex2var_epi8(_mm512_permutex2var_epi8(c0, topPairs, c1), interleave,
                                        _mm512_permutex2var_epi8(c2, topPairs, c3));
    };
    // The top bytes of c and of c - 1 differ only on halves, where the even one of the two is
    // wanted: c's bits but the top byte's last, which c - 1 must have too. Settled in the lanes,
    // so that the bytes are picked once.
    auto bytes = [&](__m512i c0, __m512i c1, __m512i c2, __m512i c3) __attribute__((always_inline)) {
        auto even = [&](__m512i c) __attribute__((always_inline)) {
            return _mm512_ternarylogic_epi32(c, _mm512_sub_epi32(c, one), topLastBit, 0xD0);
        };
        const __m512i v = tops(even(c0), even(c1), even(c2), even(c3));
        return _mm512_maskz_mov_epi8(_mm512_cmpgt_epu8_mask(v, floor), v);
    };
    // Output row y from rows j, j + 1 with the upper row's weight wa, and row y + 1 with wa2 when
    // `second`.
    auto rowPair = [&](int j, int y, int wa, auto second, int wa2) __attribute__((always_inline)) {
        const std::int32_t* upper = lines[j % 4];
        const std::int32_t* lower = lines[(j + 1) % 4];
        const __m512i weight = _mm512_set1_epi32(wa * scale), weight2 = _mm512_set1_epi32(wa2 * scale);
        std::uint8_t* out = dst + std::size_t(y) * w2;
        for (int g = 0; g < groups; ++g) {
            // Vector r's cells in both rows.
            auto cells = [&](int r, __m512i& first, __m512i& next) __attribute__((always_inline)) {
                const int at = 64 * g + 16 * r;
                const __m512i b = _mm512_load_si512(lower + at);
                const __m512i base = _mm512_slli_epi32(b, shift);
                const __m512i diff = _mm512_sub_epi32(_mm512_load_si512(upper + at), b);
                auto row = [&](__m512i rw) __attribute__((always_inline)) {
                    return _mm512_add_epi32(base, _mm512_mullo_epi32(diff, rw));
                };
                first = row(weight);
                if constexpr (second)
                    next = row(weight2);
            };
            __m512i a0, a1, a2, a3, b0, b1, b2, b3;
            cells(0, a0, b0);
            cells(1, a1, b1);
            cells(2, a2, b2);
            cells(3, a3, b3);
            const int left = columns - 64 * g;
            StoreUpTo(out + 64 * g, bytes(a0, a1, a2, a3), left);
            if constexpr (second)
                StoreUpTo(out + w2 + 64 * g, bytes(b0, b1, b2, b3), left);
        }
    };
    // A row copied just before it is read would be read through the stores it straddles, which
    // stalls: each is copied while the one before is interpolated.
    copyRow(0);
    for (int r = 0; r < std::min(h, 3); ++r) {
        if (r + 1 < h)
            copyRow(r + 1);
        interpolate(r);
    }
    rowPair(0, 0, 4 * h, std::false_type(), 0);
    for (int j = 0; j + 1 < h; ++j) {
        if (j + 3 < h) {
            interpolate(j + 3);
            if (j + 4 < h)
                copyRow(j + 4);
        }
        rowPair(j, 2 * j + 1, 2 * h + 2 * j + 1, std::true_type(), 2 * j + 2);
    }
}

void ResampleWide(const std::uint8_t* src, std::uint8_t* dst, int w, int h, std::uint8_t threshold)
{
    if (NarrowFits(w, h))
        switch (DivisionFor(w, h)) {
        case Division::Exact:
            return UpsampleNarrow<Division::Exact>(src, dst, w, h, threshold);
        case Division::Snapped:
            return UpsampleNarrow<Division::Snapped>(src, dst, w, h, threshold);
        case Division::Split:
            return UpsampleNarrow<Division::Split>(src, dst, w, h, threshold);
        }
    else if (WordsFit(w, h))
        UpsampleWords(src, dst, w, h, threshold);
    else
        Resample(src, dst, w, h, threshold);
}
} // namespace avx512
#pragma GCC pop_options

#pragma GCC push_options
#pragma GCC target("arch=x86-64-v3")
namespace avx2 {
constexpr bool kHasFma = true;
struct Floats {
    using T = float;
    using V = __m256;
    using Bytes = std::uint8_t __attribute__((vector_size(32)));
    static constexpr int kCount = 8;
    static constexpr int kGroup = 4;
    static V Widen(const std::uint8_t* p) { return _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)))); }
    static Bytes Round(const V (&v)[kGroup], std::uint8_t threshold)
    {
        // As with AVX-512, in two 128-bit lanes.
        const __m256i ab = _mm256_packus_epi32(_mm256_cvtps_epi32(v[0]), _mm256_cvtps_epi32(v[1]));
        const __m256i cd = _mm256_packus_epi32(_mm256_cvtps_epi32(v[2]), _mm256_cvtps_epi32(v[3]));
        const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
        const Bytes b = Bytes(_mm256_permutevar8x32_epi32(_mm256_packus_epi16(ab, cd), order));
        return b & Bytes(b > threshold);
    }
    static V Fma(V a, float b, V c) { return _mm256_fmadd_ps(a, _mm256_set1_ps(b), c); }
};
struct Doubles {
    using T = double;
    using V = __m256d;
    using Bytes = std::uint8_t __attribute__((vector_size(16)));
    static constexpr int kCount = 4;
    static constexpr int kGroup = 4;
    static V Widen(const std::uint8_t* p)
    {
        std::int32_t four;
        std::memcpy(&four, p, sizeof four);
        return _mm256_cvtepi32_pd(_mm_cvtepu8_epi32(_mm_cvtsi32_si128(four)));
    }
    static Bytes Round(const V (&v)[kGroup], std::uint8_t threshold)
    {
        // As with floats, two vectors of doubles making one of 32-bit integers.
        const __m256i ab = _mm256_inserti128_si256(_mm256_castsi128_si256(_mm256_cvtpd_epi32(v[0])), _mm256_cvtpd_epi32(v[1]), 1);
        const __m256i cd = _mm256_inserti128_si256(_mm256_castsi128_si256(_mm256_cvtpd_epi32(v[2])), _mm256_cvtpd_epi32(v[3]), 1);
        const __m256i words = _mm256_packus_epi32(ab, cd);
        const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 0, 0, 0, 0);
        const Bytes b = Bytes(_mm256_castsi256_si128(_mm256_permutevar8x32_epi32(_mm256_packus_epi16(words, words), order)));
        return b & Bytes(b > threshold);
    }
};
#include "resample2xkernel.h"
} // namespace avx2
#pragma GCC pop_options

// Any x86-64: SSE2 only, no fused multiply-add, so divisions other than by powers of two go
// through doubles.
namespace sse2 {
constexpr bool kHasFma = false;
struct Floats {
    using T = float;
    using V = __m128;
    using Bytes = std::uint8_t __attribute__((vector_size(16)));
    static constexpr int kCount = 4;
    static constexpr int kGroup = 4;
    static V Widen(const std::uint8_t* p)
    {
        std::int32_t four;
        std::memcpy(&four, p, sizeof four);
        const __m128i zero = _mm_setzero_si128();
        return _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(four), zero), zero));
    }
    static Bytes Round(const V (&v)[kGroup], std::uint8_t threshold)
    {
        const __m128i ab = _mm_packs_epi32(_mm_cvtps_epi32(v[0]), _mm_cvtps_epi32(v[1]));
        const __m128i cd = _mm_packs_epi32(_mm_cvtps_epi32(v[2]), _mm_cvtps_epi32(v[3]));
        const Bytes b = Bytes(_mm_packus_epi16(ab, cd));
        return b & Bytes(b > threshold);
    }
    static V Fma(V a, float b, V c) { return a * b + c; }
};
struct Doubles {
    using T = double;
    using V = __m128d;
    using Bytes = std::uint8_t __attribute__((vector_size(2)));
    static constexpr int kCount = 2;
    static constexpr int kGroup = 1;
    static V Widen(const std::uint8_t* p) { return V{double(p[0]), double(p[1])}; }
    static Bytes Round(const V (&v)[kGroup], std::uint8_t threshold)
    {
        const __m128i i = _mm_cvtpd_epi32(v[0]);
        const __m128i words = _mm_packs_epi32(i, i);
        const Bytes b = Bytes(std::uint16_t(_mm_cvtsi128_si32(_mm_packus_epi16(words, words))));
        return b & Bytes(b > threshold);
    }
};
#include "resample2xkernel.h"
} // namespace sse2

using Kernel = void (*)(const std::uint8_t*, std::uint8_t*, int, int, std::uint8_t);

Kernel KernelFor(TSimd simd)
{
    __builtin_cpu_init();
    switch (simd) {
    case TSimd::Avx512:
        return __builtin_cpu_supports("x86-64-v4") && __builtin_cpu_supports("avx512vbmi") ? avx512::ResampleWide : nullptr;
    case TSimd::Avx2:
        return __builtin_cpu_supports("x86-64-v3") ? avx2::Resample : nullptr;
    case TSimd::Sse2:
        return sse2::Resample;
    }
    return nullptr;
}

} // namespace

bool Resample2xWith(TSimd simd, const std::uint8_t* src, std::uint8_t* dst, int w, int h)
{
    const Kernel kernel = KernelFor(simd);
    if (!kernel)
        return false;
    if (w >= 2 && h >= 2)
        kernel(src, dst, w, h, lib::gNoiseThreshold);
    return true;
}

void Resample2x(const std::uint8_t* src, std::uint8_t* dst, int w, int h)
{
    static const Kernel kernel = [] {
        for (const TSimd simd : {TSimd::Avx512, TSimd::Avx2})
            if (const Kernel k = KernelFor(simd))
                return k;
        return KernelFor(TSimd::Sse2);
    }();
    if (w >= 2 && h >= 2)
        kernel(src, dst, w, h, lib::gNoiseThreshold);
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
