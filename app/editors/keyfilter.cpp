/*
 * Drops refused keystrokes through an event filter that asks KeyAccepted about each typed
 * character.
 */
#include "app/editors/keyfilter.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QWidget>

namespace norv::app {

namespace {
class Filter : public QObject {
public:
    Filter(KeyFilter filter, QObject* parent) : QObject(parent), filter_(filter) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const QString text = static_cast<QKeyEvent*>(event)->text();
            // One refused character drops the whole key press; an empty text has nothing to refuse
            // and passes.
            for (QChar c : text)
                if (!KeyAccepted(filter_, c))
                    return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    KeyFilter filter_;
};
} // namespace

bool KeyAccepted(KeyFilter filter, QChar c)
{
    if (c == QChar('\b') || c.isDigit() || c == QChar('.') || c == QLocale().decimalPoint().at(0))
        return true;
    // Only the character is judged, not its place, so 1-2 can be typed when signed.
    if (c == QChar('-'))
        return filter == KeyFilter::SignedDecimal;
    return c.category() == QChar::Other_Control; // Enter, Escape

}

// The edit is the filter's parent, so Qt deletes the filter with it.
void InstallKeyFilter(QWidget* edit, KeyFilter filter) { edit->installEventFilter(new Filter(filter, edit)); }

} // namespace norv::app
