// Outside programs get their arguments one by one, never through a shell.
#include "platform/os/process.h"

#include <gtest/gtest.h>

namespace norv::os {
namespace {

TEST(SystemProcessRunner, ArgumentsReachTheProgramUnchanged)
{
    SystemProcessRunner runner;
    // printf repeats its format for each argument left, so every argument comes out followed by a
    // bar. A shell would have split "a b" and run the id command; here the text arrives as it was
    // given.
    const ProcessOutput out = runner.run("printf", {"%s|", "a b", "\"q\"; echo x", "$(id)"}, 10000);
    ASSERT_TRUE(out.succeeded());
    EXPECT_EQ(out.standardOutput, "a b|\"q\"; echo x|$(id)|");
}

TEST(SystemProcessRunner, MissingProgramAndExitCode)
{
    SystemProcessRunner runner;
    // The started flag tells a program that could not be launched from one that ran and failed, as
    // "false" does with exit code 1.
    EXPECT_FALSE(runner.run("norv-no-such-program", {}, 10000).started);
    EXPECT_FALSE(runner.start("norv-no-such-program", {}));
    const ProcessOutput failed = runner.run("false", {}, 10000);
    EXPECT_TRUE(failed.started);
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_FALSE(failed.succeeded());
}

} // namespace
} // namespace norv::os
