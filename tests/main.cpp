// Test entry: a widget application on the offscreen platform, so that windows, event queues and
// painting work without a screen.
//
// `--each-test-of=SUITE:SUITE...` runs every test of those suites, each in a process of its own
// forked from this one before any Qt object exists: a test still starts from a fresh process image
// and its leaks are checked when it ends, while loading the program, its libraries and the
// sanitizers' tables is paid once per run instead of once per test.
#include "support/forkrunner.h"
#include "platform/ui/interfacefont.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

int runHere(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The texts measured are those the program draws.
    norv::ui::useInterfaceFont();
    return RUN_ALL_TESTS();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    std::string suites;
    constexpr const char* kEach = "--each-test-of=";
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], kEach, std::strlen(kEach)) == 0) {
            suites = argv[i] + std::strlen(kEach);
            for (int j = i; j < argc; ++j)
                argv[j] = argv[j + 1];
            --argc;
            break;
        }
    }
    ::testing::InitGoogleTest(&argc, argv);
    if (suites.empty())
        return runHere(argc, argv);
    return norv::test::runEachInItsProcess(suites, [&](const std::string& name) {
        GTEST_FLAG_SET(filter, name);
        return runHere(argc, argv);
    });
}
