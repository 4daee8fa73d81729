#pragma once
// Ghost cells of the SNX4848S and VHM48SNX electronics: sensors that light up when their
// neighbours carry no load. The section "snx4848s" of the settings file lists them and switches the
// filters that clean the images of both electronics.
#include "plate.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace norv {
class IniFile;
}

namespace norv::link {

constexpr const char* kGhostSection = "snx4848s";
constexpr const char* kGhostTableKey = "GhostTable";
// A ghost cell whose neighbours add up to less than this carries no load.
constexpr int kGhostNeighbourLoad = 15;

// The filter switches of section snx4848s (all off by default).
struct GhostSwitches {
    bool filtered = false;   // Filtered: the filters below apply at all
    bool column = false;     // fColonne: multiplexer column filter
    bool columnVhm = false;  // fColonneVhm: VHM48SNX first-column rule
    bool diagonal = false;   // fDiagonale: multiplexer diagonal filter
    bool ghost = false;      // fGhost: ghost cells

    bool columnFilter() const { return filtered && column; }
    bool columnVhmFilter() const { return filtered && columnVhm; }
    bool diagonalFilter() const { return filtered && diagonal; }
    bool ghostFilter() const { return filtered && ghost; }
};

// The switches the ghost table was last loaded with.
extern GhostSwitches gGhostSwitches;

// Filtered, and only when it is set the four switches.
GhostSwitches ReadGhostSwitches(const IniFile& settings);

// The cell indexes of a GhostTable text ("5,12,..."): entries that are no number, and cells
// outside an image of `cellCount` cells, are dropped.
std::vector<int> ParseGhostTable(const QString& text, int cellCount);

// One record per listed cell with its right, left, upper and lower neighbour, each only when it
// exists on the grid and is neither a listed cell nor already a neighbour of an earlier cell.
std::vector<GhostCell> BuildGhostCells(const std::vector<int>& cells, int columns, int rows);

// Clears each ghost cell whose recorded neighbours carry less than kGhostNeighbourLoad.
void ApplyGhostFilter(std::uint8_t* image, int cellCount, const std::vector<GhostCell>& ghosts);

// For each column whose first and last cells are loaded, clears the cells of the column that are
// at most the first cell + 1 (on 8 bits): the multiplexer's column leak.
void ColumnFilter(std::uint8_t* image, int columns, int rows);

// A 48 x 48 image only: the cells 48 + 47 x i (i = 0..47) take the integer mean of their
// neighbours (above and right except for the first, left and below except for the last).
void DiagonalFilter(std::uint8_t* image, int columns, int rows);

// The GhostTable text of the cells of `image` above 0, in increasing order, comma-separated.
QString GhostTableText(const std::uint8_t* image, int cellCount, int* written = nullptr);

} // namespace norv::link
