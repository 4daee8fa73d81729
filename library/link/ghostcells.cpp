/*
 * Reads the filter switches and the ghost table, and cleans images in place with filters that can
 * be used one without another. The table text becomes cell indexes in ParseGhostTable, and
 * BuildGhostCells attaches the neighbours to them, so that ApplyGhostFilter only has to add up
 * ready records for each image. GhostTableText goes the other way, from an image to a table text.
 * A cell index is row x columns + column throughout.
 */
#include "ghostcells.h"

#include "platform/ini/inifile.h"

#include <QStringList>

namespace norv::link {

GhostSwitches gGhostSwitches;

namespace {
constexpr int kDiagonalSide = 48;
} // namespace

GhostSwitches ReadGhostSwitches(const IniFile& settings)
{
    GhostSwitches s;
    s.filtered = settings.readBool(kGhostSection, "Filtered", false);
    if (!s.filtered)
        return s;
    s.column = settings.readBool(kGhostSection, "fColonne", false);
    s.columnVhm = settings.readBool(kGhostSection, "fColonneVhm", false);
    s.diagonal = settings.readBool(kGhostSection, "fDiagonale", false);
    s.ghost = settings.readBool(kGhostSection, "fGhost", false);
    return s;
}

std::vector<int> ParseGhostTable(const QString& text, int cellCount)
{
    std::vector<int> cells;
    for (const QString& entry : text.split(',', Qt::SkipEmptyParts)) {
        bool number = false;
        const int cell = entry.trimmed().toInt(&number);
        // A hand-edited file may name cells the image does not have.
        if (number && cell >= 0 && cell < cellCount)
            cells.push_back(cell);
    }
    return cells;
}

std::vector<GhostCell> BuildGhostCells(const std::vector<int>& cells, int columns, int rows)
{
    const int count = columns * rows;
    std::vector<GhostCell> ghosts;
    if (count <= 0)
        return ghosts;
    std::vector<bool> listed(std::size_t(count), false);
    std::vector<bool> taken(std::size_t(count), false);
    // All ghosts are marked before neighbours are looked up, so that one listed later is not taken
    // as a neighbour of an earlier one.
    for (int cell : cells)
        if (cell >= 0 && cell < count)
            listed[std::size_t(cell)] = true;
    for (int cell : cells) {
        if (cell < 0 || cell >= count)
            continue;
        GhostCell g{cell, -1, -1, -1, -1};
        const int column = cell % columns, row = cell / columns;
        // Keeps a neighbour from wrapping to another row: with 48 columns, cell 48 is row 1,
        // column 0, and its left index 47 would be the end of row 0.
        const bool exists[4] = {column < columns - 1, column > 0, row > 0, row < rows - 1};
        const int neighbour[4] = {cell + 1, cell - 1, cell - columns, cell + columns};
        for (int k = 0; k < 4; ++k) {
            if (!exists[k])
                continue;
            const auto n = std::size_t(neighbour[k]);
            // The order of the list matters: with 48 columns and cells 5, 7 listed, cell 6 goes to
            // 5, and 7 is left with 8 and 55.
            if (listed[n] || taken[n])
                continue;
            taken[n] = true;
            g[std::size_t(k + 1)] = neighbour[k];
        }
        ghosts.push_back(g);
    }
    return ghosts;
}

void ApplyGhostFilter(std::uint8_t* image, int cellCount, const std::vector<GhostCell>& ghosts)
{
    for (const GhostCell& g : ghosts) {
        if (g[0] < 0 || g[0] >= cellCount)
            continue;
        int load = 0;
        for (int k = 1; k <= 4; ++k)
            if (g[std::size_t(k)] > 0 && g[std::size_t(k)] < cellCount)
                load += image[g[std::size_t(k)]];
        // Neighbours of 4, 5 and 3 add up to 12 and the ghost is cleared; at 15 it stays. A ghost
        // without recorded neighbours has load 0 and is cleared too.
        if (load < kGhostNeighbourLoad)
            image[g[0]] = 0;
    }
}

void ColumnFilter(std::uint8_t* image, int columns, int rows)
{
    if (rows < 1)
        return;
    const int last = (rows - 1) * columns;
    for (int c = 0; c < columns; ++c) {
        // Copied, since the loop below may clear this very cell.
        const std::uint8_t first = image[c];
        if (first == 0 || image[last + c] == 0)
            continue;
        // A first cell of 3 gives the limit 4, so a 4 is cleared and a 5 stays. At 255 the limit
        // wraps to 0 and the column is left as it is.
        const auto limit = std::uint8_t(first + 1);
        for (int r = 0; r < rows; ++r) {
            std::uint8_t& cell = image[r * columns + c];
            if (cell <= limit)
                cell = 0;
        }
    }
}

void DiagonalFilter(std::uint8_t* image, int columns, int rows)
{
    if (columns != kDiagonalSide || rows != kDiagonalSide)
        return;
    const int side = kDiagonalSide;
    for (int i = 0; i < side; ++i) {
        // Starts at cell 48 (row 1, column 0), goes on at 95 (row 1, column 47), then moves one
        // row down and one column left each time, to end at 2257 (row 47, column 1).
        const int cell = side + (side - 1) * i;
        int sum = 0, count = 0;
        if (i != 0) {
            sum += image[cell - side] + image[cell + 1];
            count += 2;
        }
        // The last cell has none below it: 2257 + 48 = 2305 lies past the 2304 cells. As side is
        // above 1, at least one of the two branches runs and count is never 0.
        if (i != side - 1) {
            sum += image[cell - 1] + image[cell + side];
            count += 2;
        }
        image[cell] = std::uint8_t(sum / count);
    }
}

QString GhostTableText(const std::uint8_t* image, int cellCount, int* written)
{
    QStringList cells;
    for (int i = 0; i < cellCount; ++i)
        if (image[i] > 0)
            cells << QString::number(i);
    if (written)
        *written = int(cells.size());
    return cells.join(',');
}

} // namespace norv::link
