#pragma once
// One notch of the mouse wheel over a list moves its current row by one (a notch towards the user
// goes down), in place of the list's own scrolling.
#include <QAbstractItemView>
#include <QEvent>
#include <QWheelEvent>
#include <functional>

namespace norv::app {

class TWheelStep : public QObject {
public:
    // `step` gets +1 for the next row, -1 for the one before.
    TWheelStep(QAbstractItemView* view, std::function<void(int delta)> step)
        : QObject(view), step_(std::move(step))
    {
        view->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Wheel)
            return QObject::eventFilter(watched, event);
        const auto* wheel = static_cast<QWheelEvent*>(event);
        if (wheel->angleDelta().y() != 0 && step_)
            step_(wheel->angleDelta().y() < 0 ? 1 : -1);
        return true;
    }

private:
    std::function<void(int delta)> step_;
};

} // namespace norv::app
