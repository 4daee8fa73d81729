/*
 * Length is held from two sides: keyPressEvent refuses a key before it changes the text, and the
 * textChanged handler cuts what arrives another way. ShowNote and that cut both raise showing_
 * while they set text, so the signals they cause are ignored.
 */
#include "app/widgets/notememo.h"

#include <QKeyEvent>

namespace norv::app {

TNoteMemo::TNoteMemo(const QString& name, int maxLength, QWidget* parent) : QPlainTextEdit(parent), maxLength_(maxLength)
{
    setObjectName(name);
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (showing_)
            return;
        if (maxLength_ > 0 && toPlainText().size() > maxLength_) {
            // A paste past the limit keeps its beginning.
            showing_ = true;
            setPlainText(toPlainText().left(maxLength_));
            moveCursor(QTextCursor::End);
            showing_ = false;
        }
        Modified = true;
    });
}

void TNoteMemo::ShowNote(const QString& text)
{
    showing_ = true;
    setPlainText(text);
    showing_ = false;
    Modified = false;
}

void TNoteMemo::keyPressEvent(QKeyEvent* event)
{
    const bool newLine = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (newLine && blockCount() >= 4)
        return;
    const bool typed = !event->text().isEmpty() && event->text().at(0).isPrint();
    // With text selected the key passes even at the limit, since what is typed replaces the
    // selection.
    if ((typed || newLine) && maxLength_ > 0 && toPlainText().size() >= maxLength_ && !textCursor().hasSelection())
        return;
    QPlainTextEdit::keyPressEvent(event);
}

void TNoteMemo::focusOutEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusOutEvent(event);
    // Modified is not cleared here, so OnExit runs again at each later loss of focus until
    // ShowNote or the owner resets it.
    if (Modified && OnExit)
        OnExit(toPlainText());
}

} // namespace norv::app
