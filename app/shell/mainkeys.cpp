/*
 * Maps keys to record buttons and display switches by fixed rules, and watches the application's
 * events to feed them. The mapping functions hold no state and press or draw nothing themselves;
 * they only return a name or a code. The watch reports input as activity first, then passes on the
 * keys that belong to its own window. It consumes no event, so normal handling goes on after it.
 */
#include "app/shell/mainkeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <array>

namespace norv::app {

QString FunctionKeyButton(int page, int key)
{
    struct Row {
        int key;
        const char* buttons[3]; // patient, examination, acquisition
    };
    static constexpr std::array<Row, 6> table{{
        {Qt::Key_F2, {"B_Pat_New", "B_Exa_New", "B_Mes_New"}},
        {Qt::Key_F3, {"B_Pat_Load", "B_Exa_Load", "B_Mes_Load"}},
        {Qt::Key_F4, {"B_Pat_Modif", "B_Exa_Modif", nullptr}},
        {Qt::Key_F5, {"B_Pat_OK", "B_Exa_OK", nullptr}},
        {Qt::Key_F6, {"B_Pat_Cancel", "B_Exa_Cancel", nullptr}},
        {Qt::Key_F7, {"B_Pat_Del", "B_Exa_Del", "B_Mes_Del"}},
    }};
    // The page less 2 indexes the three button columns below, so other pages must be turned away
    // first.
    if (page < 2 || page > 4)
        return {};
    // A null entry counts as no match: F5 on page 4 finds its row but ends in the empty result.
    for (const Row& r : table)
        if (r.key == key && r.buttons[page - 2])
            return r.buttons[page - 2];
    return {};
}

CharKey CharacterKey(int page, QChar c, int viewMode, bool coupled)
{
    const bool acquisition = page == 4;
    const bool viewing = page == 5 || page == 8 || page == 11; // analysis, comparison, video
    switch (c.unicode()) {
    case '*': return page == 4 || page == 8 || page == 11 ? CharKey::Switch24 : CharKey::None;
    case '+': return acquisition || viewing ? CharKey::ShowCG : CharKey::None;
    case '-': return acquisition || viewing ? CharKey::Talon : CharKey::None;
    case '/': return acquisition || viewing ? CharKey::Pos : CharKey::None;
    case '.':
        return page == 5 && (viewMode == 1 || viewMode == 4 || viewMode == 5 || viewMode == 6) ? CharKey::Sample
                                                                                                : CharKey::None;
    case 'p':
    case 'P': return viewing && coupled ? CharKey::StatoPodo : CharKey::None;
    default: return CharKey::None;
    }
}

bool CharacterRedraws(QChar c) { return QStringLiteral("+-/*pP").contains(c); }

// A filter on the application object sees events before their receivers do, whichever window they
// are for; the destructor takes it off again.
TInputWatch::TInputWatch(QWidget* window) : QObject(window), window_(window) { qApp->installEventFilter(this); }

TInputWatch::~TInputWatch() { qApp->removeEventFilter(this); }

bool TInputWatch::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
        break;
    default: return false;
    }
    // Called ahead of the key tests, so input in dialogs counts as activity too.
    if (Activity)
        Activity();
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    // A key climbs from the focus to its parents; it is taken once, where it arrives, and only
    // when it is the window's own, not a dialog's above it.
    QWidget* focus = QApplication::focusWidget();
    auto* widget = qobject_cast<QWidget*>(watched);
    // The key counts only on the focus widget, or on the window itself when nothing has the focus.
    // The copies passed up to parents fail this test, as do receivers that are not widgets, so
    // each press reaches the handlers once.
    if (!widget || widget != (focus ? focus : widget->window()) || widget->window() != window_ ||
        QApplication::activeModalWidget())
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (event->type() == QEvent::KeyPress) {
        if (KeyDown)
            KeyDown(key);
        // Keys that produce no text, such as F2, reach KeyDown alone; otherwise the first
        // character is passed on.
        if (KeyPress && !key->text().isEmpty())
            KeyPress(key->text().at(0));
    } else if (event->type() == QEvent::KeyRelease && KeyUp) {
        KeyUp(key);
    }
    return false;
}

} // namespace norv::app
