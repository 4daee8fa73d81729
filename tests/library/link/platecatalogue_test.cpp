// The plate catalogue: the models a new practice database carries, the geometry rules of a table
// load, the name match and the noise filter of each family.
#include "platetestsupport.h"

#include "library/base/settings.h"

using namespace norv;
using norv::test::PlateFixture;

using Catalogue = PlateFixture;

TEST_F(Catalogue, ANewPracticeDatabaseCarriesEveryModelTheLibraryDrives)
{
    db::Table t(dataFolder(), "Plates");
    ASSERT_TRUE(t.open());
    const struct {
        int id, columns, rows;
        double pitch;
    } rows[] = {{7, 48, 48, 8.0},  {9, 48, 48, 8.0},   {11, 40, 40, 10.0}, {12, 64, 64, 7.81},
                {14, 64, 64, 7.81}, {15, 48, 48, 8.0}, {16, 40, 40, 10.0}};
    // The count catches a row too many, which the loop over the expected ids would not notice.
    EXPECT_EQ(t.recordCount(), int(std::size(rows)));
    for (const auto& r : rows) {
        ASSERT_TRUE(t.locate("ID_Pla", r.id)) << r.id;
        // Ids start at 1 and the name table at 0: id 7 is compared with kModelNames[6].
        EXPECT_EQ(t.asString("Name"), link::kModelNames[r.id - 1]);
        EXPECT_EQ(t.asInteger("ValMax"), 255);
        EXPECT_EQ(t.asInteger("NbCapX"), r.columns) << r.id;
        EXPECT_EQ(t.asInteger("NbCapY"), r.rows) << r.id;
        EXPECT_DOUBLE_EQ(t.asFloat("DimCapX"), r.pitch) << r.id;
        EXPECT_DOUBLE_EQ(t.asFloat("DimCapY"), r.pitch) << r.id;
    }
}

TEST_F(Catalogue, RadioGeometryFollowsTheCellCount)
{
    db::Table t(dataFolder(), "Plates");
    ASSERT_TRUE(t.open());
    // The cell count decides the geometry, and the configured code stays only where it agrees:
    // with 2304 cells the codes 15 and 17 are kept, while 19 becomes 15.
    const struct {
        int cells;
        int configuredCode;
        int code, columns, rows;
        float pitchX, pitchY;
    } cases[] = {
        {1600, 15, 19, 40, 40, 10.0f, 10.0f}, {2304, 15, 15, 48, 48, 8.0f, 8.0f},   {2304, 17, 17, 48, 48, 8.0f, 8.0f},
        {2304, 19, 15, 48, 48, 8.0f, 8.0f},   {3872, 15, 19, 44, 88, 11.3f, 10.0f}, {4096, 15, 21, 64, 64, 7.81f, 7.81f},
        {1000, 15, 15, 48, 48, 8.0f, 8.0f}, // an unknown count keeps the row
    };
    for (const auto& c : cases) {
        // The configured code reaches the load only through the settings, so they are written
        // first.
        writeSettings("[PLATE]\nCODE=" + QByteArray::number(c.configuredCode) + "\n");
        // A new plate for each case, because LoadById() takes CellCount as input and then
        // overwrites it: in the last case 1000 goes in and 2304 comes out.
        link::TPlate plate;
        plate.CellCount = std::uint16_t(c.cells);
        ASSERT_TRUE(plate.LoadById(15, t));
        EXPECT_EQ(plate.ElectronicsCode, c.code) << c.cells << " code " << c.configuredCode;
        EXPECT_EQ(plate.NbCapX, c.columns) << c.cells;
        EXPECT_EQ(plate.NbCapY, c.rows) << c.cells;
        EXPECT_FLOAT_EQ(plate.DimCapX, c.pitchX) << c.cells;
        EXPECT_FLOAT_EQ(plate.DimCapY, c.pitchY) << c.cells;
        EXPECT_EQ(plate.CellCount, c.columns * c.rows) << c.cells;
        EXPECT_TRUE(plate.ScaleImages);
    }
}

TEST_F(Catalogue, TableLoadRules)
{
    addPlate(1, "KOR38", 32, 32);
    db::Table t(dataFolder(), "Plates");
    ASSERT_TRUE(t.open());
    link::TPlate plate;
    EXPECT_FALSE(plate.LoadById(0, t));
    EXPECT_FALSE(plate.LoadById(13, t)) << "no row";

    ASSERT_TRUE(plate.LoadById(1, t));
    EXPECT_FALSE(plate.ScaleImages);
    EXPECT_EQ(plate.ElectronicsCode, 1);
    EXPECT_EQ(plate.MaxFrequency, 100);
    EXPECT_FALSE(plate.Opened);

    // A walkway recording keeps the width of its board when its count is above 10000.
    plate.CellCount = 3 * 64 * 64;
    // 12288 cells over the 64 rows of the board give 192 columns.
    ASSERT_TRUE(plate.LoadById(12, t));
    EXPECT_EQ(plate.CellCount, 3 * 64 * 64);
    EXPECT_EQ(plate.NbCapX, 192);
    EXPECT_EQ(plate.NbCapY, 64);
    // Not above 10000, so the row's own 64 by 64 wins and the count becomes 4096.
    plate.CellCount = 9000;
    ASSERT_TRUE(plate.LoadById(12, t));
    EXPECT_EQ(plate.NbCapX, 64);
    EXPECT_EQ(plate.CellCount, 64 * 64);

    // A recording's copy shares the handles and recomputes its cell count.
    link::TPlate source;
    ASSERT_TRUE(source.LoadById(14, t));
    // A count that contradicts the geometry: the 4096 expected in the copy can then only come from
    // 64 * 64.
    source.CellCount = 1;
    source.Opened = true;
    link::TPlate copy;
    copy.Assign(source);
    EXPECT_EQ(copy.PlateType, 14);
    EXPECT_EQ(copy.CellCount, 64 * 64);
    EXPECT_TRUE(copy.Opened);
}

TEST_F(Catalogue, ANameLongerThanTwentyCharactersIsMatchedOnItsFirstTwenty)
{
    // This name has exactly 20 characters, so the 22 characters asked for below are cut to it.
    addPlate(13, "ORNEL128-PROTOTYPE-X", 64, 64);
    db::Table t(dataFolder(), "Plates");
    ASSERT_TRUE(t.open());
    link::TPlate& plate = *link::gPlate;
    // Found, though this model has no electronics here.
    EXPECT_EQ(plate.Detect("ORNEL128-PROTOTYPE-XYZ", t), -1);
    // The row is loaded before the electronics are refused, so type and name are set although the
    // result is -1.
    EXPECT_EQ(plate.PlateType, 13);
    EXPECT_EQ(plate.Name, "ORNEL128-PROTOTYPE-X");
    EXPECT_TRUE(plate.DetectMessage.contains("ORNEL128")) << qPrintable(plate.DetectMessage);
    // Not found: nothing of the earlier detection survives.
    EXPECT_EQ(plate.Detect("ORNEL128-PROTOTYPE", t), -1);
    EXPECT_EQ(plate.PlateType, 0);
    EXPECT_TRUE(plate.DetectMessage.contains("catalogue"));
}

TEST_F(Catalogue, EachFamilyHasItsNoiseFilter)
{
    // The settings are global, so they are put back at the end. The loop uses EXPECT and not
    // ASSERT, since an early return would skip that and leave these values to later tests.
    const lib::LibrarySettings saved = lib::gSettings;
    lib::gSettings.filter = 31;
    lib::gSettings.usbFilter = 4;
    lib::gSettings.vhmFilter = 6;
    // Three different values show which setting was read: type 7 takes usbFilter, the types from 9
    // up take vhmFilter, and the others take the general filter.
    const std::pair<int, int> cases[] = {{1, 31}, {2, 31}, {5, 31}, {6, 31}, {7, 4},
                                         {9, 6},  {12, 6}, {15, 6}, {16, 6}};
    for (auto [type, filter] : cases) {
        link::TPlate plate;
        plate.PlateType = type;
        EXPECT_EQ(plate.GetFilter(), filter) << type;
    }
    lib::gSettings = saved;
}
