// What the multi-step windows ask of the library while a step or walk is awaited waits for the call
// to return (the library records into the very object it would draw or edit); a failed pairing
// stores nothing, nor does a pass the library cannot store.
#include "appenv.h"

#include "app/tools/multistep/multitrack.h"
#include "app/tools/multistep/savemultikv.h"
#include "app/tools/multistep/stepwait.h"
#include "app/tools/multistep/xacqdyn.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace norv::app;

namespace {

struct StepLibrary : norv::test::FakeLibrary {
    int cancels = 0;
    QList<QList<int>> modified;
    int pairResult = -1;
    void Cancel() override { ++cancels; }
    int ModifyStepDyn(int operation, int a, int b) override
    {
        modified << QList<int>{operation, a, b};
        return operation == 4 || operation == 5 ? pairResult : 1;
    }
};

} // namespace

TEST(LibraryWait, ActionsDuringTheCallWaitForItAndEndTheWait)
{
    StepLibrary lib;
    ScopedLibrary scoped(lib);
    TLibraryWait wait;
    QStringList order;
    const int result = wait.Call([&] {
        wait.WhenIdle([&] { order << "edit"; });
        EXPECT_TRUE(wait.Pending());
        order << "call";
        return 7;
    });
    EXPECT_EQ(result, 7);
    EXPECT_EQ(lib.cancels, 1) << "the wait is ended";
    EXPECT_EQ(order, QStringList{"call"});
    wait.RunPending();
    EXPECT_EQ(order, (QStringList{"call", "edit"}));
    // Outside a call it runs at once; a call that throws gives no result.
    wait.WhenIdle([&] { order << "now"; });
    EXPECT_EQ(order.last(), "now");
    EXPECT_EQ(wait.Call([]() -> int { throw std::runtime_error("board"); }), 0);
    EXPECT_FALSE(wait.Calling());
}

TEST(LibraryWait, APairTheLibraryCannotBuildIsToldAndNothingIsStored)
{
    norv::test::AppEnv env;
    StepLibrary lib;
    ScopedLibrary scoped(lib);
    TfmXAcqDyn window;
    window.tmStart->stop();
    window.Rows.File(1, 31);
    window.Rows.File(2, 32);
    window.ResultId = 5;
    TfmSaveMultiKV choose(window);
    EXPECT_TRUE(choose.Box(1)->isEnabled());
    EXPECT_FALSE(choose.Box(2)->isEnabled()) << "no step there";
    choose.Box(1)->setChecked(true);
    choose.Box(window.StepsPerFoot + 1)->setChecked(true);
    env.boxes.clear();
    choose.btnValidate->click();
    ASSERT_EQ(lib.modified.size(), 1);
    EXPECT_EQ(lib.modified[0], (QList<int>{4, 31, 32}));
    ASSERT_EQ(env.boxes.size(), 1) << "told, and no question about another pair";
    EXPECT_TRUE(env.boxes[0].contains("n'a pas pu"));
    EXPECT_EQ(window.ResultId, 5);
    EXPECT_EQ(choose.Box(1)->checkState(), Qt::Checked);
}

TEST(LibraryWait, APassTheLibraryCannotStoreGetsNoRow)
{
    norv::test::AppEnv env;
    StepLibrary lib;
    ScopedLibrary scoped(lib);
    TfmMultitrack window;
    window.tmStart->stop();
    window.Passes.File(41, {}, {});
    window.LastDataId = 0;
    env.boxes.clear();
    window.SavePassage(0);
    ASSERT_EQ(lib.modified.size(), 1);
    EXPECT_EQ(lib.modified[0], (QList<int>{5, 41, 0}));
    EXPECT_EQ(env.boxes, QStringList{"Le passage 1 n'a pas pu être enregistré."});
    EXPECT_EQ(window.LastDataId, 0) << "nothing for the main window to store either";
}
