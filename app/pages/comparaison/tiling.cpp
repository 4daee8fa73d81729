/*
 * Computes window and picture rectangles from sizes alone, without touching a widget. The tiling
 * functions return one rectangle per window in order, and ChildPictureLayout fits a picture into
 * one window.
 */
#include "app/pages/comparaison/tiling.h"

#include <algorithm>
#include <cmath>

namespace norv::app {

namespace {

// Under the default rounding mode 2.5 gives 2 and 3.5 gives 4.
int roundEven(double v) { return int(std::nearbyint(v)); }

int cellHeight(const TileFrame& f, int rows) { return roundEven(double(f.height - f.toolbar - 65 - f.tabs) / rows); }

} // namespace

std::vector<QRect> TileVerticalRects(int count, const TileFrame& f)
{
    std::vector<QRect> rects;
    if (count <= 0)
        return rects;
    int columns = count;
    int rows = 1;
    if (count >= 3) {
        // Five windows: the root 2.24 rounds to 2 columns, and 5 > 4 adds a row, so 3 rows. Three
        // windows: 1.73 rounds to 2 columns and 2 rows.
        columns = roundEven(std::sqrt(double(count)));
        rows = columns + (count > columns * columns ? 1 : 0);
    }
    const int w = roundEven(double(f.width - 110) / columns);
    const int h = cellHeight(f, rows);
    int left = 8;
    int top = f.tabs + 76;
    for (int k = 0; k < count; ++k) {
        rects.emplace_back(left, top, w, h);
        left += w + 8;
        if ((k + 1) % columns == 0) {
            left = 8;
            top += h;
        }
    }
    return rects;
}

std::vector<QRect> TileHorizontalRects(int count, const TileFrame& f)
{
    std::vector<QRect> rects;
    if (count <= 0)
        return rects;
    const int h = cellHeight(f, count);
    for (int k = 0; k < count; ++k)
        rects.emplace_back(8, f.tabs + 76 + k * h, f.width - 102, h);
    return rects;
}

ChildPicture ChildPictureLayout(QSize client, char kind, int bytesPerImage, int children)
{
    ChildPicture p;
    int h = 0;
    if (children > 2) {
        p.top = 4;
        h = client.height() - 40;
    } else {
        p.resultPanel = kind != 'T';
        p.top = 40;
        h = client.height() - 85;
    }
    const int w = client.width() - 110;
    if (kind == 'T') {
        const int d = bytesPerImage == 8192 ? 2 : 3;
        // With w = 400, h = 300 and d = 2, h is not below 200, so the width decides: 400 x 200.
        p.size = h < w / d ? QSize(h * d, h) : QSize(w, w / d);
    } else if (kind == 'P' && bytesPerImage == 8192) {
        const int half = w / 2;
        p.size = h < half ? QSize(2 * h, h) : QSize(w, half);
    } else {
        const int side = std::min(w, h);
        p.size = QSize(side, side);
    }
    // A very small window would give negative sizes; they become 0.
    p.size = p.size.expandedTo(QSize(0, 0));
    return p;
}

} // namespace norv::app
