#pragma once
// The print of a tool window's report: previewed or printed by the report module's rule, or a word
// that the report cannot be printed yet.
#include "app/reports/report.h"

#include <QString>
#include <functional>
#include <optional>

class QAbstractButton;
class QWidget;

namespace norv::app {

// `fill` puts the window's values into the fresh report before it is delivered; the preview, when
// asked for, stays over `owner` (the main window when none).
void PrintToolReport(const QString& name, const std::function<void(Report&)>& fill = {}, QWidget* owner = nullptr);

// A window's print button: the hourglass, and the button disabled while the report is filled and
// delivered; both come back on every exit, and a print that fails says why.
void PrintFromButton(QAbstractButton* button, const QString& name, const std::function<void(Report&)>& fill,
                     QWidget* owner);

// A window's print button for a report the window builds whole: the hourglass while `build` runs,
// the button disabled meanwhile; the report goes to `show` when given (tests), else to the printer.
void PrintBuiltReport(QAbstractButton* button, const std::function<std::optional<Report>()>& build,
                      const std::function<void(Report&)>& show, QWidget* owner);

} // namespace norv::app
