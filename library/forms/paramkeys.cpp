/*
 * An event filter sits in front of each edit and decides per event whether the edit sees it. Focus
 * events pass through with a selection queued behind them, Enter is turned into a focus move, and
 * other typed characters must pass AcceptEditKey.
 */
#include "paramkeys.h"

#include "paramrules.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

namespace norv::lib {

// The edit is the filter's parent, so Qt deletes the filter with it and no caller has to keep the
// pointer.
void ParamKeyFilter::Install(QLineEdit* edit) { edit->installEventFilter(new ParamKeyFilter(edit)); }

bool ParamKeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        // After the edit's own focus handling, which places the cursor.
        if (static_cast<QFocusEvent*>(event)->reason() != Qt::MouseFocusReason)
            QTimer::singleShot(0, static_cast<QLineEdit*>(watched), &QLineEdit::selectAll);
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        auto* edit = static_cast<QWidget*>(watched);
        // The focus chain is circular; meeting the edit again ends the walk with the focus
        // unchanged.
        for (QWidget* next = edit->nextInFocusChain(); next && next != edit; next = next->nextInFocusChain())
            if ((next->focusPolicy() & Qt::TabFocus) && next->isEnabled() && next->isVisible()) {
                next->setFocus(Qt::TabFocusReason);
                break;
            }
        // Enter is consumed even when no control was found, so it never reaches the dialog's
        // default OK button.
        return true;
    }
    // Keys that type no character (arrows, Delete, Home...) keep their editing role.
    const QString text = key->text();
    if (text.isEmpty() || key->key() == Qt::Key_Delete)
        return false;
    return !AcceptEditKey(text.front());
}

} // namespace norv::lib
