#pragma once
// Input masks of the body measures and dates typed on the record pages: digits at fixed places,
// blanks shown as spaces.
#include <QEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QString>

namespace norv::app {

inline const QString kShoeMask = "00,0; ";
inline const QString kHeightMask = "000; ";

// A date mask for a short-date format of two-digit day and month and a four-digit year ("dd/MM/yyyy",
// "MM/dd/yyyy", "dd.MM.yyyy"); none for any other, whose dates vary in length.
inline QString DateMask(const QString& format)
{
    static const QRegularExpression fixed("^(dd|MM|yyyy)([/.\\-])(dd|MM|yyyy)\\2(dd|MM|yyyy)$");
    const QRegularExpressionMatch m = fixed.match(format);
    if (!m.hasMatch() || format.count('d') != 2 || format.count('M') != 2)
        return {};
    QString mask = format;
    for (QChar& c : mask)
        if (c == 'd' || c == 'M' || c == 'y')
            c = '0';
    return mask + "; ";
}

// A click past what was typed in a masked field leaves the cursor where no digit fits, and the
// typing is lost: the click puts the cursor at the first blank instead.
class TMaskClickFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease)
            if (auto* edit = qobject_cast<QLineEdit*>(watched); edit && !edit->inputMask().isEmpty() && !edit->hasSelectedText()) {
                const int blank = edit->displayText().indexOf(' ');
                if (blank >= 0 && edit->cursorPosition() > blank)
                    edit->setCursorPosition(blank);
            }
        return QObject::eventFilter(watched, event);
    }
};

inline void StartTypingAtFirstBlank(QLineEdit* edit)
{
    edit->installEventFilter(new TMaskClickFilter(edit));
}

} // namespace norv::app
