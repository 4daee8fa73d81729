/*
 * Keeps the mouse cursor in a rectangle through an event filter on the application object, which
 * sees the mouse moves of all its windows. At most one filter exists at a time, held in gClip, and
 * setting a new rectangle first removes the old one.
 */
#include "cursorclip.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QPointer>
#include <QRect>
#include <algorithm>

namespace norv::engine {

namespace {

class CursorClip : public QObject {
public:
    CursorClip(const QRect& rect, QObject* parent) : QObject(parent), rect_(rect) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseMove) {
            const QPoint p = QCursor::pos();
            // An empty rectangle has its right edge left of its left edge, and std::clamp needs
            // ordered bounds; the cursor is then held at the left or top edge.
            const QPoint inside(std::clamp(p.x(), rect_.left(), std::max(rect_.left(), rect_.right())),
                                std::clamp(p.y(), rect_.top(), std::max(rect_.top(), rect_.bottom())));
            if (inside != p)
                QCursor::setPos(inside);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QRect rect_;
};

// Owned by the application object, so it never outlives it.
QPointer<CursorClip> gClip;

} // namespace

void ClipCursorTo(int left, int top, int width, int height)
{
    ReleaseCursorClip();
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    gClip = new CursorClip(QRect(left, top, width, height), app);
    app->installEventFilter(gClip);
}

void ReleaseCursorClip()
{
    if (gClip) {
        QCoreApplication::instance()->removeEventFilter(gClip);
        // Deleting the filter clears the QPointer, so a second release does nothing.
        delete gClip.data();
    }
}

} // namespace norv::engine
