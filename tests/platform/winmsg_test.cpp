/*
 * Checks a window-message layer that ties a handler to a QObject and names it by a handle. A
 * posted message waits for the event loop, while a sent one comes back with the handler's result,
 * even across threads. The handle may outlive its window, and messages to it are then dropped. A
 * broadcast goes to each registered window, usually under a number obtained by registering a name.
 */
#include "platform/winmsg/winmsg.h"
#include "support/testenv.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>
#include <gtest/gtest.h>
#include <vector>

namespace wm = norv::winmsg;

TEST(WinMsg, PostArrivesThroughTheEventQueueInOrder)
{
    QObject target;
    std::vector<std::tuple<std::uint32_t, wm::Param, wm::Param>> got;
    wm::Window w(&target, [&](std::uint32_t m, wm::Param a, wm::Param b) {
        got.emplace_back(m, a, b);
        return wm::Param(0);
    });
    EXPECT_TRUE(wm::postMessage(w.handle(), 32537, 1, 0));
    EXPECT_TRUE(wm::postMessage(w.handle(), 32548, 2, 1234));
    EXPECT_TRUE(got.empty()); // queued, not called in place
    ASSERT_TRUE(norv::test::waitFor([&] { return got.size() == 2; }));
    EXPECT_EQ(got[0], std::make_tuple(32537u, wm::Param(1), wm::Param(0)));
    EXPECT_EQ(got[1], std::make_tuple(32548u, wm::Param(2), wm::Param(1234)));
}

TEST(WinMsg, UnknownAndDestroyedWindowsGetNothing)
{
    EXPECT_FALSE(wm::postMessage(12345, 1, 0, 0));
    EXPECT_FALSE(wm::postMessage(wm::kNoWindow, 1, 0, 0));
    int calls = 0;
    wm::Handle h;
    {
        QObject target;
        h = wm::registerWindow(&target, [&](std::uint32_t, wm::Param, wm::Param) { return wm::Param(++calls); });
        EXPECT_TRUE(wm::isWindow(h));
        wm::postMessage(h, 1, 0, 0); // queued, then the window goes away
    }
    EXPECT_FALSE(wm::isWindow(h));
    // Gives the queued message its chance to run. The handler must stay uncalled because its
    // target is gone.
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(wm::sendMessage(h, 1, 0, 0), 0);
}

TEST(WinMsg, SendWaitsForTheResultAlsoFromAnotherThread)
{
    QObject target;
    wm::Window w(&target, [](std::uint32_t m, wm::Param a, wm::Param) { return wm::Param(m + a); });
    EXPECT_EQ(wm::sendMessage(w.handle(), 10, 5, 0), 15);
    wm::Param fromThread = 0;
    QThread* t = QThread::create([&] { fromThread = wm::sendMessage(w.handle(), 100, 1, 0); });
    t->start();
    // The worker waits for a handler whose target lives in this thread, so this thread has to keep
    // handling events meanwhile.
    ASSERT_TRUE(norv::test::waitFor([&] { return t->isFinished(); }));
    delete t;
    EXPECT_EQ(fromThread, 101);
}

TEST(WinMsg, BroadcastReachesEveryWindowAndNamesShareNumbers)
{
    QObject a, b;
    int hitsA = 0, hitsB = 0;
    wm::Window wa(&a, [&](std::uint32_t, wm::Param, wm::Param) { return wm::Param(++hitsA); });
    wm::Window wb(&b, [&](std::uint32_t, wm::Param, wm::Param) { return wm::Param(++hitsB); });
    const auto n = wm::registerWindowMessage("zr_impact");
    // Registered names get numbers from 0xC000 up, as on Windows, and their case does not matter.
    EXPECT_GE(n, 0xC000u);
    EXPECT_EQ(wm::registerWindowMessage("ZR_IMPACT"), n);
    EXPECT_NE(wm::registerWindowMessage("zr_start_exevid"), n);
    EXPECT_EQ(wm::registerWindowMessage(""), 0u);
    wm::sendMessage(wm::kBroadcast, n, 0, 0);
    EXPECT_EQ(hitsA, 1);
    EXPECT_EQ(hitsB, 1);
    wm::postMessage(wm::kBroadcast, n, 0, 0);
    ASSERT_TRUE(norv::test::waitFor([&] { return hitsA == 2 && hitsB == 2; }));
}
