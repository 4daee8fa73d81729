#pragma once
// What the editors share: running one modally, their title-bar buttons and the duplicate-key test.
// Running a modal editor. With a screen it is shown until the user closes it; without one,
// `EditorDriver` plays the user, then the editor is closed as by its close box.
#include <QDialog>
#include <functional>

class QToolButton;

namespace norv::app {

inline std::function<void(QDialog&)> EditorDriver;

int RunModal(QDialog& editor);

QToolButton* TitleButton(const QString& caption, const char* name, QWidget* parent);
// Whether a refused post broke a unique index (a code or name already used).
bool IsKeyViolation(const QString& error);

} // namespace norv::app
