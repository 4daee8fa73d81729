#include "app/widgets/dialogplaces.h"

#include "platform/ui/interfacefont.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFontMetrics>
#include <QMessageBox>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace norv::app {

namespace {
TDialogPlaces* gPlaces = nullptr;

// Dialogs of our own forms carry a name; the toolkit's boxes centre themselves each time.
bool kept(QObject* o)
{
    auto* d = qobject_cast<QDialog*>(o);
    return d && d->isWindow() && !d->objectName().isEmpty() && !qobject_cast<QMessageBox*>(d);
}

// The top-left point that keeps the whole frame on the screen that holds most of it.
QPoint onScreen(const QWidget* w, QPoint at)
{
    const QScreen* screen = QGuiApplication::screenAt(at + QPoint(w->width() / 2, w->height() / 2));
    if (!screen)
        screen = w->screen();
    if (!screen)
        return at;
    const QRect area = screen->availableGeometry();
    return {std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - w->width())),
            std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - w->height()))};
}
} // namespace

void TDialogPlaces::Install()
{
    if (gPlaces || !qApp)
        return;
    gPlaces = new TDialogPlaces(qApp);
    qApp->installEventFilter(gPlaces);
}

QPoint TDialogPlaces::Place(const QString& name) { return gPlaces ? gPlaces->places_.value(name) : QPoint(); }

int TitleRoom(const QWidget* window) { return ui::titleRoom(window); }

void TDialogPlaces::shown(QWidget* dialog)
{
    // A title bar narrower than its title cuts it: the dialog opens wide enough to show it whole.
    const int room = std::min(TitleRoom(dialog), dialog->maximumWidth());
    const bool widened = dialog->width() < room;
    if (widened)
        dialog->resize(room, dialog->height());
    const auto known = places_.constFind(dialog->objectName());
    if (known != places_.constEnd()) {
        dialog->move(onScreen(dialog, *known));
        return;
    }
    // The toolkit centres a dialog on its parent (before the widening); one without a parent is
    // centred here on the active window.
    const QWidget* owner = dialog->parentWidget() ? dialog->parentWidget()->window() : QApplication::activeWindow();
    if (!owner || owner == dialog || (dialog->parentWidget() && !widened))
        return;
    const QRect frame = owner->frameGeometry();
    dialog->move(onScreen(dialog, frame.center() - QPoint(dialog->width() / 2, dialog->height() / 2)));
}

bool TDialogPlaces::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // Spontaneous ones come from the window system (a window restored or minimised), not a showing.
    if ((type == QEvent::Show || type == QEvent::Hide) && !event->spontaneous() && kept(watched)) {
        auto* dialog = static_cast<QWidget*>(watched);
        // The frame's top-left, as move() takes it, so that no window manager's border adds up.
        if (type == QEvent::Show)
            shown(dialog);
        else
            places_.insert(dialog->objectName(), dialog->pos());
    }
    return QObject::eventFilter(watched, event);
}

} // namespace norv::app
