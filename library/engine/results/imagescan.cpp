// The image is read in strips of 16 or 32 columns down the rows, the strip's sums held in vector
// registers, so that the work per cell is a short run of byte operations with no branch, which the
// compiler turns into vector code (GNU vector types: plain loops where there are no vectors).
//
// Per column the strip keeps the load and, to weight it by row without multiplying, the running
// load added up at each row (the prefix): sum (row + 1) x v = (height + 1) x load - prefix. Rows are
// summed in 16-bit lanes a block at a time, then added into 32-bit lanes. Bytes are split into
// wider lanes by shifts and masks on the little-endian layout, which keeps the columns out of order
// but needs no shuffles: 16-bit lane j holds byte 2j (even) or 2j + 1 (odd), each split again.
#include "imagescan.h"

#include "imagechunks.h"

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define NORV_WIDE_LANES 1
#define NORV_WIDE_TARGET __attribute__((target("avx2")))
#include <immintrin.h>
#endif

namespace norv::engine {

namespace {

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__);

// Rows summed in 16-bit lanes: their running totals stay below 65536.
constexpr int kBlockRows = 16;

struct Lanes16 {
    static constexpr int N = 16;
    using U8 = std::uint8_t __attribute__((vector_size(16)));
    using U16 = std::uint16_t __attribute__((vector_size(16)));
    using U32 = std::uint32_t __attribute__((vector_size(16)));
};

struct Lanes32 {
    static constexpr int N = 32;
    using U8 = std::uint8_t __attribute__((vector_size(32)));
    using U16 = std::uint16_t __attribute__((vector_size(32)));
    using U32 = std::uint32_t __attribute__((vector_size(32)));
};

// Everything below is inlined into the scan of each lane width, so that the wide one is compiled
// for the wide lanes' instructions only there.
#define NORV_LANES [[gnu::always_inline]] inline

// The strip column of each lane: bytes in order; 32-bit lanes as split from even-low, even-high,
// odd-low and odd-high 16-bit lanes.
template <class L>
struct LaneColumns {
    typename L::U8 Bytes;
    typename L::U32 Split[4];
};

// The same as constants, built once by the compiler.
template <int N>
struct LaneTable {
    std::uint8_t Bytes[N] = {};
    std::uint32_t Split[4][N / 4] = {};
};

template <int N>
constexpr LaneTable<N> MakeLaneTable()
{
    LaneTable<N> t;
    for (int i = 0; i < N; ++i)
        t.Bytes[i] = std::uint8_t(i);
    for (int m = 0; m < N / 4; ++m) {
        t.Split[0][m] = std::uint32_t(4 * m);
        t.Split[1][m] = std::uint32_t(4 * m + 2);
        t.Split[2][m] = std::uint32_t(4 * m + 1);
        t.Split[3][m] = std::uint32_t(4 * m + 3);
    }
    return t;
}

template <int N>
constexpr LaneTable<N> kLaneTable = MakeLaneTable<N>();

template <class L>
NORV_LANES LaneColumns<L> MakeLaneColumns()
{
    LaneColumns<L> c;
    std::memcpy(&c.Bytes, kLaneTable<L::N>.Bytes, sizeof c.Bytes);
    for (int q = 0; q < 4; ++q)
        std::memcpy(&c.Split[q], kLaneTable<L::N>.Split[q], sizeof c.Split[q]);
    return c;
}

// The image's sums lane by lane, gathered over its strips.
template <class L>
struct LaneSums {
    typename L::U32 Load{}, LoadLeft{};
    typename L::U32 ByColumn{}, ByColumnLeft{};
    typename L::U32 Prefix{}, PrefixLeft{};
    typename L::U16 Cells{};
    typename L::U8 Front{}, Rear{}; // raw maxima of the front rows and of the rear ones
};

template <class L>
NORV_LANES void Split(const typename L::U16& v, typename L::U32& low, typename L::U32& high)
{
    using U32 = typename L::U32;
    low = U32(v) & 0xFFFF;
    high = U32(v) >> 16;
}

// Rows [first, last) of a block into its 16-bit sums of the loaded values and running totals of
// those sums; the raw maximum goes to `top`, the count of rows at or below the threshold to `quiet`.
template <class L>
NORV_LANES void BlockRows(const std::uint8_t* cells, int stride, int first, int last, const typename L::U8& limit,
                          typename L::U16 (&load)[2], typename L::U16 (&run)[2], typename L::U8& quiet,
                          typename L::U8& top)
{
    using U8 = typename L::U8;
    using U16 = typename L::U16;
#pragma GCC unroll 2
    for (int r = first; r < last; ++r) {
        U8 raw;
        std::memcpy(&raw, cells + std::size_t(r) * stride, sizeof raw);
        const auto below = U8(raw <= limit);
        const U16 v = U16(raw & ~below);
        quiet -= below;
        top = raw > top ? raw : top;
        load[0] += v & 0xFF;
        load[1] += v >> 8;
        run[0] += load[0];
        run[1] += load[1];
    }
}

// One strip from `cells` (rows `stride` bytes apart), its first column `column` of the image, into
// the image's sums. Columns below `from` were read already and are left out.
template <class L>
NORV_LANES void Strip(const std::uint8_t* cells, int stride, int height, int column, int from, int half,
                      const typename L::U8& limit, const LaneColumns<L>& lanes, LaneSums<L>& sums)
{
    using U8 = typename L::U8;
    using U16 = typename L::U16;
    using U32 = typename L::U32;
    U32 load[4] = {}, prefix[4] = {};
    U8 quiet{}, front{}, rear{};
    const int frontRows = height / 2;
    for (int b = 0; b < height; b += kBlockRows) {
        const int end = std::min(b + kBlockRows, height);
        U16 blockLoad[2] = {}, blockRun[2] = {};
        BlockRows<L>(cells, stride, b, std::min(end, frontRows), limit, blockLoad, blockRun, quiet, front);
        BlockRows<L>(cells, stride, std::max(b, frontRows), end, limit, blockLoad, blockRun, quiet, rear);
        U32 loads[4], runs[4];
        Split<L>(blockLoad[0], loads[0], loads[1]);
        Split<L>(blockLoad[1], loads[2], loads[3]);
        Split<L>(blockRun[0], runs[0], runs[1]);
        Split<L>(blockRun[1], runs[2], runs[3]);
        // The block's rows each add the load of the rows above the block.
        const std::uint32_t rows = std::uint32_t(end - b);
#pragma GCC unroll 4
        for (int q = 0; q < 4; ++q) {
            prefix[q] += (rows == kBlockRows ? load[q] << 4 : load[q] * rows) + runs[q];
            load[q] += loads[q];
        }
    }
    static_assert(kBlockRows == 16);
    sums.Front = front > sums.Front ? front : sums.Front;
    sums.Rear = rear > sums.Rear ? rear : sums.Rear;
    const auto fresh = U8(lanes.Bytes >= std::uint8_t(from - column));
    const U16 loaded = U16((std::uint8_t(height) - quiet) & fresh);
    sums.Cells += (loaded & 0xFF) + (loaded >> 8);
#pragma GCC unroll 4
    for (int q = 0; q < 4; ++q) {
        const U32 col = lanes.Split[q] + std::uint32_t(column);
        const auto keep = U32(col >= std::uint32_t(from));
        const auto left = U32(col < std::uint32_t(half));
        const U32 l = load[q] & keep;
        const U32 p = prefix[q] & keep;
        const U32 byColumn = l * (col + 1);
        sums.Load += l;
        sums.Prefix += p;
        sums.ByColumn += byColumn;
        sums.LoadLeft += l & left;
        sums.PrefixLeft += p & left;
        sums.ByColumnLeft += byColumn & left;
    }
}

// Strips from column `from` on while more than `leave` columns remain; a strip that would pass the
// last column ends on it, overlapping the one before. The first column not read.
template <class L>
NORV_LANES int Strips(const std::uint8_t* image, int width, int height, std::uint8_t threshold, int from, int leave,
                      LaneSums<L>& sums)
{
    const typename L::U8 limit = typename L::U8{} + threshold;
    const LaneColumns<L> lanes = MakeLaneColumns<L>();
    for (; width - from > leave; from += L::N) {
        const int column = std::min(from, width - L::N);
        Strip<L>(image + column, width, height, column, from, width / 2, limit, lanes, sums);
    }
    return from;
}

// The narrow strips of the image; one narrower than a strip is copied beside zeros, which add
// nothing.
NORV_LANES void NarrowStrips(const std::uint8_t* image, int width, int height, std::uint8_t threshold, int from,
                             LaneSums<Lanes16>& sums)
{
    constexpr int n = Lanes16::N;
    if (width >= n) {
        Strips<Lanes16>(image, width, height, threshold, from, 0, sums);
        return;
    }
    std::array<std::uint8_t, std::size_t(kScanRows) * n> padded{};
    for (int r = 0; r < height; ++r)
        std::memcpy(padded.data() + std::size_t(r) * n, image + std::size_t(r) * width, std::size_t(width));
    const typename Lanes16::U8 limit = typename Lanes16::U8{} + threshold;
    Strip<Lanes16>(padded.data(), n, height, 0, 0, width / 2, limit, MakeLaneColumns<Lanes16>(), sums);
}

void ScanNarrow(const std::uint8_t* image, int width, int height, std::uint8_t threshold, LaneSums<Lanes16>& sums)
{
    NarrowStrips(image, width, height, threshold, 0, sums);
}

#ifdef NORV_WIDE_LANES
template <class V16, class V32>
NORV_LANES void Halves(const V32& v, V16& low, V16& high)
{
    static_assert(sizeof(V32) == 2 * sizeof(V16));
    std::memcpy(&low, &v, sizeof low);
    std::memcpy(&high, reinterpret_cast<const char*>(&v) + sizeof low, sizeof high);
}

template <class V16, class V32>
NORV_LANES void AddHalves(const V32& v, V16& into)
{
    V16 low, high;
    Halves(v, low, high);
    into += low + high;
}

template <class V16, class V32>
NORV_LANES void MaxHalves(const V32& v, V16& into)
{
    V16 low, high;
    Halves(v, low, high);
    into = low > into ? low : into;
    into = high > into ? high : into;
}

// Wide strips while more than a narrow strip's columns remain, narrow ones after them.
NORV_WIDE_TARGET void ScanWide(const std::uint8_t* image, int width, int height, std::uint8_t threshold,
                               LaneSums<Lanes16>& sums)
{
    int from = 0;
    if (width >= Lanes32::N) {
        LaneSums<Lanes32> wide;
        from = Strips<Lanes32>(image, width, height, threshold, 0, Lanes16::N, wide);
        AddHalves(wide.Load, sums.Load);
        AddHalves(wide.LoadLeft, sums.LoadLeft);
        AddHalves(wide.ByColumn, sums.ByColumn);
        AddHalves(wide.ByColumnLeft, sums.ByColumnLeft);
        AddHalves(wide.Prefix, sums.Prefix);
        AddHalves(wide.PrefixLeft, sums.PrefixLeft);
        AddHalves(wide.Cells, sums.Cells);
        MaxHalves(wide.Front, sums.Front);
        MaxHalves(wide.Rear, sums.Rear);
    }
    if (from < width)
        NarrowStrips(image, width, height, threshold, from, sums);
}

// Images a whole number of 16-column pieces wide (the plates' 48 and 64 among them) are read in
// strips of up to 64 columns, 32 bytes a load. Plates are larger than feet: a first pass over a
// strip finds its loaded rows and pieces and its highest values; the sums then read only the rows
// from the first loaded one to the last and the pieces between the outer loaded ones, and meet the
// highest cells on the way. Columns are summed in 16-bit lanes (255 rows x 255 < 65536): the bytes
// added as 16-bit lanes hold, wrapping, the even column plus 256 x the odd one, and the odd columns
// are summed alone beside them. The sums of 8-byte groups (the halves are whole groups) are
// weighted by row with the prefix sums.

// What the first pass found in a strip.
struct StripPlan {
    int First = 0, Last = -1; // rows that hold every loaded cell; none when Last < First
    int Column = 0;           // the first column of the first piece with a loaded cell
    int Pieces = 0;           // from it to the last piece with one
    std::uint8_t Top[2] = {}; // loaded maxima of the front and rear rows; 0 none
};

// The strips' sums: 32-bit lanes wrap, but their totals fit 32 bits (see LaneTotals).
struct PieceSums {
    __m256i ByColumn, ByColumnLeft;           // 32-bit lanes, less 32768 x Weights and LeftWeights
    __m256i Load, LoadLeft, ByRow, ByRowLeft; // 64-bit lanes
    std::int64_t Cells = 0;
    std::uint32_t Weights = 0, LeftWeights = 0; // of the columns read
    int At[2] = {-1, -1};                       // first cells of the front and rear maxima
};

// Column sums in 16-bit lanes (up to 65535), the lanes' 0-based columns `columns`, weighted by
// column into the strips' sums. The signed multiply-add takes the sums less 32768; the weights are
// counted to add that back.
NORV_WIDE_TARGET inline void AddColumns(__m256i sums, __m256i columns, int half, PieceSums& t)
{
    const __m256i offset = _mm256_xor_si256(sums, _mm256_set1_epi16(std::int16_t(-32768)));
    const __m256i left = _mm256_cmpgt_epi16(_mm256_set1_epi16(std::int16_t(half)), columns);
    const __m256i weights = _mm256_add_epi16(columns, _mm256_set1_epi16(1));
    t.ByColumn = _mm256_add_epi32(t.ByColumn, _mm256_madd_epi16(offset, weights));
    t.ByColumnLeft = _mm256_add_epi32(t.ByColumnLeft, _mm256_madd_epi16(offset, _mm256_and_si256(weights, left)));
}

// Loads and row-weighted loads of 8-byte groups, the groups' first columns `columns`.
NORV_WIDE_TARGET inline void AddGroups(__m256i load, __m256i byRow, __m256i columns, int half, PieceSums& t)
{
    const __m256i left = _mm256_cmpgt_epi64(_mm256_set1_epi64x(half), columns);
    t.Load = _mm256_add_epi64(t.Load, load);
    t.LoadLeft = _mm256_add_epi64(t.LoadLeft, _mm256_and_si256(load, left));
    t.ByRow = _mm256_add_epi64(t.ByRow, byRow);
    t.ByRowLeft = _mm256_add_epi64(t.ByRowLeft, _mm256_and_si256(byRow, left));
}

NORV_WIDE_TARGET inline std::uint8_t MaxByte(__m256i v)
{
    __m128i m = _mm_max_epu8(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
    m = _mm_max_epu8(m, _mm_srli_si128(m, 8));
    m = _mm_max_epu8(m, _mm_srli_si128(m, 4));
    m = _mm_max_epu8(m, _mm_srli_si128(m, 2));
    m = _mm_max_epu8(m, _mm_srli_si128(m, 1));
    return std::uint8_t(_mm_cvtsi128_si32(m));
}

// The sums of a strip's planned rows and pieces: pairs of pieces in 32-byte lanes, an odd one in
// 16-byte lanes; few enough sums that all stay in registers. The image's front and rear maxima
// (0 none) are looked for in each row read.
template <int Pieces>
NORV_WIDE_TARGET [[gnu::noinline]] void PieceSpan(const std::uint8_t* image, int width, int height,
                                                  const StripPlan& plan, std::uint8_t threshold,
                                                  std::uint8_t front, std::uint8_t rear, PieceSums& t)
{
    constexpr int Pairs = Pieces / 2;
    constexpr int Slots = Pairs > 0 ? Pairs : 1;
    constexpr bool Odd = Pieces % 2 != 0;
    const __m256i limit = _mm256_set1_epi8(char(threshold));
    const __m256i zero = _mm256_setzero_si256();
    const int column = plan.Column, first = plan.First, last = plan.Last;
    __m256i all[Slots], odd[Slots], run[Slots], prefix[Slots];
    for (int j = 0; j < Slots; ++j)
        all[j] = odd[j] = run[j] = prefix[j] = zero;
    __m256i oddPiece = zero, oddRun = zero, oddPrefix = zero;
    std::int64_t unloaded = 0; // cells at or below the threshold in the rows read
    const int split = height / 2;
    for (int part = 0; part < 2; ++part) {
        const int from = part == 0 ? first : std::max(first, split);
        const int end = part == 0 ? std::min(last + 1, split) : last + 1;
        const std::uint8_t top = part == 0 ? front : rear;
        const __m256i wanted = _mm256_set1_epi8(char(top));
        // The first cell holding the maximum, kept without a branch.
        std::int64_t at = -1;
        const std::uint64_t searched = top != 0 ? ~std::uint64_t(0) : 0;
        const std::uint8_t* row = image + std::size_t(from) * width + column;
        for (int r = from; r < end; ++r, row += width) {
            std::uint64_t quiet = 0, hits = 0;
            for (int j = 0; j < Pairs; ++j) {
                const __m256i raw = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + 32 * j));
                const __m256i low = _mm256_cmpeq_epi8(_mm256_subs_epu8(raw, limit), zero);
                const __m256i v = _mm256_andnot_si256(low, raw);
                quiet |= std::uint64_t(std::uint32_t(_mm256_movemask_epi8(low))) << (32 * j);
                const __m256i hit = _mm256_cmpeq_epi8(raw, wanted);
                hits |= std::uint64_t(std::uint32_t(_mm256_movemask_epi8(hit))) << (32 * j);
                all[j] = _mm256_add_epi16(all[j], v);
                odd[j] = _mm256_add_epi16(odd[j], _mm256_srli_epi16(v, 8));
                run[j] = _mm256_add_epi64(run[j], _mm256_sad_epu8(v, zero));
                prefix[j] = _mm256_add_epi64(prefix[j], run[j]);
            }
            if constexpr (Odd) {
                const __m128i raw = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 32 * Pairs));
                const __m128i above = _mm_subs_epu8(raw, _mm256_castsi256_si128(limit));
                const __m128i low = _mm_cmpeq_epi8(above, _mm_setzero_si128());
                const __m128i v = _mm_andnot_si128(low, raw);
                quiet |= std::uint64_t(std::uint32_t(_mm_movemask_epi8(low))) << (32 * Pairs);
                const __m128i hit = _mm_cmpeq_epi8(raw, _mm256_castsi256_si128(wanted));
                hits |= std::uint64_t(std::uint32_t(_mm_movemask_epi8(hit))) << (32 * Pairs);
                oddPiece = _mm256_add_epi16(oddPiece, _mm256_cvtepu8_epi16(v));
                oddRun = _mm256_add_epi64(oddRun, _mm256_zextsi128_si256(_mm_sad_epu8(v, _mm_setzero_si128())));
                oddPrefix = _mm256_add_epi64(oddPrefix, oddRun);
            }
            unloaded += __builtin_popcountll(quiet);
            hits &= searched;
            const int offset = __builtin_ctzll(hits | (std::uint64_t(1) << 63));
            const std::int64_t cell = std::int64_t(r) * width + column + offset;
            at = hits != 0 && at < 0 ? cell : at;
        }
        if (at >= 0 && (t.At[part] < 0 || at < t.At[part]))
            t.At[part] = int(at);
    }
    t.Cells += std::int64_t(last + 1 - first) * 16 * Pieces - unloaded;
    const int half = width / 2;
    constexpr std::uint32_t n = 16 * Pieces;
    const std::uint32_t m = std::uint32_t(std::clamp(half - column, 0, int(n)));
    t.Weights += n * std::uint32_t(column) + n * (n + 1) / 2;
    t.LeftWeights += m * std::uint32_t(column) + m * (m + 1) / 2;
    // Each group's load s_r of rows r = first .. last: sum (r + 1) s_r = (last + 2) x load - prefix.
    const __m256i rows = _mm256_set1_epi64x(last + 2);
    const __m256i evenColumns = _mm256_setr_epi16(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
    for (int j = 0; j < Pairs; ++j) {
        const int c = column + 32 * j;
        const __m256i even = _mm256_sub_epi16(all[j], _mm256_slli_epi16(odd[j], 8));
        const __m256i columns = _mm256_add_epi16(evenColumns, _mm256_set1_epi16(std::int16_t(c)));
        AddColumns(even, columns, half, t);
        AddColumns(odd[j], _mm256_add_epi16(columns, _mm256_set1_epi16(1)), half, t);
        AddGroups(run[j], _mm256_sub_epi64(_mm256_mul_epu32(run[j], rows), prefix[j]),
                  _mm256_setr_epi64x(c, c + 8, c + 16, c + 24), half, t);
    }
    if constexpr (Odd) {
        const int c = column + 32 * Pairs;
        const __m256i lanes = _mm256_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
        const __m256i columns = _mm256_add_epi16(lanes, _mm256_set1_epi16(std::int16_t(c)));
        AddColumns(oddPiece, columns, half, t);
        AddGroups(oddRun, _mm256_sub_epi64(_mm256_mul_epu32(oddRun, rows), oddPrefix),
                  _mm256_setr_epi64x(c, c + 8, half, half), half, t);
    }
}

// The highest excesses over the threshold of `Rows` rows of `Pieces` pieces from `row` on, into
// `top` and `oddTop`; moves `row` past them. Non-zero lanes where a cell is loaded.
template <int Pieces, int Rows, int Slots>
NORV_WIDE_TARGET [[gnu::always_inline]] inline __m256i Excess(const std::uint8_t*& row, int width, __m256i limit,
                                                              __m256i (&top)[Slots], __m256i& oddTop)
{
    constexpr int Pairs = Pieces / 2;
    __m256i any = _mm256_setzero_si256();
#pragma GCC unroll 4
    for (int k = 0; k < Rows; ++k, row += width) {
        for (int j = 0; j < Pairs; ++j) {
            const __m256i raw = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + 32 * j));
            const __m256i above = _mm256_subs_epu8(raw, limit);
            top[j] = _mm256_max_epu8(top[j], above);
            any = _mm256_or_si256(any, above);
        }
        if constexpr (Pieces % 2 != 0) {
            const __m128i raw = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 32 * Pairs));
            const __m256i above = _mm256_zextsi128_si256(_mm_subs_epu8(raw, _mm256_castsi256_si128(limit)));
            oddTop = _mm256_max_epu8(oddTop, above);
            any = _mm256_or_si256(any, above);
        }
    }
    return any;
}

// The first pass over a strip of `Pieces` pieces from column `column`, into `plan` (filled in
// place: a copy would read back at once what was just written in other sizes, which stalls).
template <int Pieces>
NORV_WIDE_TARGET [[gnu::noinline]] void PlanStrip(const std::uint8_t* image, int width, int height, int column,
                                                  std::uint8_t threshold, StripPlan& plan)
{
    constexpr int Pairs = Pieces / 2;
    constexpr int Slots = Pairs > 0 ? Pairs : 1;
    constexpr bool Odd = Pieces % 2 != 0;
    const __m256i limit = _mm256_set1_epi8(char(threshold));
    const __m256i zero = _mm256_setzero_si256();
    const std::uint8_t* strip = image + column;
    const int split = height / 2;
    plan = StripPlan{};
    plan.First = height;
    // Each piece's highest excess over the threshold in the front rows and in the rear ones.
    __m256i excess[2][Slots], oddExcess[2];
    for (int part = 0; part < 2; ++part) {
        __m256i top[Slots], oddTop = zero;
        for (int j = 0; j < Slots; ++j)
            top[j] = zero;
        const int end = part == 0 ? split : height;
        const std::uint8_t* row = strip + std::size_t(part == 0 ? 0 : split) * width;
        // Rows four at a time, the last few alone: a run with a loaded cell widens the rows the
        // sums read (the others in it add nothing there). No branch on what was found.
        for (int r = part == 0 ? 0 : split; r < end;) {
            const int rows = end - r >= 4 ? 4 : 1;
            __m256i any;
            if (rows == 4)
                any = Excess<Pieces, 4>(row, width, limit, top, oddTop);
            else
                any = Excess<Pieces, 1>(row, width, limit, top, oddTop);
            const int loaded = -int(!_mm256_testz_si256(any, any)); // all ones or none
            plan.First = std::min(plan.First, r + ((height - r) & ~loaded));
            plan.Last = ((r + rows - 1) & loaded) | (plan.Last & ~loaded);
            r += rows;
        }
        for (int j = 0; j < Slots; ++j)
            excess[part][j] = top[j];
        oddExcess[part] = oddTop;
    }
    if (plan.Last < 0)
        return;
    // The loaded columns, one bit each.
    std::uint64_t loadedColumns = 0;
    for (int part = 0; part < 2; ++part) {
        __m256i top = oddExcess[part];
        for (int j = 0; j < Pairs; ++j) {
            const std::uint32_t bits = ~std::uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(excess[part][j], zero)));
            loadedColumns |= std::uint64_t(bits) << (32 * j);
            top = _mm256_max_epu8(top, excess[part][j]);
        }
        if constexpr (Odd) {
            const std::uint32_t bits = ~std::uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(oddExcess[part], zero)));
            loadedColumns |= std::uint64_t(bits & 0xFFFF) << (32 * Pairs);
        }
        const std::uint8_t highest = MaxByte(top);
        plan.Top[part] = highest > 0 ? std::uint8_t(highest + threshold) : 0;
    }
    const int from = __builtin_ctzll(loadedColumns) / 16;
    plan.Column = column + 16 * from;
    plan.Pieces = (63 - __builtin_clzll(loadedColumns)) / 16 - from + 1;
}

NORV_WIDE_TARGET inline std::uint32_t Total32(__m256i v)
{
    __m128i s = _mm_add_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
    s = _mm_add_epi32(s, _mm_srli_si128(s, 8));
    s = _mm_add_epi32(s, _mm_srli_si128(s, 4));
    return std::uint32_t(_mm_cvtsi128_si32(s));
}

NORV_WIDE_TARGET inline std::int64_t Total64(__m256i v)
{
    const __m128i s = _mm_add_epi64(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
    return _mm_cvtsi128_si64(_mm_add_epi64(s, _mm_unpackhi_epi64(s, s)));
}

// An image a multiple of 16 wide.
NORV_WIDE_TARGET ImageScan ScanPieces(const std::uint8_t* image, int width, int height, std::uint8_t threshold)
{
    constexpr int kStrips = (kScanColumns + 63) / 64;
    StripPlan plans[kStrips];
    std::uint8_t front = 0, rear = 0;
    int strips = 0;
    for (int column = 0; column < width; column += 64, ++strips) {
        StripPlan& plan = plans[strips];
        switch (std::min(width - column, 64) / 16) {
        case 4: PlanStrip<4>(image, width, height, column, threshold, plan); break;
        case 3: PlanStrip<3>(image, width, height, column, threshold, plan); break;
        case 2: PlanStrip<2>(image, width, height, column, threshold, plan); break;
        default: PlanStrip<1>(image, width, height, column, threshold, plan); break;
        }
        front = std::max(front, plan.Top[0]);
        rear = std::max(rear, plan.Top[1]);
    }
    ImageScan s;
    if (front == 0 && rear == 0)
        return s;
    PieceSums t;
    t.Load = t.LoadLeft = t.ByColumn = t.ByColumnLeft = t.ByRow = t.ByRowLeft = _mm256_setzero_si256();
    for (int k = 0; k < strips; ++k) {
        const StripPlan& plan = plans[k];
        switch (plan.Last < plan.First ? 0 : plan.Pieces) {
        case 0: break;
        case 4: PieceSpan<4>(image, width, height, plan, threshold, front, rear, t); break;
        case 3: PieceSpan<3>(image, width, height, plan, threshold, front, rear, t); break;
        case 2: PieceSpan<2>(image, width, height, plan, threshold, front, rear, t); break;
        default: PieceSpan<1>(image, width, height, plan, threshold, front, rear, t); break;
        }
    }
    s.Cells = t.Cells;
    s.ByColumn = std::int64_t(std::uint32_t(Total32(t.ByColumn) + 32768 * t.Weights));
    s.LeftByColumn = std::int64_t(std::uint32_t(Total32(t.ByColumnLeft) + 32768 * t.LeftWeights));
    s.Load = Total64(t.Load);
    s.LeftLoad = Total64(t.LoadLeft);
    s.ByRow = Total64(t.ByRow);
    s.LeftByRow = Total64(t.ByRowLeft);
    s.Front = front;
    s.Rear = rear;
    s.FrontAt = t.At[0];
    s.RearAt = t.At[1];
    return s;
}
#endif

// The lane totals of four vectors at once. Every total fits 32 bits on the largest image read: the
// largest, the column-weighted load, is at most 255 x 255 x (1 + ... + 256) < 2^32.
Lanes16::U32 LaneTotals(Lanes16::U32 a, Lanes16::U32 b, Lanes16::U32 c, Lanes16::U32 d)
{
    const Lanes16::U32 ab = __builtin_shufflevector(a, b, 0, 4, 1, 5) + __builtin_shufflevector(a, b, 2, 6, 3, 7);
    const Lanes16::U32 cd = __builtin_shufflevector(c, d, 0, 4, 1, 5) + __builtin_shufflevector(c, d, 2, 6, 3, 7);
    return __builtin_shufflevector(ab, cd, 0, 1, 4, 5) + __builtin_shufflevector(ab, cd, 2, 3, 6, 7);
}

std::uint8_t LaneMax(Lanes16::U8 v)
{
    // Halving folds: each lane ends up holding the maximum of all.
    using U8 = Lanes16::U8;
    const U8 a = __builtin_shufflevector(v, v, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7);
    v = a > v ? a : v;
    const U8 b = __builtin_shufflevector(v, v, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3);
    v = b > v ? b : v;
    const U8 c = __builtin_shufflevector(v, v, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1);
    v = c > v ? c : v;
    return std::max(v[0], v[1]);
}

} // namespace

bool WideLanesAvailable()
{
#ifdef NORV_WIDE_LANES
    static const bool available = __builtin_cpu_supports("avx2");
    return available;
#else
    return false;
#endif
}

namespace {

// The first cell holding `value` in rows [first, end), row-major; -1 when none.
int FirstAt(const std::uint8_t* image, int width, int first, int end, std::uint8_t value)
{
    if (value == 0 || first >= end)
        return -1;
    const std::uint8_t* begin = image + std::size_t(first) * width;
    const void* hit = std::memchr(begin, value, std::size_t(end - first) * width);
    return hit ? int(static_cast<const std::uint8_t*>(hit) - image) : -1;
}

} // namespace

namespace {

template <bool Wide>
ImageScan ScanStrips(const std::uint8_t* image, int width, int height, std::uint8_t threshold)
{
    LaneSums<Lanes16> sums;
#ifdef NORV_WIDE_LANES
    if (Wide)
        ScanWide(image, width, height, threshold, sums);
    else
#endif
        ScanNarrow(image, width, height, threshold, sums);
    ImageScan s;
    const auto cells = Lanes16::U32(sums.Cells);
    const Lanes16::U32 whole = LaneTotals(sums.Load, sums.ByColumn, sums.Prefix, (cells & 0xFFFF) + (cells >> 16));
    const Lanes16::U32 left = LaneTotals(sums.LoadLeft, sums.ByColumnLeft, sums.PrefixLeft, Lanes16::U32{});
    s.Load = whole[0];
    s.ByColumn = whole[1];
    s.ByRow = (height + 1) * s.Load - whole[2];
    s.Cells = whole[3];
    s.LeftLoad = left[0];
    s.LeftByColumn = left[1];
    s.LeftByRow = (height + 1) * s.LeftLoad - left[2];
    // The raw maxima are the loaded ones unless nothing is loaded.
    const std::uint8_t front = LaneMax(sums.Front);
    const std::uint8_t rear = LaneMax(sums.Rear);
    s.Front = front > threshold ? front : 0;
    s.Rear = rear > threshold ? rear : 0;
    // A raw value equal to a loaded maximum is loaded, so the raw bytes are searched.
    s.FrontAt = FirstAt(image, width, 0, height / 2, s.Front);
    s.RearAt = FirstAt(image, width, height / 2, height, s.Rear);
    return s;
}

template <auto Scan>
void ScanInto(const std::uint8_t* image, int width, int height, std::uint8_t threshold, ImageScan& into)
{
    into = Scan(image, width, height, threshold);
}

ImageScanner::Scan ScanOf(int width, int height, ScanLanes lanes)
{
    if ((lanes == ScanLanes::Best || lanes == ScanLanes::Widest) && WidestLanesAvailable() && ChunksFit(width, height))
        return ChunkScan(width, height);
    const bool wide = lanes != ScanLanes::Narrow && WideLanesAvailable();
#ifdef NORV_WIDE_LANES
    if (wide && width % 16 == 0)
        return ScanInto<ScanPieces>;
#endif
    return wide ? ScanInto<ScanStrips<true>> : ScanInto<ScanStrips<false>>;
}

} // namespace

ImageScanner::ImageScanner(int width, int height, std::uint8_t threshold, ScanLanes lanes)
    : scan_(ScanOf(width, height, lanes)), width_(width), height_(height), threshold_(threshold)
{
}

ImageScan ScanImage(const std::uint8_t* image, int width, int height, std::uint8_t threshold, ScanLanes lanes)
{
    return ImageScanner(width, height, threshold, lanes)(image);
}

} // namespace norv::engine
