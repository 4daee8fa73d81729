#pragma once
// The print of a tool window's report: previewed or printed by the report module's rule, or a word
// that the report cannot be printed yet.
#include <QString>
#include <functional>

namespace norv::app {

class Report;

// `fill` puts the window's values into the fresh report before it is delivered.
void PrintToolReport(const QString& name, const std::function<void(Report&)>& fill = {});

} // namespace norv::app
