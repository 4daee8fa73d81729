#pragma once
// A tool button of a window's title bar: its caption is its hint too, and its Tag tells its
// handler which choice it stands for.
#include <QString>

class QLayout;
class QToolButton;
class QWidget;

namespace norv::app {

// Made in `parent` and added at the end of `layout`.
QToolButton* TagButton(QWidget* parent, QLayout* layout, const char* name, const QString& caption, int tag);

} // namespace norv::app
