#pragma once
// The program's log "_appli.log" in the program folder: emptied at each start, one line per
// message, written only while the file exists.
#include <QString>

namespace norv::app {

QString LogPath();
// Recreates the log empty.
void ResetLog();
// Appends one line (CR LF) when the log exists.
void WriteLog(const QString& text);

} // namespace norv::app
