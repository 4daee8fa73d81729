#pragma once
// The library's log "_norvbox.log" in the program folder and its debugger output.
#include <QString>

namespace norv::lib {

constexpr const char* kLogFileName = "_norvbox.log";
constexpr const char* kLogFirstLine = "Norvbox V8.4.4";

// Creates or truncates the log in gDataPath with its version line.
void RecreateLogFile();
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
