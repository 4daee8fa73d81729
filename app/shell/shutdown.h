#pragma once
// Closing the program: the question, the library's end, its settings with the current user, and the
// backup every so many exits.
#include <QString>

namespace norv::app {

// Whether the main window may close: refused while an edit is in progress (message 64992) or when
// the user does not confirm; otherwise the library is closed, and the window closes when it
// answered (also when the plate did not, after saying so).
bool MainCloseQuery(bool editInProgress);

// After the main window closed: the library keeps the current user and saves its settings; the
// backup is made when due and the backup folder exists; the backup counter is written.
void MainClose(int currentUser, const QString& backupFolder);

} // namespace norv::app
