/*
 * Expands a list of suites into the names of registered GoogleTest tests and runs each one in a
 * forked child, one at a time. The child calls the given function and answers through its exit
 * code, while the parent polls for its end and kills it when its time is up. A failed test gets a
 * second child, whose outcome is the one that counts. Since every child starts from the runner's
 * own memory, a crash or a changed global in one test does not reach the next.
 */
#include "forkrunner.h"

#include <gtest/gtest.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#include <sanitizer/lsan_interface.h>
#else
#include <execinfo.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <csignal>
#include <cstring>
#include <thread>
#include <vector>

#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace norv::test {

namespace {

// Failed also covers a fork that did not work and a test that ran out of time, so these get a
// second run too.
enum class Outcome { Passed, Skipped, Failed };

// `entry` names a suite, or one test of it as "Suite.Test".
void addTestsOf(const std::string& entry, std::vector<std::string>& names)
{
    // "A.B" gives suite "A" and test "B". Without a dot the whole entry is the suite and `only`
    // stays empty, which takes all its tests.
    const std::size_t dot = entry.find('.');
    const std::string suite = entry.substr(0, dot);
    const std::string only = dot == std::string::npos ? std::string() : entry.substr(dot + 1);
    const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
    const bool disabledToo = GTEST_FLAG_GET(also_run_disabled_tests);
    for (int i = 0; i < unit.total_test_suite_count(); ++i) {
        const testing::TestSuite& s = *unit.GetTestSuite(i);
        if (suite != s.name())
            continue;
        for (int j = 0; j < s.total_test_count(); ++j) {
            const std::string test = s.GetTestInfo(j)->name();
            if (!only.empty() && test != only)
                continue;
            // rfind with position 0 can match only at the start, so this is a test for the prefix.
            if (disabledToo || (test.rfind("DISABLED_", 0) != 0 && suite.rfind("DISABLED_", 0) != 0))
                names.push_back(suite + "." + test);
        }
    }
}

std::vector<std::string> testsOf(const std::string& suites)
{
    std::vector<std::string> names;
    std::size_t from = 0;
    // For "A:B" `from` goes 0, 2, 4 and the loop ends past the size of 3. Empty entries, as in
    // "A::B", are skipped.
    while (from <= suites.size()) {
        const std::size_t to = std::min(suites.find(':', from), suites.size());
        if (to > from)
            addTestsOf(suites.substr(from, to - from), names);
        from = to + 1;
    }
    return names;
}

// A test that hangs would otherwise hold its whole part until ctest's own limit.
int secondsAllowed()
{
    const char* s = std::getenv("NORV_TEST_TIMEOUT");
    const int v = s ? std::atoi(s) : 0;
    // atoi gives 0 for text that is no number, so that, an unset variable and a negative value all
    // mean 600 seconds.
    return v > 0 ? v : 600;
}

// Asked of a test that overran its time: where its main thread stands, to find what it waits for.
void printWhereItHangs(int)
{
    // This runs in a signal handler, which may have interrupted printf or malloc. It therefore
    // uses write and a static text, and below backtrace_symbols_fd, which does not allocate.
    static const char kHead[] = "norv: the main thread stands here:\n";
    (void)!write(STDOUT_FILENO, kHead, sizeof kHead - 1);
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_print_stack_trace();
#else
    void* frames[64];
    backtrace_symbols_fd(frames, backtrace(frames, 64), STDOUT_FILENO);
#endif
}

Outcome runChild(const std::string& name, const std::function<int(const std::string&)>& runOne)
{
    // Text still buffered at the fork would be copied into the child and printed twice.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("norv: fork");
        return Outcome::Failed;
    }
    if (pid == 0) {
        // Dies with the runner, so that a suite stopped by ctest leaves no test behind.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the runner died before prctl took effect, no death signal would come. A changed
        // parent shows that case.
        if (getppid() != parent)
            _exit(1);
        std::signal(SIGUSR2, printWhereItHangs);
        int code = runOne(name);
        const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
        // A skipped test also leaves exit code 0, so the counts of the test run tell it from a
        // passed one.
        if (code == 0 && unit.skipped_test_count() > 0 && unit.successful_test_count() == 0)
            code = kSkippedExit;
        // The leak check runs as at the end of main (a leak ends the process with the sanitizer's
        // code); the static destructors and the sanitizer's unregistering of every global, a
        // third of a short test's time, are of a process about to vanish.
        std::fflush(stdout);
#if defined(__SANITIZE_ADDRESS__)
        __lsan_do_leak_check();
        std::fflush(stdout);
#endif
        // _exit does not flush stdio, hence the flushes before it.
        _exit(code);
    }
    const auto started = std::chrono::steady_clock::now();
    const auto allowed = std::chrono::seconds(secondsAllowed());
    int status = 0;
    for (;;) {
        // WNOHANG returns 0 while the child still runs, which leads to the time check and a short
        // sleep.
        const pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid)
            break;
        if (r < 0) {
            std::perror("norv: waitpid");
            return Outcome::Failed;
        }
        if (std::chrono::steady_clock::now() - started > allowed) {
            std::printf("norv: %s still running after %d s: stopped\n", name.c_str(), secondsAllowed());
            std::fflush(stdout);
            // With the process id as thread id the signal goes to the main thread; kill could
            // deliver it to another one. The pause gives the handler time to print before SIGKILL.
            syscall(SYS_tgkill, pid, pid, SIGUSR2);
            std::this_thread::sleep_for(std::chrono::seconds(3));
            kill(pid, SIGKILL);
            // Collects the killed child, which would otherwise remain as a zombie.
            waitpid(pid, &status, 0);
            return Outcome::Failed;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return Outcome::Passed;
    if (WIFEXITED(status) && WEXITSTATUS(status) == kSkippedExit)
        return Outcome::Skipped;
    if (WIFSIGNALED(status))
        std::printf("norv: %s ended on signal %d (%s)\n", name.c_str(), WTERMSIG(status), strsignal(WTERMSIG(status)));
    else
        std::printf("norv: %s ended with code %d\n", name.c_str(), WEXITSTATUS(status));
    return Outcome::Failed;
}

} // namespace

int runEachInItsProcess(const std::string& suites, const std::function<int(const std::string&)>& runOne)
{
    const std::vector<std::string> names = testsOf(suites);
    // A list that matches nothing is an error, so a misspelt suite does not pass as a successful
    // run.
    if (names.empty()) {
        std::printf("norv: no test in %s\n", suites.c_str());
        return 1;
    }
    std::vector<std::string> failed, secondRun;
    int skipped = 0;
    for (const std::string& name : names) {
        Outcome o = runChild(name, runOne);
        if (o == Outcome::Failed) {
            std::printf("norv: %s failed: run once more\n", name.c_str());
            o = runChild(name, runOne);
            if (o != Outcome::Failed)
                secondRun.push_back(name);
        }
        if (o == Outcome::Failed)
            failed.push_back(name);
        else if (o == Outcome::Skipped)
            ++skipped;
    }
    std::printf("norv: %zu tests, %zu failed, %d skipped\n", names.size(), failed.size(), skipped);
    for (const std::string& n : secondRun)
        std::printf("norv: passed only on its second run: %s\n", n.c_str());
    for (const std::string& n : failed)
        std::printf("norv: FAILED: %s\n", n.c_str());
    if (failed.empty() && skipped == static_cast<int>(names.size()))
        std::printf("norv: every test skipped\n");
    std::fflush(stdout);
    return failed.empty() ? 0 : 1;
}

} // namespace norv::test
