/*
 * Blanks cells of an image in place where noise, crosstalk or a positioner would show as load.
 * CleanDriverImages takes each slot through a fixed order: the dead first cells, the rules of the
 * plate type, the faint-image test, and last the positioner mask, so each step works on what the
 * earlier ones left. The mask functions choose a table of blocks, empty when none applies, and
 * ClearBlocks zeroes such blocks.
 */
#include "imagecleaning.h"

#include "ghostcells.h"

#include <algorithm>
#include <cstring>

namespace norv::link {

namespace {

// Same numbers as kRadio48Positioner1 and kMuxPositioner1, but a separate table: a change here
// does not reach the other two.
constexpr CellBlock kDriverPositioner1[] = {{0, 2, 10, 12}, {0, 2, 34, 36}};
constexpr CellBlock kDriverPositioner2[] = {{12, 13, 15, 16}, {12, 13, 31, 32}};
constexpr CellBlock kRadio48Positioner1[] = {{0, 2, 10, 12}, {0, 2, 34, 36}};
constexpr CellBlock kRadio17Positioner2[] = {{11, 13, 14, 17}, {11, 13, 30, 33}, {46, 47, 22, 25}};
constexpr CellBlock kRadio40Positioner1[] = {{0, 2, 9, 11}, {0, 2, 28, 30}};
constexpr CellBlock kMuxPositioner1[] = {{0, 2, 10, 12}, {0, 2, 34, 36}};
constexpr CellBlock kMuxPositioner2[] = {{20, 21, 23, 24}, {20, 21, 39, 40}};

// Cells of a VHM48SNX board that read too high by their correction byte: (row, column).
constexpr int kCorrectedCells[5][2] = {{47, 0}, {46, 1}, {45, 2}, {44, 3}, {43, 4}};
// Cells of the same board that light up alone between two empty neighbours.
constexpr int kLoneCells[4][2] = {{47, 2}, {46, 3}, {45, 4}, {44, 5}};

// Cells at the start of row 0 that are cleared in each driver image; with lineOff the rest of that
// row goes as well.
constexpr int kDeadFirstCells = 3;

// Lets the fixed cell lists below be used on a smaller image: entries outside it are skipped
// instead of written past its end.
bool inside(int row, int column, int columns, int rows)
{
    return row >= 0 && row < rows && column >= 0 && column < columns;
}

// VHM40PCB: the first cell of a row follows its second; below the threshold it is noise.
void clearFirstCellsBelowThreshold(std::uint8_t* image, int columns, int rows, std::uint8_t threshold)
{
    if (columns < 2)
        return;
    for (int r = 0; r < rows; ++r)
        if (image[r * columns + 1] < threshold)
            image[r * columns] = 0;
}

// VHM64PCB: a middle cell alone between empty neighbours, in a row whose last cell is loaded, is
// the board's crosstalk.
void clearLoneMiddleCells(std::uint8_t* image, int columns, int rows, std::uint8_t threshold)
{
    // Column 32 of 64. The check makes sure that it has a neighbour on both sides within the row,
    // which takes at least 3 columns.
    const int middle = columns / 2;
    if (middle < 1 || middle + 1 >= columns)
        return;
    for (int r = 0; r < rows; ++r) {
        std::uint8_t* row = image + r * columns;
        if (row[columns - 1] > threshold && row[middle] > 0 && row[middle - 1] == 0 && row[middle + 1] == 0)
            row[middle] = 0;
    }
}

void correctVhm48Diagonal(std::uint8_t* image, int columns, int rows, const std::array<std::uint8_t, 5>& corrections)
{
    for (int i = 0; i < 5; ++i) {
        const int r = kCorrectedCells[i][0], c = kCorrectedCells[i][1];
        if (!inside(r, c, columns, rows))
            continue;
        std::uint8_t& cell = image[r * columns + c];
        // Stops at 0 instead of wrapping round: with a correction of 10, a 25 becomes 15 and an 8
        // becomes 0.
        cell = cell > corrections[std::size_t(i)] ? std::uint8_t(cell - corrections[std::size_t(i)]) : 0;
    }
    for (const auto& lone : kLoneCells) {
        const int r = lone[0], c = lone[1];
        // Both neighbours have to lie in the same row, otherwise cell[-1] or cell[1] would read a
        // cell of another row or beyond the image.
        if (!inside(r, c + 1, columns, rows) || c < 1)
            continue;
        std::uint8_t* cell = image + r * columns + c;
        if (cell[-1] == 0 && cell[1] == 0)
            *cell = 0;
    }
}

} // namespace

void ClearBlocks(std::uint8_t* image, int columns, int rows, std::span<const CellBlock> blocks)
{
    for (const CellBlock& b : blocks) {
        // Both bounds are inclusive and cut to the image: on 47 rows, a block of rows 46 to 47
        // clears row 46 only. A block wholly outside leaves an empty range, and the test of c0
        // against c1 keeps memset from getting a negative length turned into a huge one.
        const int r0 = std::max(b.row0, 0), r1 = std::min(b.row1, rows - 1);
        const int c0 = std::max(b.col0, 0), c1 = std::min(b.col1, columns - 1);
        for (int r = r0; r <= r1; ++r)
            if (c0 <= c1)
                std::memset(image + r * columns + c0, 0, std::size_t(c1 - c0 + 1));
    }
}

std::uint8_t LargestCell(const std::uint8_t* image, int cellCount)
{
    // Without cells max_element would return the end pointer, which must not be read; the answer
    // is then 0.
    return cellCount > 0 ? *std::max_element(image, image + cellCount) : 0;
}

// The span points at a constant table that lives as long as the program, so the caller may keep
// it.
std::span<const CellBlock> DriverPositionerMask(int positioner)
{
    switch (positioner) {
    case 1: return kDriverPositioner1;
    case 2: return kDriverPositioner2;
    default: return {};
    }
}

std::span<const CellBlock> RadioPositionerMask(int positioner, int boardType)
{
    // Positioner and board type have to match together: positioner 1 on board type 17 gets no
    // mask, although positioner 2 on it does.
    if (positioner == 1 && boardType == 15)
        return kRadio48Positioner1;
    if (positioner == 2 && boardType == 17)
        return kRadio17Positioner2;
    if (positioner == 1 && (boardType == 19 || boardType == 88))
        return kRadio40Positioner1;
    return {};
}

std::span<const CellBlock> MuxPositionerMask(int positioner)
{
    switch (positioner) {
    case 1: return kMuxPositioner1;
    case 2: return kMuxPositioner2;
    default: return {};
    }
}

void ClearFirstColumnWhereThirdIsEmpty(std::uint8_t* image, int columns, int rows)
{
    if (columns < 3)
        return;
    // The third cell decides, not the second: a row starting 9, 4, 0 loses its 9, while 9, 0, 1
    // keeps it.
    for (int r = 0; r < rows; ++r)
        if (image[r * columns + 2] == 0)
            image[r * columns] = 0;
}

void CleanDriverImages(std::uint8_t* images, int count, const DriverCleaning& rules)
{
    const int columns = rules.columns, rows = rules.rows;
    const int cells = columns * rows;
    if (cells <= 0)
        return;
    for (int slot = 0; slot < count; ++slot) {
        // Slots lie back to back: with 48 x 48 cells, slot 2 starts at byte 4608.
        std::uint8_t* image = images + std::size_t(slot) * std::size_t(cells);
        std::memset(image, 0, std::size_t(std::min(kDeadFirstCells, cells)));
        if (rules.lineOff && columns > kDeadFirstCells)
            std::memset(image + kDeadFirstCells, 0, std::size_t(columns - kDeadFirstCells));
        switch (rules.plateType) {
        case kTypeVhm40Pcb:
            clearFirstCellsBelowThreshold(image, columns, rows, rules.threshold);
            break;
        case kTypeVhm64Pcb:
            ClearFirstColumnWhereThirdIsEmpty(image, columns, rows);
            clearLoneMiddleCells(image, columns, rows, rules.threshold);
            break;
        case kTypeVhm48Snx:
            // Has to come before the first-column rule, which then sees the corrected cells: if
            // cell (45, 2) holds 6 and its correction is 6, it drops to 0 and takes cell (45, 0)
            // with it.
            correctVhm48Diagonal(image, columns, rows, rules.corrections);
            if (rules.firstColumnRule)
                ClearFirstColumnWhereThirdIsEmpty(image, columns, rows);
            // Ghosts are optional; a null pointer leaves the filter out.
            if (rules.ghosts)
                ApplyGhostFilter(image, cells, *rules.ghosts);
            break;
        default:
            break;
        }
        // The first image decides: a faint one is noise, and so are the slots after it.
        if (LargestCell(images, cells) < kFaintImageLimit)
            std::memset(image, 0, std::size_t(cells));
        // The first slot is masked only after its faint test, which therefore still counts the
        // cells under the mask. Later slots are measured against the first image as masked, so
        // moving this step changes which images survive.
        if (rules.plateType == kTypeVhm48Snx)
            ClearBlocks(image, columns, rows, DriverPositionerMask(rules.positioner));
    }
}

} // namespace norv::link
