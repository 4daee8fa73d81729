#include "drawcells.h"

#include <algorithm>
#include <cmath>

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

} // namespace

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

PixelTarget::PixelTarget(QImage& image)
    : bits(reinterpret_cast<QRgb*>(image.bits())), stride(int(image.bytesPerLine() / 4)), width(image.width()),
      height(image.height())
{
}

void PixelTarget::Fill(QRgb colour)
{
    for (int y = 0; y < height; ++y)
        std::fill(bits + std::ptrdiff_t(y) * stride, bits + std::ptrdiff_t(y) * stride + width, colour);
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
    for (int i = 0; i < kHalfSizeEntries; ++i) {
        // Entries of equal sizes share their shape.
        int same = -1;
        for (int j = 0; j < i && same < 0; ++j)
            if (sizes.a[j] == sizes.a[i] && sizes.b[j] == sizes.b[i])
                same = j;
        shapes_[std::size_t(i)] = same >= 0 ? shapes_[std::size_t(same)] : Build(sizes.a[i], sizes.b[i], squares);
    }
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

} // namespace norv::engine
