#pragma once
// The print of a tool window's report: previewed or printed by the report module's rule, or a word
// that the report cannot be printed yet.
#include <QString>

namespace norv::app {

void PrintToolReport(const QString& name);

} // namespace norv::app
