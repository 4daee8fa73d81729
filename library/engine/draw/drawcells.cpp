#include "drawcells.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define NORV_CELL_VECTORS 1
// GCC 12 takes the AVX-512 headers' deliberately undefined vectors for uninitialised ones.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>
#pragma GCC diagnostic pop
#endif

namespace norv::engine {

namespace {

// Round half to even, held to a range that converts to int (a NaN zoom gives the low end).
int Round(double v)
{
    if (!(v > -1e6))
        return -1000000;
    return v > 1e6 ? 1000000 : int(std::nearbyint(v));
}

inline void FillSpan(QRgb* line, int from, int to, int width, QRgb colour)
{
    from = std::max(from, 0);
    to = std::min(to, width - 1);
    if (from <= to)
        std::fill(line + from, line + to + 1, colour);
}

// Eight pixels in one vector (two halves where the processor's vectors are narrower).
using Pixels8 = QRgb __attribute__((vector_size(32)));

// What drawing the cells of a row into one pixel line needs.
struct CellLineJob {
    const std::uint8_t* values;
    const int* xs;
    int count;
    int step;
    std::uint8_t threshold;
    // By value: shape entry, pen and brush; by entry: distinct shape; by distinct shape: its line.
    const std::uint8_t* entries;
    const QRgb* pens;
    const QRgb* brushes;
    bool outlined;
    const std::uint8_t* distinct;
    const ShapeLine* shapeLines;
    // Every shape the values can take has the line `uniform` here.
    bool isUniform;
    ShapeLine uniform;
    QRgb* line;
    int width;
    std::vector<std::pair<int, int>>* covered;
};

namespace plain {
inline void Span(QRgb* line, int from, int to, QRgb colour)
{
    for (int p = from; p <= to; ++p)
        line[p] = colour;
}
class Stamp {
public:
    explicit Stamp(int n) : n_(n) {}
    void At(QRgb* p, QRgb colour) const { Span(p, 0, n_ - 1, colour); }

private:
    int n_;
};
inline std::uint64_t Loaded(const std::uint8_t* values, std::uint8_t threshold)
{
#if NORV_CELL_VECTORS
    const __m128i t = _mm_set1_epi8(char(threshold));
    std::uint64_t m = 0;
    for (int k = 0; k < 4; ++k) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(values + 16 * k));
        // Unsigned v >= t, as SSE2 has it: max(v, t) == v.
        m |= std::uint64_t(std::uint16_t(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(v, t), v)))) << (16 * k);
    }
    return m;
#else
    std::uint64_t m = 0;
    for (int k = 0; k < 64; ++k)
        m |= std::uint64_t(values[k] >= threshold) << k;
    return m;
#endif
}
#include "celllinekernel.h"
void Cells(const CellLineJob& j)
{
    CellsWith(j, [](const CellLineJob& k) { SameCells(k); });
}
} // namespace plain

#if NORV_CELL_VECTORS
#pragma GCC push_options
#pragma GCC target("arch=x86-64-v4")
namespace wide {
// A cell a few pixels wide is one masked store; masked-out pixels are neither written nor read.
inline void Span(QRgb* line, int from, int to, QRgb colour)
{
    const unsigned n = unsigned(to - from + 1);
    if (n <= 8) {
        _mm256_mask_storeu_epi32(line + from, __mmask8((1u << n) - 1), _mm256_set1_epi32(int(colour)));
        return;
    }
    const __m512i v = _mm512_set1_epi32(int(colour));
    int p = from;
    for (; p + 16 <= to + 1; p += 16)
        _mm512_storeu_si512(line + p, v);
    if (p <= to)
        _mm512_mask_storeu_epi32(line + p, __mmask16((1u << (to - p + 1)) - 1), v);
}
class Stamp {
public:
    explicit Stamp(int n) : n_(n), mask_(__mmask8(n <= 8 ? (1u << n) - 1 : 0)) {}
    void At(QRgb* p, QRgb colour) const
    {
        if (mask_)
            _mm256_mask_storeu_epi32(p, mask_, _mm256_set1_epi32(int(colour)));
        else
            Span(p, 0, n_ - 1, colour);
    }

private:
    int n_;
    __mmask8 mask_;
};
inline std::uint64_t Loaded(const std::uint8_t* values, std::uint8_t threshold)
{
    return _mm512_cmpge_epu8_mask(_mm512_loadu_si512(values), _mm512_set1_epi8(char(threshold)));
}
#include "celllinekernel.h"

// Sixteen cells at a time: their places and colours worked out in vectors and the loaded ones
// packed together, so that each is a load of both and a masked store, and their cover follows from
// a comparison with their neighbours. Cells over an edge, cells out of order and the last few
// take the one-by-one way.
void PackedSameCells(const CellLineJob& j)
{
    const SameLine same(j);
    const int n = same.n;
    if (j.step != 1 || n > 8 || n > j.width) {
        SameCells(j);
        return;
    }
    const __mmask8 stampMask = __mmask8((1u << n) - 1);
    const __m512i l = _mm512_set1_epi32(same.l);
    const __m512i room = _mm512_set1_epi32(j.width - n);
    const __m512i wide = _mm512_set1_epi32(n);
    const __m128i threshold = _mm_set1_epi8(char(j.threshold));
    QRgb* const line = same.line;
    Cover cover(*j.covered);
    alignas(64) int places[16];
    alignas(64) int loads[16];
    const QRgb* const pens = j.pens;
    const int count = j.count;
    int i = 0;
    for (; i + 16 <= count; i += 16) {
        const __m128i values = _mm_loadu_si128(reinterpret_cast<const __m128i*>(j.values + i));
        const __mmask16 loaded = _mm_cmpge_epu8_mask(values, threshold);
        if (loaded == 0)
            continue;
        const __m512i x = _mm512_add_epi32(_mm512_loadu_si512(j.xs + i), l);
        const __mmask16 inside =
            _mm512_mask_cmpge_epi32_mask(loaded, x, _mm512_setzero_si512()) & _mm512_cmple_epi32_mask(x, room);
        const int c = __builtin_popcount(loaded);
        const __m512i px = _mm512_maskz_compress_epi32(loaded, x);
        // Lane k: the place of the loaded cell before, or for the first what makes it touch the
        // cover.
        const __m512i before = _mm512_alignr_epi32(px, _mm512_set1_epi32(cover.Last() + 1 - n), 15);
        const __mmask16 lanes = __mmask16((1u << c) - 1);
        const int first = _mm_cvtsi128_si32(_mm512_castsi512_si128(px));
        if (inside != loaded || _mm512_mask_cmplt_epi32_mask(lanes & ~1u, px, before) != 0 ||
            !cover.LeadsOn(first, first + n - 1)) {
            for (std::uint32_t m = loaded; m != 0; m &= m - 1)
                same.Cell(i + __builtin_ctz(m), cover);
            continue;
        }
        _mm512_store_si512(places, px);
        _mm512_store_si512(loads, _mm512_maskz_compress_epi32(loaded, _mm512_cvtepu8_epi32(values)));
        for (int k = 0; k < c; ++k)
            _mm256_mask_storeu_epi32(line + places[k], stampMask, _mm256_set1_epi32(int(pens[loads[k]])));
        cover.AddRun(places, c, n, _mm512_mask_cmpgt_epi32_mask(lanes, px, _mm512_add_epi32(before, wide)));
    }
    for (; i < count; ++i)
        if (j.values[i] >= j.threshold)
            same.Cell(i, cover);
    cover.End();
}

void Cells(const CellLineJob& j)
{
    CellsWith(j, [](const CellLineJob& k) { PackedSameCells(k); });
}
} // namespace wide
#pragma GCC pop_options
#endif

using CellsKernel = void (*)(const CellLineJob&);

// The widest kernel the processor runs.
CellsKernel WidestCells()
{
    static const CellsKernel kernel = [] {
#if NORV_CELL_VECTORS
        __builtin_cpu_init();
        if (__builtin_cpu_supports("x86-64-v4"))
            return wide::Cells;
#endif
        return plain::Cells;
    }();
    return kernel;
}

} // namespace

__attribute__((target_clones("avx2", "default"))) void FillPixels(QRgb* line, int count, QRgb colour)
{
    const Pixels8 v = {colour, colour, colour, colour, colour, colour, colour, colour};
    int i = 0;
    for (; i + 8 <= count; i += 8)
        std::memcpy(line + i, &v, sizeof v);
    for (; i < count; ++i)
        line[i] = colour;
}

CellHalfSizes MakeCellHalfSizes(double cw, double ch, int quality, int minHalf)
{
    CellHalfSizes s;
    for (int i = 0; i <= 100; ++i) {
        s.a[i] = std::max(Round(i * cw * 0.005), minHalf);
        s.b[i] = std::max(Round(i * ch * 0.005), minHalf);
    }
    const int e = quality == 8 ? 1 : 0;
    s.a[kFullCell] = std::max(Round(cw * 0.5) + e, minHalf);
    s.b[kFullCell] = std::max(Round(ch * 0.5) + e, minHalf);
    // A zoom below 0 gives negative sizes: such cells shrink to one pixel. No cell needs to be
    // larger than the largest picture.
    for (int i = 0; i < kHalfSizeEntries; ++i) {
        s.a[i] = std::clamp(s.a[i], 0, kMaxCellHalf);
        s.b[i] = std::clamp(s.b[i], 0, kMaxCellHalf);
    }
    return s;
}

CellStamps::CellStamps(CellStores stores) : wide_(stores == CellStores::Widest) {}

PixelTarget::PixelTarget(QImage& image)
    : bits(reinterpret_cast<QRgb*>(image.bits())), stride(int(image.bytesPerLine() / 4)), width(image.width()),
      height(image.height())
{
}

void PixelTarget::Fill(QRgb colour)
{
    for (int y = 0; y < height; ++y)
        FillPixels(bits + std::ptrdiff_t(y) * stride, width, colour);
}

Background::Background(const PixelTarget& target, int width, int height, QRgb colour)
    : target_(target), width_(std::clamp(width, 0, target.width)), end_(std::clamp(height, 0, target.height)),
      colour_(colour)
{
}

void Background::Through(int line)
{
    for (const int last = std::min(line, end_); next_ < last; ++next_)
        FillPixels(target_.bits + std::ptrdiff_t(next_) * target_.stride, width_, colour_);
}

void Background::Leave(int y, std::vector<std::pair<int, int>>& covered)
{
    if (y != next_ || y >= end_)
        return;
    ++next_;
    QRgb* const line = target_.bits + std::ptrdiff_t(y) * target_.stride;
    // Cells drawn from right to left leave their parts out of order.
    if (!std::is_sorted(covered.begin(), covered.end()))
        std::sort(covered.begin(), covered.end());
    int from = 0;
    for (const auto& [a, b] : covered) {
        if (from >= width_)
            return;
        if (a > from)
            FillPixels(line + from, std::min(a, width_) - from, colour_);
        from = std::max(from, b + 1);
    }
    if (from < width_)
        FillPixels(line + from, width_ - from, colour_);
}

CellStamps::Shape CellStamps::Build(int a, int b, bool squares)
{
    Shape s;
    s.b = b;
    s.lines.resize(std::size_t(2 * b + 1));
    for (int k = 0; k <= 2 * b; ++k) {
        int half = a;
        if (!squares) {
            // Pixel centres inside the ellipse inscribed in the (2a + 1) x (2b + 1) box.
            const double dy = (k - b) / (b + 0.5);
            half = int(std::floor((a + 0.5) * std::sqrt(std::max(0.0, 1.0 - dy * dy)) + 1e-9));
            half = std::min(half, a);
        }
        s.lines[std::size_t(k)] = {-half, half, 0, -1};
    }
    // Inside the outline: the pixel and its four neighbours are all covered.
    for (int k = 0; k <= 2 * b; ++k) {
        Line& line = s.lines[std::size_t(k)];
        if (k == 0 || k == 2 * b)
            continue;
        const Line& up = s.lines[std::size_t(k - 1)];
        const Line& down = s.lines[std::size_t(k + 1)];
        line.il = std::max({line.l + 1, up.l, down.l});
        line.ir = std::min({line.r - 1, up.r, down.r});
    }
    return s;
}

void CellStamps::Prepare(const CellHalfSizes& sizes, bool squares)
{
    if (ready_ && squares == squares_ && sizes.a == sizes_.a && sizes.b == sizes_.b)
        return;
    distinctEntries_.clear();
    for (int i = 0; i < kHalfSizeEntries; ++i) {
        // Entries of equal sizes share their shape.
        int same = -1;
        for (int j = 0; j < i && same < 0; ++j)
            if (sizes.a[j] == sizes.a[i] && sizes.b[j] == sizes.b[i])
                same = j;
        shapes_[std::size_t(i)] = same >= 0 ? shapes_[std::size_t(same)] : Build(sizes.a[i], sizes.b[i], squares);
        if (same < 0)
            distinctEntries_.push_back(std::uint8_t(i));
        distinct_[std::size_t(i)] =
            same < 0 ? std::uint8_t(distinctEntries_.size() - 1) : distinct_[std::size_t(same)];
        maxB_ = i == 0 ? shapes_[0].b : std::max(maxB_, shapes_[std::size_t(i)].b);
    }
    GroupLines();
    sizes_ = sizes;
    squares_ = squares;
    ready_ = true;
}

void CellStamps::Draw(const PixelTarget& t, int x, int y, int entry, QRgb brush, QRgb pen) const
{
    const Shape& s = shapes_[std::size_t(entry)];
    const int top = y - s.b;
    const int first = std::max(0, -top);
    const int last = std::min(2 * s.b, t.height - 1 - top);
    for (int k = first; k <= last; ++k) {
        QRgb* line = t.bits + std::ptrdiff_t(top + k) * t.stride;
        const Line& l = s.lines[std::size_t(k)];
        if (brush == pen || l.il > l.ir) {
            FillSpan(line, x + l.l, x + l.r, t.width, brush == pen ? brush : pen);
        } else {
            FillSpan(line, x + l.l, x + l.il - 1, t.width, pen);
            FillSpan(line, x + l.il, x + l.ir, t.width, brush);
            FillSpan(line, x + l.ir + 1, x + l.r, t.width, pen);
        }
    }
}

void CellStamps::GroupLines()
{
    const auto lineOf = [](const Shape& s, int dy) {
        return dy < -s.b || dy > s.b ? Line{0, -1, 0, -1} : s.lines[std::size_t(dy + s.b)];
    };
    for (int kinds = 1; kinds < 4; ++kinds) {
        const int firstEntry = kinds & CellLook::kScaled ? 0 : kFullCell;
        const int endEntry = kinds & CellLook::kFull ? kHalfSizeEntries : kFullCell;
        kindMaxB_[kinds] = 0;
        std::vector<std::uint8_t>& kindShapes = kindShapes_[kinds];
        kindShapes.clear();
        for (int i = firstEntry; i < endEntry; ++i) {
            kindMaxB_[kinds] = std::max(kindMaxB_[kinds], shapes_[std::size_t(i)].b);
            if (std::find(kindShapes.begin(), kindShapes.end(), distinct_[std::size_t(i)]) == kindShapes.end())
                kindShapes.push_back(distinct_[std::size_t(i)]);
        }
        for (int outlined = 0; outlined < 2; ++outlined) {
            std::vector<int>& same = sameLines_[kinds][outlined];
            same.assign(std::size_t(2 * maxB_ + 1), 0);
            for (int k = 1; k <= 2 * maxB_; ++k) {
                bool alike = true;
                for (int i = firstEntry; i < endEntry && alike; ++i) {
                    const Line p = lineOf(shapes_[std::size_t(i)], k - 1 - maxB_);
                    const Line q = lineOf(shapes_[std::size_t(i)], k - maxB_);
                    alike = p.l == q.l && p.r == q.r && (!outlined || (p.il == q.il && p.ir == q.ir));
                }
                same[std::size_t(k)] = alike ? same[std::size_t(k - 1)] : k;
            }
        }
    }
}

void CellStamps::MakeLines(int dy, int lines, const std::uint8_t* values, const int* xs, int count, int step,
                           const CellLook& look, QRgb* line, std::ptrdiff_t stride, int width,
                           std::vector<std::pair<int, int>>& covered) const
{
    covered.clear();
    // This line of each distinct shape; a shape that does not reach the line covers nothing of it.
    std::array<Line, kHalfSizeEntries> shapeLines;
    for (std::size_t k = 0; k < distinctEntries_.size(); ++k) {
        const Shape& s = shapes_[distinctEntries_[k]];
        shapeLines[k] = dy < -s.b || dy > s.b ? Line{1, 0, 1, 0} : s.lines[std::size_t(dy + s.b)];
    }
    // Mostly every shape the look draws has the same line here: then no cell needs its own.
    const std::vector<std::uint8_t>& kindShapes = kindShapes_[look.kinds_];
    const Line first = shapeLines[kindShapes.front()];
    bool uniform = true;
    for (const std::uint8_t k : kindShapes) {
        const Line& l = shapeLines[k];
        uniform = uniform && l.l == first.l && l.r == first.r &&
                  (!look.outlined_ || (l.il == first.il && l.ir == first.ir));
    }
    if (uniform && first.l > first.r)
        return;
    const CellLineJob job{values,
                    xs,
                    count,
                    step,
                    look.threshold_,
                    look.entry_.data(),
                    look.pen_.data(),
                    look.brush_.data(),
                    look.outlined_,
                    distinct_.data(),
                    shapeLines.data(),
                    uniform,
                    first,
                    line,
                    width,
                    &covered};
    (wide_ ? WidestCells() : plain::Cells)(job);
    // The other lines copy what the cells cover: a copy of whole runs is cheaper than the cells.
    for (int k = 1; k < lines; ++k)
        for (const auto& [from, to] : covered)
            std::memcpy(line + k * stride + from, line + from, std::size_t(to - from + 1) * sizeof(QRgb));
}

void CellStamps::DrawRow(const PixelTarget& t, int y, const std::uint8_t* values, const int* xs, int count, int step,
                         const CellLook& look, RowBuffer& buffer, Background* background) const
{
    if (look.kinds_ == 0 || count <= 0 || step <= 0)
        return;
    const int reach = kindMaxB_[look.kinds_];
    const std::vector<int>& same = sameLines_[look.kinds_][look.outlined_ ? 1 : 0];
    const int first = std::max(-reach, -y);
    const int last = std::min(reach, t.height - 1 - y);
    if (background)
        background->Through(y + first);
    for (int dy = first; dy <= last;) {
        const int run = same[std::size_t(dy + maxB_)];
        int end = dy + 1;
        while (end <= last && same[std::size_t(end + maxB_)] == run)
            ++end;
        MakeLines(dy, end - dy, values, xs, count, step, look, t.bits + std::ptrdiff_t(y + dy) * t.stride, t.stride,
                  t.width, buffer.covered_);
        if (background)
            for (int k = dy; k < end; ++k)
                background->Leave(y + k, buffer.covered_);
        dy = end;
    }
}

} // namespace norv::engine
