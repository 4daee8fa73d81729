#pragma once
// A line for a developer watching the program: sent to the debug output, never to a file.
#include <QString>

namespace norv::app {

void DebugTrace(const QString& text);

} // namespace norv::app
