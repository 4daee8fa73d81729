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

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define NORV_WIDE_LANES 1
#define NORV_WIDE_TARGET __attribute__((target("avx2")))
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

ImageScan ScanImage(const std::uint8_t* image, int width, int height, std::uint8_t threshold, ScanLanes lanes)
{
    LaneSums<Lanes16> sums;
#ifdef NORV_WIDE_LANES
    if (lanes != ScanLanes::Narrow && WideLanesAvailable())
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
    return s;
}

} // namespace norv::engine
