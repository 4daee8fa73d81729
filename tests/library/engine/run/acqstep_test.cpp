// Step-by-step dynamic acquisition: the orientation of a recorded foot, steps recorded one by one
// into the scratch table on a simulated radio board, and their edits.
#include "engine/acquitestutil.h"
#include "engine/results/resultstestutil.h"
#include "engine/run/acqruntestsupport.h"

#include "library/engine/results/calcresults.h"
#include "library/base/datamodule.h"
#include "library/engine/run/acqstep.h"
#include "platform/db/table.h"
#include "sim/subjectcue.h"

#include <QSqlQuery>

using namespace norv;
using norv::test::RunFixture;

namespace {

using StepRun = RunFixture;

// The recorded step stands upright: its load runs from the heel up to the toes.
bool Upright(const engine::TAcqui& a)
{
    const int w = a.Plate.NbCapX, h = a.Plate.NbCapY;
    std::vector<norv::test::CentreOfPressure> path;
    for (int k = 0; k < a.NbImages / 2; ++k)
        if (const auto p = norv::test::CentreOf(a.Image(k), w, h); p.loaded)
            path.push_back(p);
    return path.size() >= 2 && path.front().row > path.back().row + h / 4;
}

} // namespace

// The foot's first contact and a later image tell the foot and the turn, whether the recording
// starts on contact or holds empty images before the foot lands, as a radio board's does.
TEST(StepOrientation, TheFirstLoadedImageTellsTheFootAndTheTurn)
{
    norv::test::ThresholdGuard threshold(10);
    const struct {
        int earlyRow, earlyColumn, laterRow, laterColumn;
        int foot, direction;
    } cases[] = {
        {6, 6, 1, 1, 2, 2}, // early image right of and below the later one: foot 2, clockwise
        {1, 6, 6, 1, 1, 2},
        {6, 1, 1, 6, 1, 0},
        {1, 1, 6, 6, 2, 0},
    };
    for (const int empty : {0, 3}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(QString("foot %1, turn %2, %3 empty images").arg(c.foot).arg(c.direction).arg(empty).toStdString());
            auto a = norv::test::MakeRecording(engine::kAcqDynamic, 8, 8, 24, 3);
            norv::test::Set(*a, empty, c.earlyRow, c.earlyColumn, 200);
            norv::test::Set(*a, empty + 1, c.earlyRow, c.earlyColumn, 150);
            for (int k = empty + 2; k <= empty + 4; ++k)
                norv::test::Set(*a, k, c.laterRow, c.laterColumn, 200);
            a->BuildMaxImages();
            engine::CalcResults(*a);
            auto want = norv::test::MakeRecording(engine::kAcqDynamic, 8, 8, 24, 3);
            want->Images = a->Images;
            want->RotateFoot(1, c.direction);
            want->CenterRows(1);
            want->CenterColumns(1);
            EXPECT_EQ(engine::NormalizeStep(*a), c.foot);
            EXPECT_EQ(a->Images, want->Images);
        }
    }
    // Without results nothing is turned.
    auto bare = norv::test::MakeRecording(engine::kAcqDynamic, 8, 8, 12, 3);
    norv::test::Set(*bare, 0, 6, 6, 200);
    const QByteArray before = bare->Images;
    EXPECT_EQ(engine::NormalizeStep(*bare), 1);
    EXPECT_EQ(bare->Images, before);
}

TEST_F(StepRun, StepsAreRecordedOneByOneIntoTheStepTable)
{
    radioBoard(false, sim::SceneKind::RollingStep);
    ASSERT_EQ(start(), 1) << qPrintable(link::gPlate->DetectMessage);
    NBSetParamAcq(1, 1, 50);

    // The subject walks on across the plate, a foot a step: each step is found to be the foot he
    // stepped with, though the board records before the foot lands, and stands upright.
    std::uint8_t foot = 0;
    norv::test::HostList first;
    const int id1 = NBCreateStepDyn(1, 70, &foot, &first.list, 1);
    ASSERT_GT(id1, 0);
    EXPECT_EQ(foot, sim::subjectCue().foot == sim::Foot::Left ? 1 : 2);
    EXPECT_TRUE(Upright(*engine::gAcqui));
    EXPECT_EQ(first.list.count, 50);
    float surfaces = 0;
    for (int i = 0; i < first.list.count; ++i)
        surfaces += first[i].surface;
    EXPECT_GT(surfaces, 0);
    EXPECT_EQ(rows("TmpStep"), 1);
    const std::uint8_t firstFoot = foot;
    norv::test::HostList second;
    const int id2 = NBCreateStepDyn(0, 70, &foot, &second.list, 1);
    ASSERT_GT(id2, id1);
    EXPECT_EQ(foot, 3 - firstFoot) << "the other foot";
    EXPECT_EQ(foot, sim::subjectCue().foot == sim::Foot::Left ? 1 : 2);
    EXPECT_TRUE(Upright(*engine::gAcqui));
    EXPECT_EQ(rows("TmpStep"), 2);

    // A step leaves no run behind: an ordinary run starts, then a first step starts afresh.
    EXPECT_GT(NBCreate(1, 70, nullptr, 1, 0), 0);
    norv::test::HostList third;
    const int id3 = NBCreateStepDyn(1, 70, &foot, &third.list, 1);
    ASSERT_GT(id3, 0);
    EXPECT_EQ(rows("TmpStep"), 1);

    EXPECT_EQ(NBModifyStepDyn(0, id3 + 100, 0), -1);
    EXPECT_EQ(NBModifyStepDyn(1, id3 + 100, 0), -1);
    EXPECT_EQ(NBSaveModif(), -1) << "a step is no stored recording";
    norv::test::HostList fourth;
    const int id4 = NBCreateStepDyn(0, 70, &foot, &fourth.list, 1);
    ASSERT_GT(id4, id3);
    const int before = rows("Data");
    const int joined = NBModifyStepDyn(4, id3, id4);
    ASSERT_GT(joined, 0);
    EXPECT_EQ(rows("Data"), before + 1);
    EXPECT_EQ(NBType(joined), 1);
    EXPECT_EQ(NBModifyStepDyn(0, id3, 0), 1);
    EXPECT_EQ(rows("TmpStep"), 1);

    // The results of a step are read while its row is there, and not after.
    norv::test::HostList fifth;
    const int id5 = NBCreateStepDyn(0, 70, &foot, &fifth.list, 1);
    ASSERT_GT(id5, id4);
    ASSERT_GT(id5, joined) << "no stored recording answers to the step's number";
    NBResultRec result{};
    EXPECT_NE(NBResult(id5, 1, 0, &result), -1);
    EXPECT_EQ(NBModifyStepDyn(0, id5, 0), 1);
    EXPECT_EQ(NBResult(id5, 1, 0, &result), -1);
}

TEST_F(StepRun, AStepThatCannotBeWrittenIsNotKept)
{
    radioBoard(false, sim::SceneKind::RollingStep);
    ASSERT_EQ(start(), 1) << qPrintable(link::gPlate->DetectMessage);
    NBSetParamAcq(1, 1, 50);
    QSqlQuery q(lib::gMain->tTmpStep.database());
    ASSERT_TRUE(q.exec("CREATE TRIGGER refuse_step BEFORE INSERT ON \"TmpStep\" "
                       "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    std::uint8_t foot = 0;
    norv::test::HostList list;
    EXPECT_EQ(NBCreateStepDyn(1, 70, &foot, &list.list, 1), -9);
    EXPECT_EQ(list.list.count, 0);
    EXPECT_EQ(foot, 0);
    EXPECT_EQ(engine::gAcqui->Valid, 0);
    EXPECT_EQ(engine::gAcqui->ID_Acq, -1);
    ASSERT_TRUE(q.exec("DROP TRIGGER refuse_step"));
    EXPECT_GT(NBCreateStepDyn(1, 70, &foot, &list.list, 1), 0);
}
