#pragma once
// The library's log "_norvbox.log" in the program folder and its debugger output.
#include <QString>
#include <QStringList>

namespace norv::lib {

constexpr const char* kLogFileName = "_norvbox.log";
constexpr const char* kLogFirstLine = "Norvbox V8.4.4";

// Creates or truncates the log in gDataPath with its version line, then the lines kept by DeferLogFile.
void RecreateLogFile();
// The log is recreated in gDataPath at the first line logged, these lines first, rather than now:
// a host that names its own folder before (SetProgramFolder) has nothing written beside its
// executable, and a command that never uses the library writes no log at all.
void DeferLogFile(const QStringList& firstLines);
// A deferred log that nothing used is dropped, with the lines that would have opened it.
void ForgetDeferredLog();
// Appends one line when the log file exists; safe from any thread.
void LogLine(const QString& text);
// Debugger output.
void DebugOut(const QString& text);
void DebugTrace(const QString& text);
// Appends to "test.txt" of the current folder when that file exists.
void DebugTraceToFile(const QString& text);
// Integer part of a decimal text ("42,5" -> 42); throws std::invalid_argument when it is no integer.
int ParseIntPart(const QString& text);

} // namespace norv::lib
