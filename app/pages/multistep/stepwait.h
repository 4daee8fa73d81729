#pragma once
// Small services of the multi-step and multi-pass windows.
class QWidget;

namespace norv::app {

// Lets the window's events run for `ms` milliseconds.
void PumpEvents(int ms);
// Gives the window the whole of its screen, as maximised, also where no window manager does it.
void FillScreen(QWidget* window);
// Saves the picture on the clipboard to a bitmap file the user names.
void SaveClipboardPicture(QWidget* parent);

} // namespace norv::app
