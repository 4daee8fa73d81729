// The image is read as one run of bytes, 64 at a time, in blocks of three or four chunks: rows a
// multiple of 16 wide never split a 4-byte lane, and their column layout repeats within a block.
// Plates are larger than feet: a block is summed only where it holds a loaded cell, and the image
// is read once, from start to end, which the processor's own fetching foresees. The sums keep, per
// byte of a chunk, the highest loaded value of the front rows and of the rear ones with the chunk
// that first held it, so that the first cell holding each is found among those bytes without
// reading the image again, which would wait on the end of the scan (a chunk's number fits a byte
// up to 256 chunks; larger images keep the block, and the cell is searched in it). Each cell is
// tested and masked once, and two byte dot products add it into 32-bit lanes, one plain and one
// weighted by its column (less 128, to fit a signed byte). With one set of sums per chunk of a
// block, every lane keeps one row of the block, by which its load is weighted once at the end, and
// one half of the image. Blocks are weighted by their number through the load as it stood after
// each block, added up (sum b x s_b = blocks x load - that prefix).
#include "imagechunks.h"

#include <algorithm>
#include <numeric>

#if defined(__GNUC__) && defined(__x86_64__)
#define NORV_CHUNK_LANES 1
#define NORV_CHUNK_TARGET __attribute__((target("avx512f,avx512bw,avx512vl,avx512vnni,bmi,bmi2,popcnt")))
// The compiler's 512-bit intrinsics start some results from a deliberately unset vector.
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>
#endif

namespace norv::engine {

namespace {

// Chunks before the column layout repeats.
constexpr int Repeat(int width) { return std::lcm(width, 64) / 64; }

// The largest image whose chunks are numbered in a byte.
constexpr int kNumberedBytes = 256 * 64;

} // namespace

bool ChunksFit(int width, int height)
{
    return width > 0 && width % 16 == 0 && width <= kScanColumns && height > 0 && height <= kScanRows &&
           Repeat(width) <= 4;
}

#ifdef NORV_CHUNK_LANES

bool WidestLanesAvailable()
{
    static const bool available = __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl") &&
                                  __builtin_cpu_supports("avx512vnni") && __builtin_cpu_supports("bmi2") &&
                                  __builtin_cpu_supports("popcnt");
    return available;
}

namespace {

// The first `n` bytes of a chunk.
NORV_CHUNK_TARGET inline __mmask64 FirstBytes(int n)
{
    return _bzhi_u64(~std::uint64_t(0), unsigned(std::clamp(n, 0, 64)));
}

// The sums of the blocks read, one set per chunk of a block; 32-bit lanes, which hold every lane's
// total on the largest image read (at most 4 bytes a block, 255 x 256 blocks of 255).
template <int Chunks>
struct BlockSums {
    __m512i Load[Chunks];     // loaded values
    __m512i ByColumn[Chunks]; // loaded values x (their columns - 128)
    __m512i Prefix[Chunks];   // Load as it stood after each block, added up
    std::int64_t Cells = 0;
};

// Where a block's lanes lie in an image `Width` wide: each byte's column less 128; each 4-byte
// lane's row in the block, 1-based, and whether it lies in the left half.
template <int Width, int Chunks>
struct Layout {
    std::int8_t Columns[Chunks][64] = {};
    std::uint32_t Rows[Chunks][16] = {};
    std::uint16_t Left[Chunks] = {};
};

template <int Width, int Chunks>
constexpr Layout<Width, Chunks> MakeLayout()
{
    Layout<Width, Chunks> l;
    for (int j = 0; j < Chunks; ++j) {
        for (int i = 0; i < 64; ++i)
            l.Columns[j][i] = std::int8_t((64 * j + i) % Width - 128);
        for (int k = 0; k < 16; ++k) {
            const int at = 64 * j + 4 * k;
            l.Rows[j][k] = std::uint32_t(at / Width + 1);
            if (at % Width < Width / 2)
                l.Left[j] = std::uint16_t(l.Left[j] | 1u << k);
        }
    }
    return l;
}

template <int Width, int Chunks>
constexpr Layout<Width, Chunks> kLayout = MakeLayout<Width, Chunks>();

// The totals of the 32-bit lanes of eight vectors, in that order.
NORV_CHUNK_TARGET inline __m256i Totals(const __m512i (&v)[8])
{
    __m512i pairs[4], quads[2];
#pragma GCC unroll 4
    for (int i = 0; i < 4; ++i)
        pairs[i] = _mm512_add_epi32(_mm512_unpacklo_epi32(v[2 * i], v[2 * i + 1]),
                                    _mm512_unpackhi_epi32(v[2 * i], v[2 * i + 1]));
#pragma GCC unroll 2
    for (int i = 0; i < 2; ++i)
        quads[i] = _mm512_add_epi32(_mm512_unpacklo_epi64(pairs[2 * i], pairs[2 * i + 1]),
                                    _mm512_unpackhi_epi64(pairs[2 * i], pairs[2 * i + 1]));
    // Each 128-bit lane of quads[0] holds a part of the first four totals, of quads[1] the others.
    const __m512i halves = _mm512_add_epi32(_mm512_shuffle_i64x2(quads[0], quads[1], 0x88),
                                            _mm512_shuffle_i64x2(quads[0], quads[1], 0xDD));
    const __m512i totals = _mm512_add_epi32(halves, _mm512_shuffle_i64x2(halves, halves, 0xB1));
    return _mm512_castsi512_si256(_mm512_shuffle_i64x2(totals, totals, 0x08));
}

// The highest value of a part's bytes and the first chunk or block holding it in one 16-bit key per
// byte, value above, number (inverted) below: the highest key holds both.
NORV_CHUNK_TARGET inline unsigned HighestKey(__m512i top, __m512i at)
{
    const __m512i notAt = _mm512_ternarylogic_epi32(at, at, at, 0x55);
    const __m512i keys = _mm512_max_epu16(_mm512_unpacklo_epi8(notAt, top), _mm512_unpackhi_epi8(notAt, top));
    const __m256i half = _mm256_max_epu16(_mm512_castsi512_si256(keys), _mm512_extracti64x4_epi64(keys, 1));
    const __m128i quarter = _mm_max_epu16(_mm256_castsi256_si128(half), _mm256_extracti128_si256(half, 1));
    // The lowest of the inverted keys, with its place in bits 16 to 18.
    const __m128i lowest = _mm_minpos_epu16(_mm_xor_si128(quarter, _mm_set1_epi32(-1)));
    return ~unsigned(_mm_cvtsi128_si32(lowest)) & 0xFFFF;
}

// The first byte holding `value` in the block from byte `at`, among bytes [from, end), where one is.
// Most blocks lie wholly in those bytes and are read without masks.
template <int Chunks>
NORV_CHUNK_TARGET [[gnu::always_inline]] inline int FirstIn(const std::uint8_t* image, int at, int from, int end,
                                                             std::uint8_t value)
{
    const __m512i wanted = _mm512_set1_epi8(char(value));
    const bool whole = from <= at && at + 64 * Chunks <= end;
    int first = -1;
#pragma GCC unroll 4
    for (int j = Chunks - 1; j >= 0; --j) {
        const int o = at + 64 * j;
        std::uint64_t hits;
        if (whole) {
            hits = _cvtmask64_u64(_mm512_cmpeq_epu8_mask(_mm512_loadu_si512(image + o), wanted));
        } else {
            const __mmask64 in = _kandn_mask64(FirstBytes(from - o), FirstBytes(end - o));
            hits = _cvtmask64_u64(_mm512_mask_cmpeq_epu8_mask(in, _mm512_maskz_loadu_epi8(in, image + o), wanted));
        }
        first = hits != 0 ? o + int(_tzcnt_u64(hits)) : first;
    }
    return first;
}

// Whether block `b` holds a loaded cell; a block that holds the end of the image is read with a mask.
template <int Chunks, bool Edge>
NORV_CHUNK_TARGET [[gnu::always_inline]] inline bool BlockLoaded(const std::uint8_t* image, int b, int size, __m512i limit)
{
    __m512i top;
#pragma GCC unroll 4
    for (int j = 0; j < Chunks; ++j) {
        const int o = 64 * (Chunks * b + j);
        const __m512i raw =
            Edge ? _mm512_maskz_loadu_epi8(FirstBytes(size - o), image + o) : _mm512_loadu_si512(image + o);
        top = j == 0 ? raw : _mm512_max_epu8(top, raw);
    }
    return _cvtmask64_u64(_mm512_cmpgt_epu8_mask(top, limit)) != 0;
}

// Per byte of a chunk, over the blocks read so far, the highest loaded value of the front rows
// and of the rear ones, and where it first came: the chunk's number (`Numbered`), else the block's.
struct Highests {
    __m512i Top[2], At[2];
    __m512i Number; // the block's, or its first chunk's, in every byte
};

// The first cell holding the highest value of a part whose key (HighestKey) names its chunk.
NORV_CHUNK_TARGET inline int FirstAt(__m512i top, __m512i at, unsigned key)
{
    const __mmask64 hits = _kand_mask64(_mm512_cmpeq_epu8_mask(top, _mm512_set1_epi8(char(key >> 8))),
                                        _mm512_cmpeq_epu8_mask(at, _mm512_set1_epi8(char(~key & 0xFF))));
    return int(~key & 0xFF) * 64 + int(_tzcnt_u64(_cvtmask64_u64(hits)));
}

// The sums of block `b` and its highest loaded values; the block lies in the front rows (part 0),
// the rear ones (1), or holds the end of the front rows at byte `front` (2); one that holds the
// end of the image (byte `size`) is read with masks.
template <int Chunks, bool Numbered, int Part, bool Edge>
NORV_CHUNK_TARGET [[gnu::always_inline]] inline void SumBlock(const std::uint8_t* image, int b, int front, int size,
                                                               __m512i limit, const __m512i (&columns)[Chunks],
                                                               BlockSums<Chunks>& s, Highests& h)
{
    __m512i top[2], parts[2][Chunks];
#pragma GCC unroll 4
    for (int j = 0; j < Chunks; ++j) {
        const int o = 64 * (Chunks * b + j);
        const __m512i raw =
            Edge ? _mm512_maskz_loadu_epi8(FirstBytes(size - o), image + o) : _mm512_loadu_si512(image + o);
        const __mmask64 loaded = _mm512_cmpgt_epu8_mask(raw, limit);
        const __m512i v = _mm512_maskz_mov_epi8(loaded, raw);
        s.Cells += std::int64_t(_mm_popcnt_u64(_cvtmask64_u64(loaded)));
        s.Load[j] = _mm512_dpbusd_epi32(s.Load[j], v, _mm512_set1_epi8(1));
        s.ByColumn[j] = _mm512_dpbusd_epi32(s.ByColumn[j], v, columns[j]);
        if constexpr (Part == 2) {
            const __mmask64 inFront = FirstBytes(front - o);
            parts[0][j] = _mm512_maskz_mov_epi8(inFront, v);
            parts[1][j] = _mm512_maskz_mov_epi8(_knot_mask64(inFront), v);
            top[0] = j == 0 ? parts[0][j] : _mm512_max_epu8(top[0], parts[0][j]);
            top[1] = j == 0 ? parts[1][j] : _mm512_max_epu8(top[1], parts[1][j]);
        } else {
            parts[Part][j] = v;
            top[Part] = j == 0 ? v : _mm512_max_epu8(top[Part], v);
        }
    }
#pragma GCC unroll 2
    for (int part = 0; part < 2; ++part) {
        if (Part == 2 || part == Part) {
            __m512i at = h.Number;
            if constexpr (Numbered) {
                // The first chunk of the block holding each byte's highest value.
                at = _mm512_add_epi8(h.Number, _mm512_set1_epi8(char(Chunks - 1)));
#pragma GCC unroll 4
                for (int j = Chunks - 2; j >= 0; --j)
                    at = _mm512_mask_mov_epi8(at, _mm512_cmpeq_epu8_mask(parts[part][j], top[part]),
                                              _mm512_add_epi8(h.Number, _mm512_set1_epi8(char(j))));
            }
            h.At[part] = _mm512_mask_mov_epi8(h.At[part], _mm512_cmpgt_epu8_mask(top[part], h.Top[part]), at);
            h.Top[part] = _mm512_max_epu8(h.Top[part], top[part]);
        }
    }
}

// Block `b` summed where it holds a loaded cell; the prefixes and the block's number move on at
// every block.
template <int Chunks, bool Numbered, int Part, bool Edge>
NORV_CHUNK_TARGET [[gnu::always_inline]] inline void StepBlock(const std::uint8_t* image, int b, int front, int size,
                                                                __m512i limit, const __m512i (&columns)[Chunks],
                                                                BlockSums<Chunks>& s, Highests& h)
{
    if (BlockLoaded<Chunks, Edge>(image, b, size, limit))
        SumBlock<Chunks, Numbered, Part, Edge>(image, b, front, size, limit, columns, s, h);
#pragma GCC unroll 4
    for (int j = 0; j < Chunks; ++j)
        s.Prefix[j] = _mm512_add_epi32(s.Prefix[j], s.Load[j]);
    h.Number = _mm512_add_epi8(h.Number, _mm512_set1_epi8(char(Numbered ? Chunks : 1)));
}

// `Height` 0: the height as called; `Numbered` for images of at most kNumberedBytes.
template <int Width, int Height, bool Numbered>
NORV_CHUNK_TARGET void Scan(const std::uint8_t* image, int, int rows, std::uint8_t threshold, ImageScan& out)
{
    const int height = Height != 0 ? Height : rows;
    constexpr int Chunks = Repeat(Width) == 3 ? 3 : 4;
    constexpr int blockBytes = 64 * Chunks;
    constexpr const Layout<Width, Chunks>& layout = kLayout<Width, Chunks>;
    const int size = Width * height;
    const int front = height / 2 * Width;
    const int blocks = (size + blockBytes - 1) / blockBytes;
    const int frontBlocks = front / blockBytes;
    const int fullBlocks = size / blockBytes;
    const __m512i limit = _mm512_set1_epi8(char(threshold));
    // Blocks before the first with a loaded cell are only looked at.
    int first = 0;
    while (first < blocks && !(first < fullBlocks ? BlockLoaded<Chunks, false>(image, first, size, limit) : BlockLoaded<Chunks, true>(image, first, size, limit)))
        ++first;
    out = ImageScan{};
    if (first == blocks)
        return;

    __m512i columns[Chunks];
    BlockSums<Chunks> s;
#pragma GCC unroll 4
    for (int j = 0; j < Chunks; ++j) {
        columns[j] = _mm512_loadu_si512(layout.Columns[j]);
        s.Load[j] = s.ByColumn[j] = s.Prefix[j] = _mm512_setzero_si512();
    }
    Highests h;
    h.Top[0] = h.Top[1] = h.At[0] = h.At[1] = _mm512_setzero_si512();
    h.Number = _mm512_set1_epi8(char(Numbered ? first * Chunks : first));
    int b = first;
    for (; b < frontBlocks; ++b)
        StepBlock<Chunks, Numbered, 0, false>(image, b, front, size, limit, columns, s, h);
    for (; b < blocks; ++b) {
        if (b * blockBytes >= front && b < fullBlocks)
            StepBlock<Chunks, Numbered, 1, false>(image, b, front, size, limit, columns, s, h);
        else if (b < fullBlocks)
            StepBlock<Chunks, Numbered, 2, false>(image, b, front, size, limit, columns, s, h);
        else
            StepBlock<Chunks, Numbered, 2, true>(image, b, front, size, limit, columns, s, h);
    }

    // The highest values, the first chunk or block holding each, and the first cell in it; 0 is
    // none.
    const unsigned frontKey = HighestKey(h.Top[0], h.At[0]);
    const unsigned rearKey = HighestKey(h.Top[1], h.At[1]);
    const std::uint8_t frontTop = std::uint8_t(frontKey >> 8), rearTop = std::uint8_t(rearKey >> 8);
    int frontAt, rearAt;
    if constexpr (Numbered) {
        frontAt = FirstAt(h.Top[0], h.At[0], frontKey);
        rearAt = FirstAt(h.Top[1], h.At[1], rearKey);
    } else {
        frontAt = FirstIn<Chunks>(image, int(~frontKey & 0xFF) * blockBytes, 0, front, frontTop);
        rearAt = FirstIn<Chunks>(image, int(~rearKey & 0xFF) * blockBytes, front, size, rearTop);
    }
    out.Front = frontTop;
    out.Rear = rearTop;
    out.FrontAt = frontTop != 0 ? frontAt : -1;
    out.RearAt = rearTop != 0 ? rearAt : -1;
    // Loads, column-weighted loads, prefixes and in-block rows, of the image then of its left half;
    // all fit 32 bits on the largest image read.
    __m512i sums[8];
#pragma GCC unroll 8
    for (int q = 0; q < 8; ++q)
        sums[q] = _mm512_setzero_si512();
#pragma GCC unroll 4
    for (int j = 0; j < Chunks; ++j) {
        const __mmask16 left = layout.Left[j];
        const __m512i rows = _mm512_mullo_epi32(s.Load[j], _mm512_loadu_si512(layout.Rows[j]));
        const __m512i parts[4] = {s.Load[j], s.ByColumn[j], s.Prefix[j], rows};
#pragma GCC unroll 4
        for (int q = 0; q < 4; ++q) {
            sums[q] = _mm512_add_epi32(sums[q], parts[q]);
            sums[4 + q] = _mm512_mask_add_epi32(sums[4 + q], left, sums[4 + q], parts[q]);
        }
    }
    alignas(32) std::uint32_t totals[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(totals), Totals(sums));
    constexpr int rowsPerBlock = blockBytes / Width;
    const auto byRow = [&](std::int64_t load, std::uint32_t prefix, std::uint32_t inBlock) {
        return rowsPerBlock * (blocks * load - prefix) + inBlock;
    };
    out.Cells = s.Cells;
    out.Load = totals[0];
    out.ByColumn = std::int32_t(totals[1]) + 129 * out.Load;
    out.ByRow = byRow(out.Load, totals[2], totals[3]);
    out.LeftLoad = totals[4];
    out.LeftByColumn = std::int32_t(totals[5]) + 129 * out.LeftLoad;
    out.LeftByRow = byRow(out.LeftLoad, totals[6], totals[7]);
}

// The scan of one width; square plates, the most common, have their height set at compile time.
template <int Width>
ImageScanner::Scan ScanOfWidth(int height)
{
    if constexpr (Width <= kScanRows) {
        if (height == Width)
            return Scan<Width, Width, Width * Width <= kNumberedBytes>;
    }
    if constexpr (Width * kScanRows <= kNumberedBytes)
        return Scan<Width, 0, true>;
    else
        return Width * height <= kNumberedBytes ? Scan<Width, 0, true> : Scan<Width, 0, false>;
}

} // namespace

ImageScanner::Scan ChunkScan(int width, int height)
{
    switch (width) {
    case 16: return ScanOfWidth<16>(height);
    case 32: return ScanOfWidth<32>(height);
    case 48: return ScanOfWidth<48>(height);
    case 64: return ScanOfWidth<64>(height);
    case 96: return ScanOfWidth<96>(height);
    case 128: return ScanOfWidth<128>(height);
    case 192: return ScanOfWidth<192>(height);
    default: return ScanOfWidth<256>(height);
    }
}

#else

bool WidestLanesAvailable() { return false; }

ImageScanner::Scan ChunkScan(int, int) { return nullptr; }

#endif

} // namespace norv::engine
