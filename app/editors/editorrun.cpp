/*
 * Runs an editor dialog to its end and returns its result, with or without a screen, and builds
 * the title buttons the editors share.
 */
#include "app/editors/editorrun.h"

#include "platform/ui/msgbox.h"

#include <QFrame>
#include <QHBoxLayout>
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
    // The flag tells whether the driver closed the editor itself. If not, reject() closes it, so
    // an editor's own override of reject or done still runs.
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

TRecordTitleBar RecordTitleBar(QWidget* parent)
{
    TRecordTitleBar t;
    t.Panel = new QFrame(parent);
    t.Panel->setObjectName("P_Titre");
    t.Panel->setProperty("Tag", 50);
    auto* bar = new QHBoxLayout(t.Panel);
    t.New = TitleButton("Nouveau", "B_New", t.Panel);
    t.Modif = TitleButton("Modifier", "B_Modif", t.Panel);
    t.OK = TitleButton("Valider", "B_OK", t.Panel);
    t.Cancel = TitleButton("Annuler", "B_Cancel", t.Panel);
    t.Del = TitleButton("Supprimer", "B_Del", t.Panel);
    for (QToolButton* b : {t.New, t.Modif, t.OK, t.Cancel})
        bar->addWidget(b);
    bar->addStretch();
    bar->addWidget(t.Del);
    return t;
}

// Looks for the word in the error message, so an empty error, or a refusal worded otherwise, gives
// false.
bool IsKeyViolation(const QString& error) { return error.contains("UNIQUE", Qt::CaseInsensitive); }

} // namespace norv::app
