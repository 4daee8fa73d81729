#pragma once
// The left button pressed, moved while held and released over a chart, told as values of its
// bottom axis.
#include <QMouseEvent>
#include <functional>

namespace norv::app {

struct TChartDrag {
    std::function<void(double)> Pressed, Moved;
    std::function<void()> Released;

    // Tells what the event is, `value` being the bottom-axis value under it.
    void Follow(const QMouseEvent& e, const std::function<double()>& value) const
    {
        if (e.type() == QEvent::MouseButtonPress && e.button() == Qt::LeftButton && Pressed)
            Pressed(value());
        else if (e.type() == QEvent::MouseMove && (e.buttons() & Qt::LeftButton) && Moved)
            Moved(value());
        else if (e.type() == QEvent::MouseButtonRelease && e.button() == Qt::LeftButton && Released)
            Released();
    }
};

} // namespace norv::app
