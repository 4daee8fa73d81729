#pragma once
// The print of a tool window's report: previewed or printed by the report module's rule, or a word
// that the report cannot be printed yet.
#include <QString>
#include <functional>

class QAbstractButton;
class QWidget;

namespace norv::app {

class Report;

// `fill` puts the window's values into the fresh report before it is delivered; the preview, when
// asked for, stays over `owner` (the main window when none).
void PrintToolReport(const QString& name, const std::function<void(Report&)>& fill = {}, QWidget* owner = nullptr);

// A window's print button: the hourglass, and the button disabled while the report is filled and
// delivered; both come back on every exit, and a print that fails says why.
void PrintFromButton(QAbstractButton* button, const QString& name, const std::function<void(Report&)>& fill,
                     QWidget* owner);

} // namespace norv::app
