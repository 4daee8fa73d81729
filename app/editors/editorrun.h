#pragma once
// What the editors share: running one modally, their title-bar buttons and the duplicate-key test.
// Running a modal editor. With a screen it is shown until the user closes it; without one,
// `EditorDriver` plays the user, then the editor is closed as by its close box.
#include <QDialog>
#include <functional>

class QFrame;
class QToolButton;

namespace norv::app {

inline std::function<void(QDialog&)> EditorDriver;

int RunModal(QDialog& editor);

QToolButton* TitleButton(const QString& caption, const char* name, QWidget* parent);
// An editor's title bar "P_Titre": New, Modify, Validate and Cancel on the left, Delete on the right.
struct TRecordTitleBar {
    QFrame* Panel = nullptr;
    QToolButton *New = nullptr, *Modif = nullptr, *OK = nullptr, *Cancel = nullptr, *Del = nullptr;
};
TRecordTitleBar RecordTitleBar(QWidget* parent);
// Whether a refused post broke a unique index (a code or name already used).
bool IsKeyViolation(const QString& error);

} // namespace norv::app
