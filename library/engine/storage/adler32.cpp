#include "adler32.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace norv::engine {

namespace {

constexpr std::uint32_t kBase = 65521;
// The most bytes after which the sums, reduced before, still fit 32 bits (as in zlib).
constexpr std::size_t kMaxRun = 5552;

void Plain(std::uint32_t& s1, std::uint32_t& s2, const std::uint8_t* data, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i) {
        s1 += data[i];
        s2 += s1;
    }
}

#if defined(__SSE2__)
// A run of whole 16-byte blocks, at most kMaxRun bytes, the sums reduced before and after. Over
// the run of n bytes b[j]: s2 += n * s1 + sum (n - j) * b[j], s1 += sum b[j]; block k contributes
// 16 * (blocks after it) * its sum, kept as the running total of the sums of the blocks before,
// and its own bytes weighted 16 down to 1.
void Blocks(std::uint32_t& s1, std::uint32_t& s2, const std::uint8_t* data, std::size_t blocks)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i weightsLow = _mm_setr_epi16(16, 15, 14, 13, 12, 11, 10, 9);
    const __m128i weightsHigh = _mm_setr_epi16(8, 7, 6, 5, 4, 3, 2, 1);
    __m128i sums = zero;     // byte sums of the blocks so far, two 64-bit lanes
    __m128i before = zero;   // the running total of `sums` before each block
    __m128i weighted = zero; // the bytes times their weights, four 32-bit lanes
    for (std::size_t k = 0; k < blocks; ++k) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * k));
        before = _mm_add_epi32(before, sums);
        sums = _mm_add_epi32(sums, _mm_sad_epu8(v, zero));
        weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpacklo_epi8(v, zero), weightsLow));
        weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpackhi_epi8(v, zero), weightsHigh));
    }
    alignas(16) std::uint32_t lanes[3][4];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes[0]), sums);
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes[1]), before);
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes[2]), weighted);
    const std::uint64_t byteSum = std::uint64_t(lanes[0][0]) + lanes[0][2];
    const std::uint64_t beforeSum = std::uint64_t(lanes[1][0]) + lanes[1][2];
    const std::uint64_t weightedSum = std::uint64_t(lanes[2][0]) + lanes[2][1] + lanes[2][2] + lanes[2][3];
    const std::uint64_t n = 16 * blocks;
    s2 = std::uint32_t((s2 + n * s1 + 16 * beforeSum + weightedSum) % kBase);
    s1 = std::uint32_t((s1 + byteSum) % kBase);
}
#endif

} // namespace

std::uint32_t Adler32(std::uint32_t adler, const std::uint8_t* data, std::size_t size)
{
    std::uint32_t s1 = adler & 0xFFFF;
    std::uint32_t s2 = adler >> 16;
#if defined(__SSE2__)
    constexpr std::size_t kBlocksPerRun = kMaxRun / 16;
    while (size >= 16) {
        const std::size_t blocks = size / 16 < kBlocksPerRun ? size / 16 : kBlocksPerRun;
        Blocks(s1, s2, data, blocks);
        data += 16 * blocks;
        size -= 16 * blocks;
    }
#endif
    while (size > 0) {
        const std::size_t n = size < kMaxRun ? size : kMaxRun;
        Plain(s1, s2, data, n);
        s1 %= kBase;
        s2 %= kBase;
        data += n;
        size -= n;
    }
    return (s2 << 16) | s1;
}

} // namespace norv::engine
