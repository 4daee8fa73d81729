/*
 * Draws a grid of heights as an oblique surface and highlights the row and column nearest the
 * mouse. SetHeights stores the heights and rebuilds the drawing order when the dimensions change.
 * The window and Picture share draw, which places each quad through Projection and colours it by
 * its mean height. The mouse search uses the same projection, so it finds the points where they
 * were painted. The free functions work on plain numbers: they double a matrix, turn it, apply a
 * threshold and choose palette steps.
 */
#include "app/dialogs/surface3d.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <cmath>

namespace norv::app {

// Source cells land on even rows and columns, and the cells between are averages. The last row and
// column are averaged with an imagined border of zeros: a row of 100, 60 becomes 100, 80, 60, 30.
// The output needs room for 4 * C * R bytes and must not overlap the input, which is still read
// while it is written.
void UpsampleMatrix(const std::uint8_t* s, std::uint8_t* u, int C, int R)
{
    if (!s || !u || C < 1 || R < 1)
        return;
    const int W = 2 * C;
    const auto S = [&](int i, int j) { return int(s[i * C + j]); };
    const auto U = [&](int r, int c) -> std::uint8_t& { return u[r * W + c]; };
    for (int i = 0; i < R; ++i) {
        for (int j = 0; j < C; ++j)
            U(2 * i, 2 * j) = std::uint8_t(S(i, j));
        for (int j = 0; j < C - 1; ++j)
            U(2 * i, 2 * j + 1) = std::uint8_t((S(i, j) + S(i, j + 1)) / 2);
        U(2 * i, W - 1) = std::uint8_t(S(i, C - 1) / 2);
    }
    for (int i = 0; i < R - 1; ++i) {
        for (int j = 0; j < C - 1; ++j) {
            U(2 * i + 1, 2 * j) = std::uint8_t((S(i, j) + S(i + 1, j)) / 2);
            U(2 * i + 1, 2 * j + 1) = std::uint8_t((S(i, j) + S(i, j + 1) + S(i + 1, j) + S(i + 1, j + 1)) / 4);
        }
        U(2 * i + 1, W - 2) = std::uint8_t((S(i, C - 1) + S(i + 1, C - 1)) / 2);
        // Averages two results of the first loop, so the even rows must be complete before this
        // one runs.
        U(2 * i + 1, W - 1) = std::uint8_t((U(2 * i, W - 1) + U(2 * i + 2, W - 1)) / 2);
    }
    const int last = 2 * R - 1;
    for (int j = 0; j < C - 1; ++j) {
        U(last, 2 * j) = std::uint8_t(S(R - 1, j) / 2);
        U(last, 2 * j + 1) = std::uint8_t((S(R - 1, j) + S(R - 1, j + 1)) / 4);
    }
    U(last, W - 2) = std::uint8_t(S(R - 1, C - 1) / 2);
    // The corner meets the zero border on two sides: 100 gives 50 to its left and 25 here.
    U(last, W - 1) = std::uint8_t(S(R - 1, C - 1) / 4);
}

SurfaceSize TurnedSize(int rotation, int width, int height)
{
    return rotation % 2 == 0 ? SurfaceSize{width, height} : SurfaceSize{height, width};
}

int TurnedCell(int rotation, int x, int z, int width, int height)
{
    // Exact quarter turns: turns 1 and 3 run X along the rows and Z along the columns.
    int row = z, column = x;
    switch (rotation) {
    case 1: row = height - x; column = z; break;
    case 2: row = height - z; column = width - x; break;
    case 3: row = x; column = width - z; break;
    default: break;
    }
    return row * width + column;
}

int CellHeight(const SurfaceGrid& grid, int rotation, int x, int z, std::uint8_t threshold)
{
    const int cell = TurnedCell(rotation, x, z, grid.width, grid.height);
    if (cell < 0 || std::size_t(cell) >= grid.cells.size())
        return 0;
    const int v = grid.cells[std::size_t(cell)];
    // The threshold itself is cut: with 10, a value of 10 reads as 0 and 11 stays 11.
    return v > threshold ? v : 0;
}

// The remainder of a negative number is negative in C++, hence the added 4: from 0, a step of -1
// gives 3.
int NextRotation(int rotation, int step) { return ((rotation + step) % 4 + 4) % 4; }

// Takes the first bound strictly above the height, or the last step when there is none. ColourOf
// uses the result as an index into ten colours, so kPaletteBounds must not grow beyond ten.
int PaletteStep(int height)
{
    for (int k = 0; k < int(kPaletteBounds.size()); ++k)
        if (kPaletteBounds[std::size_t(k)] > height)
            return k;
    return int(kPaletteBounds.size()) - 1;
}

// Step 0 gives 9 and step 9 gives 99.
int PaletteColourIndex(int step) { return 10 * (step + 1) - 1; }

// Windows keeps red in the lowest byte, so 0x0000FF is red.
QColor FromWindowsColour(unsigned c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

// The oblique view: X to the right, Z into the picture up and to the right, heights upwards.
struct TSurface3D::Projection {
    double left = 0, base = 0, cell = 0, dx = 0, dy = 0, scale = 0;
    QPointF at(int x, int z, int h) const { return {left + x * cell + z * dx, base - z * dy - h * scale}; }
};

TSurface3D::TSurface3D(QWidget* parent) : QWidget(parent)
{
    // Without tracking, moves would arrive only while a button is held.
    setMouseTracking(true);
    setMinimumSize(200, 150);
    // Hues run from 240, blue, for the lowest step down to 24, orange, for the highest.
    for (int k = 0; k < 10; ++k)
        palette_[std::size_t(k)] = QColor::fromHsv(240 - k * 24, 255, 255);
}

// Cell (x, z) is at z * columns + x. A negative dimension or a count that does not match empties
// the surface. Returns true when the dimensions changed.
bool TSurface3D::SetHeights(int columns, int rows, std::vector<int> heights)
{
    if (columns < 0 || rows < 0 || heights.size() != std::size_t(columns) * std::size_t(rows))
        columns = rows = 0, heights.clear();
    const bool rebuilt = columns != columns_ || rows != rows_;
    heights_ = std::move(heights);
    if (rebuilt) {
        columns_ = columns;
        rows_ = rows;
        // Quads from the back row to the front one, each row from left to right.
        order_.clear();
        // There is no depth test: nearer quads simply cover those painted earlier. A 3 by 3 grid
        // gives the order 3, 4, 0, 1.
        for (int z = rows_ - 2; z >= 0; --z)
            for (int x = 0; x < columns_ - 1; ++x)
                order_.push_back(z * columns_ + x);
        hotColumn_ = hotRow_ = -1;
        ++meshBuilds_;
    }
    update();
    return rebuilt;
}

void TSurface3D::SetPalette(const std::array<QColor, 10>& colours)
{
    palette_ = colours;
    update();
}

void TSurface3D::SetDepth(int percent)
{
    depth_ = std::clamp(percent, 1, 100);
    update();
}

void TSurface3D::SetAxisMaximum(int maximum)
{
    // At least 1, because projection divides by it.
    axisMaximum_ = std::max(1, maximum);
    update();
}

void TSurface3D::SetWireFrame(bool on)
{
    wire_ = on;
    update();
}

void TSurface3D::SetBackground(const QColor& colour)
{
    background_ = colour;
    update();
}

QColor TSurface3D::ColourOf(int height) const { return palette_[std::size_t(PaletteStep(height))]; }

TSurface3D::Projection TSurface3D::projection(QSize size) const
{
    Projection p;
    const double margin = 20;
    const double w = std::max(1.0, size.width() - 2 * margin), h = std::max(1.0, size.height() - 2 * margin);
    // With w 400, h 300 and a depth of 50 percent this is 120. For 41 rows dx is then 3 and dy
    // 2.1, so the rows climb 84 and the other 216 pixels are for the axis maximum, which at the
    // back row just reaches the top margin.
    const double depth = w * depth_ / 100.0 * 0.6;
    const int spanX = std::max(1, columns_ - 1), spanZ = std::max(1, rows_ - 1);
    p.cell = std::max(0.5, (w - depth) / spanX);
    p.dx = depth / spanZ;
    p.dy = p.dx * 0.7;
    p.left = margin;
    p.base = margin + h;
    p.scale = std::max(0.0, h - spanZ * p.dy) / axisMaximum_;
    return p;
}

void TSurface3D::draw(QPainter& painter, QSize size) const
{
    painter.fillRect(QRect(QPoint(0, 0), size), background_);
    // One row or column makes no quad, so the background alone is painted.
    if (columns_ < 2 || rows_ < 2)
        return;
    painter.setRenderHint(QPainter::Antialiasing, false);
    const Projection p = projection(size);
    const auto height = [this](int x, int z) { return heights_[std::size_t(z * columns_ + x)]; };
    QPolygonF quad(4);
    for (const int index : order_) {
        const int x = index % columns_, z = index / columns_;
        const int h[4] = {height(x, z), height(x + 1, z), height(x + 1, z + 1), height(x, z + 1)};
        quad[0] = p.at(x, z, h[0]);
        quad[1] = p.at(x + 1, z, h[1]);
        quad[2] = p.at(x + 1, z + 1, h[2]);
        quad[3] = p.at(x, z + 1, h[3]);
        QColor colour = ColourOf((h[0] + h[1] + h[2] + h[3]) / 4);
        // The crossing is tested first, or it would take the column's colour.
        if (x == hotColumn_ && z == hotRow_)
            colour = Qt::cyan;
        else if (x == hotColumn_)
            colour = Qt::yellow;
        else if (z == hotRow_)
            colour = Qt::magenta;
        if (wire_) {
            painter.setPen(colour);
            painter.setBrush(Qt::NoBrush);
        } else {
            painter.setPen(colour.darker(115));
            painter.setBrush(colour);
        }
        painter.drawPolygon(quad);
    }
}

void TSurface3D::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    draw(painter, size());
}

QImage TSurface3D::Picture(QSize size) const
{
    QImage image(size, QImage::Format_RGB32);
    // An empty size gives a null image, on which no painter can open.
    if (image.isNull())
        return {};
    QPainter painter(&image);
    draw(painter, size);
    return image;
}

void TSurface3D::mouseMoveEvent(QMouseEvent* event)
{
    if (columns_ < 2 || rows_ < 2)
        return;
    const Projection p = projection(size());
    const QPointF m = event->position();
    // Squared distances are compared: an offset of 6 by 7 gives 85 and counts, 8 by 7 gives 113
    // and does not. With no point in range both indexes stay -1, which removes the highlight.
    double best = 100; // within ten pixels
    int column = -1, row = -1;
    for (int z = 0; z < rows_; ++z)
        for (int x = 0; x < columns_; ++x) {
            const QPointF d = p.at(x, z, heights_[std::size_t(z * columns_ + x)]) - m;
            if (const double d2 = d.x() * d.x() + d.y() * d.y(); d2 < best) {
                best = d2;
                column = x;
                row = z;
            }
        }
    // Repaints only when the nearest point changes, not at every move.
    if (column != hotColumn_ || row != hotRow_) {
        hotColumn_ = column;
        hotRow_ = row;
        update();
    }
}

void TSurface3D::leaveEvent(QEvent*)
{
    hotColumn_ = hotRow_ = -1;
    update();
}

} // namespace norv::app
