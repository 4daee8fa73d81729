#pragma once
// Runs tests each in a process of its own, forked from the calling one.
#include <functional>
#include <string>

namespace norv::test {

// Exit code of a child whose only test was skipped.
constexpr int kSkippedExit = 77;

// Runs `runOne(name)` for each test of the entries of `suites` (separated by ':'; a suite, or one
// test of it as Suite.Test), one after the other, each in a child forked from this process (which
// must not have started threads or Qt). A test that fails is run once more; one that then passes is
// named on a line "norv: passed only on its second run: NAME". Returns the exit code of the whole
// run: 0 when no test failed twice.
int runEachInItsProcess(const std::string& suites, const std::function<int(const std::string&)>& runOne);

} // namespace norv::test
