#pragma once
// The rules of the 3D view of a pressure image: the doubling of the matrix, the quarter turns of
// the grid, the flat cells under the noise threshold and the ten-step palette; and a surface widget
// that projects the grid with QPainter, keeping its mesh and changing only the heights between
// images of the same size.
#include <QColor>
#include <QImage>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace norv::app {

// Doubles a `rows` x `columns` matrix in both directions by averaging neighbours (a neighbour past
// the edge counts as 0); `destination` holds 2 rows x 2 columns bytes.
void UpsampleMatrix(const std::uint8_t* source, std::uint8_t* destination, int columns, int rows);

// The grid of the surface: width x height cells, row after row.
struct SurfaceGrid {
    int width = 0, height = 0;
    std::vector<std::uint8_t> cells;
};

// The points the surface shows for a quarter turn (0 to 3): X from 1 to columns - 1 and Z from 1
// to rows - 1 of the turned grid; turns 1 and 3 exchange the sides of a grid that is not square.
struct SurfaceSize {
    int columns = 0, rows = 0;
};
SurfaceSize TurnedSize(int rotation, int width, int height);
// The cell shown at (x, z) for a quarter turn; always inside the grid for x and z within the
// turned size.
int TurnedCell(int rotation, int x, int z, int width, int height);
// A cell's height: its value when above the threshold, else 0.
int CellHeight(const SurfaceGrid& grid, int rotation, int x, int z, std::uint8_t threshold);
// The next quarter turn: +1 for the right button, -1 for the left one, wrapping within 0 to 3.
int NextRotation(int rotation, int step);

// The palette's upper bounds; a height takes the colour of the first bound above it, heights of
// 240 and more the last colour. The colours are the library's entries 9, 19, ... 99.
constexpr std::array<int, 10> kPaletteBounds{45, 73, 93, 112, 131, 151, 171, 191, 213, 240};
int PaletteStep(int height); // 0 to 9
int PaletteColourIndex(int step); // the library's colour entry of a step

QColor FromWindowsColour(unsigned colour);

// The surface, drawn in an oblique projection: the mesh (its size and layout) is kept, and a new
// image of the same size only changes its heights.
class TSurface3D : public QWidget {
    Q_OBJECT
public:
    explicit TSurface3D(QWidget* parent = nullptr);

    // Replaces the heights (columns x rows values, row after row); the mesh is rebuilt only when
    // the size changes. Returns true when the mesh was rebuilt.
    bool SetHeights(int columns, int rows, std::vector<int> heights);
    void SetPalette(const std::array<QColor, 10>& colours);
    // Depth in percent of the width, 1 to 100.
    void SetDepth(int percent);
    // The height shown at the top of the view.
    void SetAxisMaximum(int maximum);
    void SetWireFrame(bool on);
    void SetBackground(const QColor& colour);

    int Columns() const { return columns_; }
    int Rows() const { return rows_; }
    const std::vector<int>& Heights() const { return heights_; }
    int AxisMaximum() const { return axisMaximum_; }
    int Depth() const { return depth_; }
    bool WireFrame() const { return wire_; }
    int MeshBuilds() const { return meshBuilds_; }
    QColor ColourOf(int height) const;
    // The cell under the mouse, highlighted with its row and column; -1 when none.
    int HotColumn() const { return hotColumn_; }
    int HotRow() const { return hotRow_; }

    // The surface drawn into a picture of that size.
    QImage Picture(QSize size) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    struct Projection;
    Projection projection(QSize size) const;
    void draw(QPainter& painter, QSize size) const;

    int columns_ = 0, rows_ = 0;
    std::vector<int> heights_;
    std::vector<int> order_; // quads back to front, kept with the mesh
    std::array<QColor, 10> palette_{};
    int depth_ = 20;
    int axisMaximum_ = 910;
    bool wire_ = false;
    QColor background_ = Qt::black;
    int meshBuilds_ = 0;
    int hotColumn_ = -1, hotRow_ = -1;
};

} // namespace norv::app
