#pragma once
// Sizes of the forms are given in pixels of a 96-dpi screen; these turn them into pixels of the
// screen in use, so that the layout holds on a high-resolution screen.
class QWidget;

namespace norv::app {

// Logical dots per inch of the widget's screen over 96 (1 on a classic screen).
double UiScale(const QWidget* widget);

// A design size in pixels at the given scale, rounded halves to even.
int Scaled(int pixels, double scale);

} // namespace norv::app
