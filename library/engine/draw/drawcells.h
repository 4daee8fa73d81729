#pragma once
// The cells of the pressure views, written straight into the pixels of an RGB32 image: a cell of
// half-sizes (a, b) centred on (x, y) covers x - a .. x + a and y - b .. y + b, as a square or as
// a disc in that box, filled with its brush colour and outlined one pixel wide with its pen colour.
// The shapes of the 102 half-size entries are built once and stamped per cell.
#include <QImage>
#include <array>
#include <cstdint>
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

// Pixels of an RGB32 image, for a drawing's time.
struct PixelTarget {
    QRgb* bits = nullptr;
    int stride = 0; // pixels per line
    int width = 0;
    int height = 0;

    explicit PixelTarget(QImage& image);
    void Fill(QRgb colour);
};

class CellStamps {
public:
    // Shapes of every entry; kept when the sizes and the shape are those of the last call.
    void Prepare(const CellHalfSizes& sizes, bool squares);
    void Draw(const PixelTarget& target, int x, int y, int entry, QRgb brush, QRgb pen) const;

private:
    // One line of a shape, relative to its centre: the covered pixels l..r and the pixels inside
    // the outline il..ir (none when il > ir).
    struct Line {
        int l, r, il, ir;
    };
    struct Shape {
        int b = 0;
        std::vector<Line> lines;
    };
    static Shape Build(int a, int b, bool squares);

    CellHalfSizes sizes_{};
    bool squares_ = false;
    bool ready_ = false;
    std::array<Shape, kHalfSizeEntries> shapes_;
};

} // namespace norv::engine
