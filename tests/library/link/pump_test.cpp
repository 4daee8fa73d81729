// Work run beside the event loops, on a stack of its own.
#include "library/link/pump.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace {

using namespace norv::link;

TEST(Pump, WorkOnItsOwnStackWaitsEndsAndLeavesNothingOfThatStack)
{
    ASSERT_TRUE(OnGuiThread());
    int waits = 0;
    std::uintptr_t where = 0;
    RunBesideEventLoops([&] {
        volatile int local = 0;
        where = reinterpret_cast<std::uintptr_t>(&local);
        for (; waits < 3; ++waits)
            PumpMessages(1);
    });
    EXPECT_EQ(waits, 3);
    ASSERT_NE(where, 0u);

#if defined(__SANITIZE_ADDRESS__)
    // The stack is given back to the system, which may map anything there next (a database's
    // shared memory): none of its frames' guard marks may stay behind to be taken for it. The
    // stack's ends are whole pages: the page of the work's frame is all of it the stack's.
    const std::uintptr_t page = where & ~std::uintptr_t(4095);
    EXPECT_EQ(__asan_region_is_poisoned(reinterpret_cast<void*>(page), 4096), nullptr);
#endif

    EXPECT_THROW(RunBesideEventLoops([] {
        PumpMessages(1);
        throw std::runtime_error("débranchée");
    }),
                 std::runtime_error);
}

} // namespace
