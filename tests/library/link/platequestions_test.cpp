// What the runs ask a plate about its electronics, by plate type: each family answers for its own
// models and every model without electronics here answers no.
#include "library/link/plate.h"

#include <gtest/gtest.h>

using namespace norv;

TEST(PlateQuestions, EachTypeAnswersAsItsElectronics)
{
    const struct {
        int type;
        bool pacedByReads, recordsOnBoard, runsThroughSteps, stopsAfterRun, walkwayBoard, hasLoadCells, noiseThreshold;
    } cases[] = {
        {link::kTypeKor38, false, false, false, false, false, false, true},
        {link::kTypeSnx4848s, false, false, true, true, false, false, true},
        {link::kTypeHm40, false, false, false, false, false, false, false},
        {link::kTypeVhm48Snx, true, false, false, false, false, false, true},
        {link::kTypeVhm40Pcb, true, false, false, false, false, false, true},
        {link::kTypeLumbra, false, false, false, false, true, false, true},
        {link::kTypeOrnel128, false, false, false, false, false, false, true},
        {link::kTypeVhm64Pcb, true, false, false, false, false, false, true},
        {link::kTypeBxen15, false, true, false, true, false, true, true},
        {link::kTypeK40, false, true, false, true, false, false, true},
        {17, false, false, false, false, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        link::TPlate plate;
        plate.PlateType = c.type;
        EXPECT_EQ(plate.PacedByReads(), c.pacedByReads);
        EXPECT_EQ(plate.RecordsOnBoard(), c.recordsOnBoard);
        EXPECT_EQ(plate.SendsFramesUnasked(), c.recordsOnBoard);
        EXPECT_EQ(plate.RunsThroughSteps(), c.runsThroughSteps);
        EXPECT_EQ(plate.StopsAfterRun(), c.stopsAfterRun);
        EXPECT_EQ(plate.WalkwayBoard(), c.walkwayBoard);
        EXPECT_EQ(plate.HasLoadCells(), c.hasLoadCells);
        EXPECT_EQ(plate.Sleeps(), c.hasLoadCells);
        EXPECT_EQ(plate.HasWifiSettings(), c.hasLoadCells);
        EXPECT_EQ(plate.CountsDownload(), c.hasLoadCells);
        EXPECT_EQ(plate.UsesNoiseThreshold(), c.noiseThreshold);
    }
    // Load cells in the plate, as a model: the BXEN15 and type 17, which has no electronics here.
    EXPECT_TRUE(link::CarriesLoadCells(link::kTypeBxen15));
    EXPECT_TRUE(link::CarriesLoadCells(17));
    EXPECT_FALSE(link::CarriesLoadCells(link::kTypeK40));
}
