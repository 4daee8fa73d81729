// The cleaning rules of freshly read images and the ghost cells, on small images: what each plate
// type clears, faint images, positioner masks, the ghost table and the multiplexer filters.
#include "library/link/ghostcells.h"
#include "library/link/imagecleaning.h"

#include <gtest/gtest.h>
#include <set>
#include <utility>
#include <vector>

using namespace norv::link;

namespace {

using Cell = std::pair<int, int>; // row, column

// Cells lie row by row in one flat buffer, so (row, column) is index row * columns + column. Note
// the orders: the constructor takes columns before rows, at() takes row before column, and at()
// checks no bounds.
struct Image {
    int columns, rows;
    std::vector<std::uint8_t> cells;
    Image(int c, int r, std::uint8_t fill = 0) : columns(c), rows(r), cells(std::size_t(c * r), fill) {}
    std::uint8_t& at(int row, int column) { return cells[std::size_t(row * columns + column)]; }
    std::uint8_t* data() { return cells.data(); }
};

// Takes the size from the image and sets the threshold to 5, which the boundary values 4, 5 and 6
// in the tests below rely on. A test switches on what else it needs, so a rule left alone here
// runs on its default.
DriverCleaning rulesFor(int type, const Image& image)
{
    DriverCleaning rules;
    rules.plateType = type;
    rules.columns = image.columns;
    rules.rows = image.rows;
    rules.threshold = 5;
    return rules;
}

// The cells of an image full of 200 that the mask clears.
std::set<Cell> cleared(std::span<const CellBlock> mask, int columns, int rows)
{
    // Every cell starts loaded, so a zero found afterwards can only come from the mask.
    Image image(columns, rows, 200);
    ClearBlocks(image.data(), columns, rows, mask);
    std::set<Cell> zero;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            if (image.at(r, c) == 0)
                zero.insert({r, c});
    return zero;
}

std::set<Cell> block(int r0, int r1, std::initializer_list<int> columns)
{
    std::set<Cell> cells;
    for (int r = r0; r <= r1; ++r)
        for (int c : columns)
            cells.insert({r, c});
    return cells;
}

// The first set is taken by value, so the insertion changes a copy and the caller's set stays as
// it was.
std::set<Cell> join(std::set<Cell> a, const std::set<Cell>& b)
{
    a.insert(b.begin(), b.end());
    return a;
}

} // namespace

TEST(ImageCleaning, DeadFirstCellsAndTheDeadFirstRow)
{
    for (bool lineOff : {false, true}) {
        Image image(6, 3, 50);
        DriverCleaning rules = rulesFor(kTypeVhm64Pcb, image);
        rules.lineOff = lineOff;
        CleanDriverImages(image.data(), 1, rules);
        // The condition groups as (c < 3 || lineOff) ? 0 : 50. With lineOff false columns 0 to 2
        // are expected at 0 and 3 to 5 at 50; with lineOff true the whole row is expected at 0.
        for (int c = 0; c < 6; ++c)
            EXPECT_EQ(image.at(0, c), c < 3 || lineOff ? 0 : 50) << "column " << c << " lineOff " << lineOff;
        EXPECT_EQ(image.at(1, 0), 50) << "only the first row";
    }
}

TEST(ImageCleaning, Vhm40FirstCellFollowsTheSecond)
{
    // Rows 1 and 2 sit on either side of the threshold. A second cell of 4 clears the first cell
    // of its row, while exactly 5 keeps it, so the comparison is a strict "below".
    Image image(4, 4, 60);
    image.at(1, 1) = 4; // below the threshold 5
    image.at(2, 1) = 5;
    CleanDriverImages(image.data(), 1, rulesFor(kTypeVhm40Pcb, image));
    EXPECT_EQ(image.at(1, 0), 0);
    EXPECT_EQ(image.at(2, 0), 60);
    EXPECT_EQ(image.at(3, 0), 60);
}

TEST(ImageCleaning, Vhm64FirstColumnAndLoneMiddleCells)
{
    // 6 columns: the middle is column 3, the last column 5.
    Image image(6, 5);
    // Row 0 is left empty because its first cells are cleared whatever they hold. Rows 2 to 4 have
    // an empty third cell, which is what costs row 2 its first cell; row 1 keeps its own thanks to
    // the 30 in column 2.
    for (int r = 1; r < 5; ++r)
        image.at(r, 0) = 40;
    image.at(1, 2) = 30;      // third cell loaded: the first stays
    // Both conditions are needed to clear the middle cell: no load beside it and a last cell
    // strictly above 5. Row 2 has 6 there and loses its 90, row 3 has 5 and keeps it, and row 4
    // keeps it despite a last cell of 80 because of the 20 in column 4.
    image.at(2, 3) = 90;      // lone middle, last cell above the threshold: cleared
    image.at(2, 5) = 6;
    image.at(3, 3) = 90;      // lone middle, last cell at the threshold: kept
    image.at(3, 5) = 5;
    image.at(4, 3) = 90;      // middle with a loaded neighbour: kept
    image.at(4, 4) = 20;
    image.at(4, 5) = 80;
    CleanDriverImages(image.data(), 1, rulesFor(kTypeVhm64Pcb, image));
    EXPECT_EQ(image.at(1, 0), 40);
    EXPECT_EQ(image.at(2, 0), 0);
    EXPECT_EQ(image.at(2, 3), 0);
    EXPECT_EQ(image.at(3, 3), 90);
    EXPECT_EQ(image.at(4, 3), 90);
}

TEST(ImageCleaning, Vhm48DiagonalCorrectionsLoneCellsColumnRuleAndGhosts)
{
    Image image(48, 48);
    image.at(20, 20) = 100; // a load far from every rule
    // The list runs from the bottom left corner upwards, the same order as the five corrections,
    // so entry i of one belongs to entry i of the other.
    const int diagonal[5][2] = {{47, 0}, {46, 1}, {45, 2}, {44, 3}, {43, 4}};
    for (auto [r, c] : diagonal)
        image.at(r, c) = 30;
    image.at(44, 5) = 25;   // lone between (44, 4) and (44, 6): cleared
    image.at(47, 2) = 25;   // neighbours (47, 1) and (47, 3): (47, 1) loaded, so kept
    image.at(47, 1) = 9;
    image.at(10, 0) = 40;   // third cell empty: cleared by the column rule
    image.at(11, 0) = 40;
    image.at(11, 2) = 40;
    image.at(30, 30) = 12;  // a ghost cell without neighbours
    DriverCleaning rules = rulesFor(kTypeVhm48Snx, image);
    // Each value is subtracted from its diagonal cell of 30 and the result stops at 0: 35 gives 0,
    // 20 gives 10, 5 gives 25, 30 gives 0 and 1 gives 29.
    rules.corrections = {35, 20, 5, 30, 1};
    rules.firstColumnRule = true;
    // A ghost cell is given by its flat number, here 30 * 48 + 30 = 1470.
    const std::vector<GhostCell> ghosts = BuildGhostCells({30 * 48 + 30}, 48, 48);
    // The rules hold only a pointer to the list, so the vector must outlive the cleaning call.
    rules.ghosts = &ghosts;
    CleanDriverImages(image.data(), 1, rules);
    EXPECT_EQ(image.at(47, 0), 0) << "30 - 35 floors at 0";
    EXPECT_EQ(image.at(46, 1), 10);
    EXPECT_EQ(image.at(45, 2), 25);
    EXPECT_EQ(image.at(44, 3), 0);
    EXPECT_EQ(image.at(43, 4), 29);
    EXPECT_EQ(image.at(44, 5), 0);
    EXPECT_EQ(image.at(47, 2), 25);
    EXPECT_EQ(image.at(10, 0), 0);
    EXPECT_EQ(image.at(11, 0), 40);
    EXPECT_EQ(image.at(30, 30), 0);
    EXPECT_EQ(image.at(20, 20), 100);

    // Without the switches the column rule and the ghosts stay off.
    Image plain(48, 48);
    plain.at(10, 0) = 40;
    plain.at(30, 30) = 12;
    plain.at(20, 20) = 100;
    CleanDriverImages(plain.data(), 1, rulesFor(kTypeVhm48Snx, plain));
    EXPECT_EQ(plain.at(10, 0), 40);
    EXPECT_EQ(plain.at(30, 30), 12);
}

TEST(ImageCleaning, AFaintFirstImageClearsEverySlotAndThePositionerStillApplies)
{
    // The two values straddle the faint limit: a largest cell of 9 empties the images, 10 leaves
    // them alone.
    for (const std::uint8_t largest : {9, 10}) {
        // The slots follow each other in memory, so they can be addressed as one tall image in
        // which row r of the second slot is row 48 + r.
        Image images(48, 96); // two slots of 48 x 48
        images.at(20, 20) = largest;
        images.at(48 + 20, 20) = 200; // the second slot is loud, but the first decides
        images.at(1, 11) = largest;   // under positioner 1
        DriverCleaning rules = rulesFor(kTypeVhm48Snx, images);
        // rulesFor took 96 rows from the tall image, but the rules describe one slot, so the
        // height has to be put back to 48.
        rules.rows = 48;
        rules.positioner = 1;
        CleanDriverImages(images.data(), 2, rules);
        const bool faint = largest < 10;
        EXPECT_EQ(images.at(20, 20), faint ? 0 : largest);
        EXPECT_EQ(images.at(48 + 20, 20), faint ? 0 : 200);
        // Only the round with 10 proves the mask: with 9 the faint rule would have emptied this
        // cell anyway.
        EXPECT_EQ(images.at(1, 11), 0) << "under the positioner's pins";
    }
}

TEST(ImageCleaning, PositionerMasksByElectronics)
{
    const struct {
        const char* name;
        std::span<const CellBlock> mask;
        int columns, rows;
        std::set<Cell> expected;
    } cases[] = {
        {"VHM48SNX 1", DriverPositionerMask(1), 48, 48, block(0, 2, {10, 11, 12, 34, 35, 36})},
        {"VHM48SNX 2", DriverPositionerMask(2), 48, 48, block(12, 13, {15, 16, 31, 32})},
        {"BXEN15 type 15, 1", RadioPositionerMask(1, 15), 48, 48, block(0, 2, {10, 11, 12, 34, 35, 36})},
        {"BXEN15 type 17, 2", RadioPositionerMask(2, 17), 48, 48,
         join(block(11, 13, {14, 15, 16, 17, 30, 31, 32, 33}), block(46, 47, {22, 23, 24, 25}))},
        {"BXEN15 type 19, 1", RadioPositionerMask(1, 19), 40, 40, block(0, 2, {9, 10, 11, 28, 29, 30})},
        {"K40, 1", RadioPositionerMask(1, 88), 40, 40, block(0, 2, {9, 10, 11, 28, 29, 30})},
        {"BXEN15 type 15, 2", RadioPositionerMask(2, 15), 48, 48, {}},
        {"BXEN15 type 21, 1", RadioPositionerMask(1, 21), 64, 64, {}},
        {"multiplexer 1", MuxPositionerMask(1), 48, 48, block(0, 2, {10, 11, 12, 34, 35, 36})},
        {"multiplexer 2", MuxPositionerMask(2), 48, 48, block(20, 21, {23, 24, 39, 40})},
        {"none", DriverPositionerMask(0), 48, 48, {}},
        // A mask reaching past a small image clears only what the image has.
        {"small image", DriverPositionerMask(1), 11, 2, block(0, 1, {10})},
    };
    // Whole sets are compared, so a mask that clears one cell too many fails just like one that
    // misses a cell.
    for (const auto& c : cases)
        EXPECT_EQ(cleared(c.mask, c.columns, c.rows), c.expected) << c.name;
}

TEST(GhostCells, TheTableKeepsNumbersInsideTheImage)
{
    // 2304 is the cell count of a 48 x 48 image, so 0 to 2303 are valid. Entries that are not
    // plain whole numbers are skipped without giving up the rest of the list, and 1e2 is not read
    // as 100.
    EXPECT_EQ(ParseGhostTable("5,x,7", 2304), (std::vector<int>{5, 7}));
    EXPECT_EQ(ParseGhostTable(" 3 , ,2303,2304,-1,1e2", 2304), (std::vector<int>{3, 2303}));
    EXPECT_TRUE(ParseGhostTable("", 2304).empty());
    EXPECT_TRUE(ParseGhostTable("12", 0).empty());
}

TEST(GhostCells, NeighboursAreSharedByNoTwoCellsAndNeverListed)
{
    // 4 x 3 grid:  0  1  2  3
    //              4  5  6  7
    //              8  9 10 11
    const std::vector<GhostCell> ghosts = BuildGhostCells({5, 6, 0, 11}, 4, 3);
    // Each entry holds the cell, then its right, left, upper and lower neighbours, with -1 for
    // none. The order of the input matters, because a neighbour goes to the first ghost that
    // claims it: cell 5 takes 4 and 1, so cell 0 later finds both gone.
    ASSERT_EQ(ghosts.size(), 4u);
    EXPECT_EQ(ghosts[0], (GhostCell{5, -1, 4, 1, 9})) << "right is listed";
    EXPECT_EQ(ghosts[1], (GhostCell{6, 7, -1, 2, 10}));
    EXPECT_EQ(ghosts[2], (GhostCell{0, -1, -1, -1, -1})) << "1 and 4 belong to cell 5 already; no left, no up";
    EXPECT_EQ(ghosts[3], (GhostCell{11, -1, -1, -1, -1})) << "10 and 7 taken; no right, no down";
}

TEST(GhostCells, AGhostLitWithoutLoadedNeighboursIsCleared)
{
    Image image(4, 3);
    const std::vector<GhostCell> ghosts = BuildGhostCells({5}, 4, 3); // neighbours 6, 4, 1, 9
    image.at(1, 1) = 80;
    image.at(1, 2) = 7;
    image.at(2, 1) = 7; // 14
    // The neighbours add up to 7 + 7 = 14, just under the 15 that saves a ghost cell.
    ApplyGhostFilter(image.data(), 12, ghosts);
    EXPECT_EQ(image.at(1, 1), 0);
    // The first pass cleared the ghost cell, so it is lit again before the sum is raised to 15.
    image.at(1, 1) = 80;
    image.at(0, 1) = 1; // 15
    ApplyGhostFilter(image.data(), 12, ghosts);
    EXPECT_EQ(image.at(1, 1), 80);
}

TEST(GhostCells, ColumnFilterClearsAColumnLitEndToEnd)
{
    Image image(3, 4);
    // Column 0: first 5, last loaded: cells up to 6 go.
    image.at(0, 0) = 5, image.at(1, 0) = 6, image.at(2, 0) = 7, image.at(3, 0) = 2;
    // Column 1: last cell empty: untouched.
    image.at(0, 1) = 5, image.at(1, 1) = 6;
    // Column 2: first 255, so first + 1 is 0 on 8 bits: nothing but zeros goes.
    image.at(0, 2) = 255, image.at(1, 2) = 3, image.at(3, 2) = 1;
    // The limit of a column is its first cell plus one. Column 0 has the limit 6, so 5, 6 and the
    // closing 2 go while 7 stays; column 2 wraps to 0 and keeps 255, 3 and 1.
    ColumnFilter(image.data(), 3, 4);
    EXPECT_EQ(image.cells, (std::vector<std::uint8_t>{0, 5, 255, 0, 6, 3, 7, 0, 0, 0, 0, 1}));
}

TEST(GhostCells, DiagonalFilterAveragesTheMultiplexerDiagonal)
{
    Image image(48, 48);
    // The diagonal is walked in steps of 47 from cell 48. Neighbours are meant by flat index, so
    // the cell left of the first one is number 47, the end of the row above.
    const int first = 48, middle = 48 + 47 * 10, last = 48 + 47 * 47;
    image.cells[first] = 99;
    image.cells[first - 1] = 10, image.cells[first + 48] = 21;  // left and below only
    image.cells[middle] = 99;
    image.cells[middle - 48] = 8, image.cells[middle + 1] = 9, image.cells[middle - 1] = 10, image.cells[middle + 48] = 11;
    image.cells[last] = 99;
    image.cells[last - 48] = 4, image.cells[last + 1] = 7;      // above and right only
    DiagonalFilter(image.data(), 48, 48);
    // Only loaded neighbours count in the average, and the fraction is dropped: (10 + 21) / 2
    // gives 15, (8 + 9 + 10 + 11) / 4 gives 9 and (4 + 7) / 2 gives 5.
    EXPECT_EQ(image.cells[first], 15);
    EXPECT_EQ(image.cells[middle], 9);
    EXPECT_EQ(image.cells[last], 5);

    Image other(40, 40, 99);
    DiagonalFilter(other.data(), 40, 40);
    EXPECT_EQ(other.cells[40], 99) << "48 x 48 only";
}

TEST(GhostCells, TheTableTextListsLitCellsInOrder)
{
    std::vector<std::uint8_t> image(10, 0);
    // The higher cell is lit first, but the text goes by cell number and not by value or time.
    image[7] = 1, image[2] = 40;
    int written = -1;
    EXPECT_EQ(GhostTableText(image.data(), 10, &written), "2,7");
    EXPECT_EQ(written, 2);
    // The count still holds 2 from the call before, so the 0 below shows that an empty image
    // writes it too.
    EXPECT_EQ(GhostTableText(std::vector<std::uint8_t>(4, 0).data(), 4, &written), "");
    EXPECT_EQ(written, 0);
}
