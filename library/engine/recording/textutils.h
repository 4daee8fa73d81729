#pragma once
// Small text helpers of the engine.
#include <QString>

namespace norv::engine {

// Every occurrence of `from` in `text` becomes `to`.
void ReplaceChar(QString& text, QChar from, QChar to);

// Names of the time markers 1..4 ("T1".."T4", through the library's dictionary) that the
// overlays append to time labels; empty outside 1..4.
QString MarkerName(int marker);

} // namespace norv::engine
