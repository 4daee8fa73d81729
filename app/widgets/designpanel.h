#pragma once
// A panel at a design position (pixels of a 96-dpi screen, scaled), coloured as the theme colours
// panels of Tag 60.
#include <QFrame>

namespace norv::app {

QFrame* DesignPanel(QWidget* parent, const char* name, double scale, int left, int top, int width, int height);

} // namespace norv::app
