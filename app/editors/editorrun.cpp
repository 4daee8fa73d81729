#include "app/editors/editorrun.h"

#include "platform/ui/msgbox.h"

#include <QToolButton>

namespace norv::app {

int RunModal(QDialog& editor)
{
    if (ui::hasScreen())
        return editor.exec();
    bool finished = false;
    QObject::connect(&editor, &QDialog::finished, &editor, [&finished] { finished = true; });
    editor.setResult(QDialog::Rejected);
    if (EditorDriver)
        EditorDriver(editor);
    if (!finished)
        editor.reject();
    return editor.result();
}

QToolButton* TitleButton(const QString& caption, const char* name, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setText(caption);
    b->setObjectName(name);
    b->setAutoRaise(true);
    return b;
}

bool IsKeyViolation(const QString& error) { return error.contains("UNIQUE", Qt::CaseInsensitive); }

} // namespace norv::app
