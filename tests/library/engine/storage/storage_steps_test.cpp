// TmpStep.db: the two feet of a loaded dynamic recording, the steps of a step-by-step acquisition
// and the operations that edit, load, join and store them.
#include "engine/storage/storagetestutil.h"

#include "library/engine/storage/storage.h"
#include "library/engine/storage/storageblob.h"
#include "library/face/norvbox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

using namespace norv;
using namespace norv::engine;
using norv::test::kPlate8;

using StorageSteps = norv::test::StorageFixture;

constexpr int kDim = 64;

QByteArray Image(const QByteArray& stream, int k) { return stream.mid(qsizetype(k) * kDim, kDim); }

// The scratch rows, in table order: (NbImages, Pied, Data).
struct StepRow {
    int nb;
    int pied;
    QByteArray data;
};
std::vector<StepRow> Rows(db::Table& steps)
{
    std::vector<StepRow> rows;
    steps.refresh();
    for (bool more = steps.first(); more && !steps.eof(); more = steps.next())
        rows.push_back({steps.asInteger("NbImages"), steps.asInteger("Pied"), steps.asBlob("Data")});
    return rows;
}

TEST_F(StorageSteps, ALoadedDynamicRecordingFillsTheScratchTableWithItsTwoFeet)
{
    // An odd count: foot 1 is images 0-2, foot 2 images 3-5; image 6 belongs to neither.
    for (int images : {6, 7}) {
        auto a = Recording(kAcqDynamic, kPlate8, 8, images);
        const std::int32_t id = a->SaveToTable(data());
        ASSERT_EQ(NBLoadData(id, nullptr), images);
        const auto rows = Rows(steps());
        ASSERT_EQ(rows.size(), 2u);
        for (int foot = 1; foot <= 2; ++foot) {
            const StepRow& r = rows[foot - 1];
            EXPECT_EQ(r.nb, images);
            EXPECT_EQ(r.pied, foot);
            ASSERT_EQ(r.data.size(), 4 * kDim);
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(Image(r.data, k), Image(a->Images, (foot - 1) * 3 + k));
            EXPECT_EQ(Image(r.data, 3), Image(a->Images, images + foot - 1)); // the foot's maximum image
        }
    }
}

// The room made while the program waits for its user: the first load inflates into it and finds
// the scratch table as it was; once a recording is loaded, no room is made.
TEST_F(StorageSteps, RoomMadeBeforeTheFirstLoadIsTakenByItAndLeavesNoRow)
{
    constexpr int kImages = 4000; // stored deflated
    auto a = Recording(kAcqDynamic, kPlate8, 8, kImages);
    const std::int32_t id = a->SaveToTable(data());
    auto small = Recording(kAcqDynamic, kPlate8, 8, 10);
    small->SaveToTable(data());
    ASSERT_EQ(PrepareLoadRoom(), StreamBytes(kAcqDynamic, kImages, kDim));
    EXPECT_TRUE(Rows(steps()).empty());
    const char* room = acqui().SpareImages.constData();

    ASSERT_EQ(NBLoadData(id, nullptr), kImages);
    EXPECT_EQ(acqui().Images.constData(), room);
    EXPECT_EQ(acqui().Images, a->Images);
    const auto rows = Rows(steps());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].data, a->Images.mid(kImages / 2 * kDim, kImages / 2 * kDim) + Image(a->Images, kImages + 1));
    EXPECT_EQ(NBPrepareLoad(), 0);
}

TEST_F(StorageSteps, AScratchTableThatRefusesTheNewFeetKeepsTheOldOnes)
{
    auto first = Recording(kAcqDynamic, kPlate8, 8, 4);
    ASSERT_EQ(NBLoadData(first->SaveToTable(data()), nullptr), 4);
    auto second = Recording(kAcqDynamic, kPlate8, 8, 6);
    const std::int32_t id = second->SaveToTable(data());
    Refuse("TmpStep", "INSERT", "NEW.Pied = 2");
    EXPECT_EQ(NBLoadData(id, nullptr), -3);
    EXPECT_EQ(acqui().Valid, 0);
    EXPECT_EQ(acqui().ID_Acq, -1);
    const auto rows = Rows(steps());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].nb, 4);
    EXPECT_EQ(rows[1].nb, 4);
}

std::vector<int> RowIds(db::Table& steps)
{
    std::vector<int> ids;
    steps.refresh();
    for (bool more = steps.first(); more && !steps.eof(); more = steps.next())
        ids.push_back(steps.asInteger("ID_Acq"));
    return ids;
}

// Reloading the recording whose feet the scratch table holds leaves its rows as they are; any
// other content of the table is replaced by the two feet.
TEST_F(StorageSteps, AReloadKeepsTheFeetAlreadyThereAndRewritesAnythingElse)
{
    auto a = Recording(kAcqDynamic, kPlate8, 8, 6);
    const std::int32_t id = a->SaveToTable(data());
    ASSERT_EQ(NBLoadData(id, nullptr), 6);
    const std::vector<int> written = RowIds(steps());
    ASSERT_EQ(written.size(), 2u);
    ASSERT_EQ(NBLoadData(id, nullptr), 6);
    EXPECT_EQ(RowIds(steps()), written);

    struct Change {
        const char* name;
        std::function<void(const std::vector<int>&)> apply;
    };
    const Change changes[] = {
        {"both rows one foot", [&](const std::vector<int>& ids) { SetColumn(ids[0], "Pied", 2, "TmpStep"); }},
        {"another image count", [&](const std::vector<int>& ids) { SetColumn(ids[1], "NbImages", 8, "TmpStep"); }},
        {"one cell changed",
         [&](const std::vector<int>& ids) {
             QByteArray d = Column(ids[1], "Data", "TmpStep").toByteArray();
             d[5] = char(d[5] ^ 1);
             SetColumn(ids[1], "Data", d, "TmpStep");
         }},
        {"the foot's maximum image cut off",
         [&](const std::vector<int>& ids) {
             SetColumn(ids[0], "Data", Column(ids[0], "Data", "TmpStep").toByteArray().left(3 * kDim), "TmpStep");
         }},
        {"a step row besides the feet", [&](const std::vector<int>&) { ASSERT_GT(a->SaveStepToTable(steps()), 0); }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        c.apply(RowIds(steps()));
        ASSERT_EQ(NBLoadData(id, nullptr), 6);
        const auto rows = Rows(steps());
        ASSERT_EQ(rows.size(), 2u);
        for (int foot = 1; foot <= 2; ++foot) {
            EXPECT_EQ(rows[foot - 1].nb, 6);
            EXPECT_EQ(rows[foot - 1].pied, foot);
            EXPECT_EQ(rows[foot - 1].data, a->Images.mid((foot - 1) * 3 * kDim, 3 * kDim) + Image(a->Images, 6 + foot - 1));
        }
    }
}

class StepOperations : public StorageSteps {
protected:
    // A step of the step-by-step acquisition: NbImages + 2 images, only its first foot loaded.
    std::int32_t AddStep(int nb, std::uint8_t foot, char value)
    {
        auto s = Recording(kAcqDynamic, kPlate8, 8, nb);
        s->Images.fill('\0');
        for (int k = 0; k < nb / 2; ++k)
            s->Images[qsizetype(k) * kDim + 9] = char(value + k);
        s->Foot = foot;
        return s->SaveStepToTable(steps());
    }
    void SetUp() override
    {
        StorageSteps::SetUp();
        // The current recording gives the image size of the steps.
        auto& a = acqui();
        a.TypeAcq = kAcqDynamic;
        a.Plate.PlateType = kPlate8;
        a.Plate.NbCapX = a.Plate.NbCapY = 8;
        a.DimImage = kDim;
        a.Poids = 70;
        a.Frequence = 100;
    }
};

TEST_F(StepOperations, EditLoadAndDeleteSteps)
{
    const std::int32_t left = AddStep(6, 1, 10);
    const std::int32_t right = AddStep(6, 2, 20);
    ASSERT_GT(left, 0);
    EXPECT_EQ(acqui().EditStep(1, left, 0, steps(), data()), 1);
    EXPECT_EQ(acqui().EditStep(1, right, 0, steps(), data()), 1); // a foot-2 step stays
    EXPECT_EQ(Column(left, "Pied", "TmpStep").toInt(), 2);
    EXPECT_EQ(Column(right, "Pied", "TmpStep").toInt(), 2);
    EXPECT_EQ(acqui().EditStep(2, left, 0, steps(), data()), 1);
    EXPECT_EQ(Column(left, "Pied", "TmpStep").toInt(), 1);

    EXPECT_EQ(acqui().EditStep(3, right, 0, steps(), data()), 1);
    EXPECT_EQ(acqui().NbImages, 6);
    EXPECT_EQ(acqui().Foot, 2);
    EXPECT_EQ(acqui().Images.size(), 8 * kDim);
    EXPECT_EQ(acqui().Images[9], 20);

    EXPECT_EQ(acqui().EditStep(0, right, 0, steps(), data()), 1);
    EXPECT_EQ(Count("TmpStep"), 1);
    EXPECT_EQ(acqui().EditStep(3, right, 0, steps(), data()), -1);
    EXPECT_EQ(acqui().EditStep(7, left, 0, steps(), data()), -1);
}

TEST_F(StepOperations, TwoStepsJoinIntoOneStoredDynamicRecording)
{
    norv::test::ThresholdGuard threshold(5); // every loaded image counts when the feet are trimmed
    const std::int32_t left = AddStep(6, 1, 10);
    const std::int32_t right = AddStep(6, 2, 20);
    const std::int32_t id = acqui().EditStep(4, left, right, steps(), data());
    ASSERT_GT(id, 0);
    EXPECT_EQ(acqui().ID_Acq, id);
    EXPECT_EQ(Column(id, "TypeAcq").toInt(), kAcqDynamic);
    ASSERT_EQ(NBLoadData(id, nullptr), 6);
    const QByteArray& s = acqui().Images;
    // Foot 1 from the first step, foot 2 from the second, rescaled to 255 and with their maxima.
    const auto scaled = [](int v) { return int(std::nearbyint(v * double(255.0f / 22.0f))); };
    EXPECT_EQ(std::uint8_t(s[9]), scaled(10));
    EXPECT_EQ(std::uint8_t(s[2 * kDim + 9]), scaled(12));
    EXPECT_EQ(std::uint8_t(s[3 * kDim + 9]), scaled(20));
    EXPECT_EQ(std::uint8_t(s[5 * kDim + 9]), 255);
    EXPECT_EQ(std::uint8_t(s[6 * kDim + 9]), scaled(12));
    EXPECT_EQ(std::uint8_t(s[7 * kDim + 9]), 255);
}

TEST_F(StepOperations, AJoinThatCannotBeMadeChangesNothing)
{
    const std::int32_t left = AddStep(6, 1, 10);
    const QByteArray before = acqui().Images;
    EXPECT_EQ(acqui().EditStep(4, left, left + 50, steps(), data()), -1);
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_TRUE(boxes_[0].startsWith("Unable to find 2nd record"));
    // A second step of fewer images than the first's foot.
    const std::int32_t shortStep = AddStep(6, 2, 20);
    SetColumn(shortStep, "Data", QByteArray(2 * kDim, '\0'), "TmpStep");
    EXPECT_EQ(acqui().EditStep(4, left, shortStep, steps(), data()), -1);
    EXPECT_EQ(acqui().Images, before);
    EXPECT_EQ(Count("Data"), 0);
}

TEST_F(StepOperations, AStoredWalkBecomesAWalkwayRecording)
{
    auto walk = Recording(kAcqWalkway, kPlate8, 8, 3);
    walk->Foot = 1;
    const std::int32_t step = walk->SaveStepToTable(steps());
    const std::int32_t id = acqui().EditStep(5, step, 0, steps(), data());
    ASSERT_GT(id, 0);
    EXPECT_EQ(Column(id, "TypeAcq").toInt(), kAcqWalkway);
    EXPECT_EQ(Column(id, "Data").toByteArray(), walk->Images);
    EXPECT_EQ(acqui().Valid, 1);

    // A walk of another image size than the current recording's is not stored.
    acqui().DimImage = 32;
    EXPECT_EQ(acqui().EditStep(5, step, 0, steps(), data()), -1);
    EXPECT_EQ(Count("Data"), 1);
}

} // namespace
