#pragma once
// The program body: from the globals to the message loop and back.
#include <QString>
#include <functional>

namespace norv::app {

struct StartupOptions {
    // Where the single-instance lock and socket live; the program folder when empty.
    QString instanceFolder;
    // Runs the message loop until the main window closes; QApplication::exec when empty. Tests
    // give one that ends by itself.
    std::function<int()> runLoop;
};

// Refuses a second instance (bringing the first to the front), shows the splash, creates the report
// module (the database check), the data module, the login and the long-lived forms, and runs the
// loop when the main window initialised the library. The globals are read already (InitDefine).
// Returns the exit code: 0 after the loop, a second start or a refused login; kStartFailed when the
// program could not start (no settings, no database, the library's start failed).
constexpr int kStartFailed = 1;

int RunProgram(const StartupOptions& options = {});

} // namespace norv::app
