#pragma once
// The cleaning rules of freshly read pressure images: cells the boards always get wrong, faint
// images, and the cells under the pins of a positioning device. Plain functions over one image
// (row-major, `columns` cells per row, one byte per sensor); cells a rule names outside the image
// are left alone, so a small image takes the rules as far as it reaches.
#include "plate.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace norv::link {

// A block of cells: rows row0..row1 and columns col0..col1, both inclusive.
struct CellBlock {
    int row0, row1, col0, col1;
};

// An image below this largest value is only noise.
constexpr std::uint8_t kFaintImageLimit = 10;

// Clears the cells of the blocks that lie inside the image.
void ClearBlocks(std::uint8_t* image, int columns, int rows, std::span<const CellBlock> blocks);
std::uint8_t LargestCell(const std::uint8_t* image, int cellCount);

// Positioner masks (`positioner` 1 or 2 of section CONFIG key Positioneur; 0 or other: none).
// The VHM48SNX board.
std::span<const CellBlock> DriverPositionerMask(int positioner);
// The radio boards, by board type (15, 17, 19, 21, or 88 for a K40).
std::span<const CellBlock> RadioPositionerMask(int positioner, int boardType);
// The multiplexer electronics.
std::span<const CellBlock> MuxPositionerMask(int positioner);

// What the driver boards' images need, by plate type.
struct DriverCleaning {
    int plateType = 0;              // 9, 11 or 14
    int columns = 0;
    int rows = 0;
    bool lineOff = false;           // section PLATE LigneOff: the whole first row is dead
    std::uint8_t threshold = 0;     // the board's threshold byte
    std::array<std::uint8_t, 5> corrections{}; // VHM48SNX diagonal corrections
    bool firstColumnRule = false;   // VHM48SNX: Filtered and fColonneVhm
    const std::vector<GhostCell>* ghosts = nullptr; // VHM48SNX: Filtered and fGhost
    int positioner = 0;
};

// The first cell of a row is cleared where the row's third cell is 0.
void ClearFirstColumnWhereThirdIsEmpty(std::uint8_t* image, int columns, int rows);

// Cleans `count` image slots of columns x rows cells: dead first cells (and the first row with
// lineOff), the corrections of the plate type, slots cleared when the first image is faint, then
// the positioner mask (VHM48SNX only).
void CleanDriverImages(std::uint8_t* images, int count, const DriverCleaning& rules);

} // namespace norv::link
