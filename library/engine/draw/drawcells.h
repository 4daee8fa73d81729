#pragma once
// The cells of the pressure views, written straight into the pixels of an RGB32 image: a cell of
// half-sizes (a, b) centred on (x, y) covers x - a .. x + a and y - b .. y + b, as a square or as
// a disc in that box, filled with its brush colour and outlined one pixel wide with its pen colour.
// The shapes of the 102 half-size entries are built once and stamped per cell.
#include <QImage>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace norv::engine {

// Entries 1..100 follow the colour index, 101 is the full cell; entry 0 is the smallest.
constexpr int kFullCell = 101;
constexpr int kHalfSizeEntries = 102;
constexpr int kMaxCellHalf = 16384;

struct CellHalfSizes {
    std::array<int, kHalfSizeEntries> a{};
    std::array<int, kHalfSizeEntries> b{};
};

// Entry i: max(Round(i x cw x 0.005), minHalf); the full entry max(Round(cw x 0.5) + e, minHalf)
// with e = 1 at quality 8 (likewise vertically with ch).
CellHalfSizes MakeCellHalfSizes(double cw, double ch, int quality, int minHalf);

// `count` pixels from `line` set to `colour`, in wide stores.
void FillPixels(QRgb* line, int count, QRgb colour);

// Pixels of an RGB32 image, for a drawing's time.
struct PixelTarget {
    QRgb* bits = nullptr;
    int stride = 0; // pixels per line
    int width = 0;
    int height = 0;

    explicit PixelTarget(QImage& image);
    void Fill(QRgb colour);
};

// How the cells of a view look, by value: values from `threshold` up are drawn with the shape
// entry and colours their value is given; the others are not drawn.
class CellLook {
public:
    struct Cell {
        int entry;
        QRgb brush;
        QRgb pen;
    };
    template <class Of>
    CellLook(std::uint8_t threshold, Of of) : threshold_(threshold)
    {
        for (int v = threshold; v < 256; ++v) {
            const Cell c = of(std::uint8_t(v));
            entry_[std::size_t(v)] = std::uint8_t(c.entry);
            brush_[std::size_t(v)] = c.brush;
            pen_[std::size_t(v)] = c.pen;
            kinds_ |= c.entry == kFullCell ? kFull : kScaled;
            outlined_ = outlined_ || c.brush != c.pen;
        }
    }

private:
    friend class CellStamps;
    enum Kinds { kScaled = 1, kFull = 2 }; // the entries drawn: 1..100, 101, or both
    std::uint8_t threshold_;
    int kinds_ = 0;
    bool outlined_ = false;
    std::array<std::uint8_t, 256> entry_{};
    std::array<QRgb, 256> brush_{};
    std::array<QRgb, 256> pen_{};
};

// The part of a picture that has a background under the cells, pixels 0 .. width - 1 of lines
// 0 .. height - 1, cleared as rows of cells reach it: a row clears the lines above it that are still
// to be cleared and, of the lines it reaches first, only the pixels its cells leave. Each line is
// then written while it is in the cache, and mostly once.
class Background {
public:
    Background(const PixelTarget& target, int width, int height, QRgb colour);
    // Every line above `line` cleared.
    void Through(int line);

private:
    friend class CellStamps;
    // Line y, when it is the next to be cleared, cleared but for the parts its cells cover (in any
    // order, overlapping or not).
    void Leave(int y, std::vector<std::pair<int, int>>& covered);

    PixelTarget target_;
    int width_;
    int end_;
    QRgb colour_;
    int next_ = 0; // lines above are cleared
};

// What drawing a row of cells works in: the parts of a pixel line the cells cover.
class RowBuffer {
private:
    friend class CellStamps;
    std::vector<std::pair<int, int>> covered_;
};

// How cells are written into a pixel line: with masked vector stores where the processor has
// them (AVX-512), or a pixel at a time. Both write the same pixels.
enum class CellStores { Widest, Plain };

// One line of a cell's shape, relative to its centre: the covered pixels l..r and the pixels inside
// the outline il..ir (none when il > ir).
struct ShapeLine {
    int l, r, il, ir;
};

class CellStamps {
public:
    explicit CellStamps(CellStores stores = CellStores::Widest);
    // Shapes of every entry; kept when the sizes and the shape are those of the last call.
    void Prepare(const CellHalfSizes& sizes, bool squares);
    void Draw(const PixelTarget& target, int x, int y, int entry, QRgb brush, QRgb pen) const;
    // The cells values[i] centred on (xs[i], y) for i = 0, step, 2 x step .. below count, drawn
    // as Draw would draw them one after the other, a pixel line at a time: of lines that every
    // shape covers alike, the first is drawn and the others copy what the cells cover of it.
    // With a background, the lines the row reaches are cleared first (see Background).
    void DrawRow(const PixelTarget& target, int y, const std::uint8_t* values, const int* xs, int count, int step,
                 const CellLook& look, RowBuffer& buffer, Background* background = nullptr) const;

private:
    using Line = ShapeLine;
    struct Shape {
        int b = 0;
        std::vector<Line> lines;
    };
    static Shape Build(int a, int b, bool squares);
    // For the entries of each kind, with outlines counted or not: the runs of consecutive lines
    // (from -maxB_) where every shape has the same line, each line holding the first of its run.
    void GroupLines();
    // Lines dy .. dy + lines - 1 of the row's cells, which every shape has alike, drawn into the
    // pixel lines from `line` on, `stride` pixels apart; `covered` is work space.
    void MakeLines(int dy, int lines, const std::uint8_t* values, const int* xs, int count, int step,
                   const CellLook& look, QRgb* line, std::ptrdiff_t stride, int width,
                   std::vector<std::pair<int, int>>& covered) const;

    CellHalfSizes sizes_{};
    bool wide_ = false;
    bool squares_ = false;
    bool ready_ = false;
    int maxB_ = 0;
    // The entries' shapes told apart: entry -> index of its shape among the distinct ones.
    std::array<std::uint8_t, kHalfSizeEntries> distinct_{};
    std::vector<std::uint8_t> distinctEntries_; // an entry of each distinct shape
    int kindMaxB_[4] = {};
    std::vector<std::uint8_t> kindShapes_[4]; // [kinds]: the distinct shapes those entries take
    std::vector<int> sameLines_[4][2]; // [kinds][outlined]
    std::array<Shape, kHalfSizeEntries> shapes_;
};

} // namespace norv::engine
