#pragma once
// The posturology curves' filters, low-pass and high-pass: checkable, off until a measurement they
// apply to is shown, each button's Tag naming its filter.
#include <array>

class QBoxLayout;
class QToolButton;
class QWidget;

namespace norv::app {

// Made in `parent`, named `prefix` followed by 1 and 2, and added at the end of `row`.
std::array<QToolButton*, 2> FilterPair(QWidget* parent, QBoxLayout* row, const char* prefix);

} // namespace norv::app
