// Once the host's application has been told to quit, no drawing target is registered any more.
#include "library/base/globals.h"
#include "norvbox.h"

#include <QCoreApplication>
#include <QTimer>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

using namespace norv;

// What the child process of the death test does: it alone receives the quit, which stays for the
// rest of its life.
int RegisterBeforeAndAfterQuit()
{
    NBInitDraw(1001, 0, 0, 10, 10);
    if (lib::gDrawWnd != 1001)
        return 1;
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        QCoreApplication::quit();
        // Still inside the event loop that is ending.
        NBInitDraw(1002, 0, 0, 10, 10);
    });
    QCoreApplication::exec();
    if (lib::gDrawWnd != 1001)
        return 2;
    NBInitDraw(1003, 0, 0, 10, 10);
    return lib::gDrawWnd == 1001 ? 0 : 3;
}

TEST(DrawQuit, NoTargetIsRegisteredOnceTheApplicationWasToldToQuit)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // _Exit: the child's objects are the parent's business, not a leak of this test.
    EXPECT_EXIT(std::_Exit(RegisterBeforeAndAfterQuit()), ::testing::ExitedWithCode(0), "");
}

} // namespace
