#pragma once
// A surface that others draw on: its paint handler is set by whoever draws there, and a direct
// repaint runs it at once (animation steps draw without waiting for the event queue).
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>
#include <functional>

namespace norv::app {

class TPaintBox : public QWidget {
public:
    explicit TPaintBox(QWidget* parent = nullptr) : QWidget(parent) {}

    std::function<void(TPaintBox* sender, QPainter& painter)> OnPaint;

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!OnPaint)
            return;
        QPainter painter(this);
        OnPaint(this, painter);
    }
};

} // namespace norv::app
