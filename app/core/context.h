#pragma once
// What every page, tool window, dialog and report works with, handed down by whoever makes them:
// the data module, the measurement slots, the library, the settings, the notifier, and the little
// state the pages share. The main window makes the program's one context; a test makes its own.
#include <QImage>
#include <cstdint>

class QWidget;

namespace norv::app {

class LibraryApi;
class TGraphSource;
class Settings;
class TF_Data;
class TMesures;
class TNotifier;

// How the drawings are shown, shared by the frame's keys and the drawing pages: the heel and
// position switches of the acquisition and analysis drawings, the comparison's common scale, and
// the pan and zoom of the analysis drawing.
struct TDisplayState {
    std::uint8_t AcqTalonSwitch = 1;
    std::uint8_t AcqPosSwitch = 0;
    std::uint8_t AnaTalonSwitch = 1;
    std::uint8_t AnaPosSwitch = 0;
    bool DisplaySwitch24 = true;
    // The centre-of-pressure trace of the views of kinds other than posturology ("+" flips it).
    bool ShowCG = true;
    std::int16_t PanX = 0;
    std::int16_t PanY = 0;
    float ZoomFactor = 1.0f;
};

// What the library's start and the plate detection found.
struct TPlateStatus {
    std::int32_t InitStatus = 0; // the library's start result, refined by the detection
    bool Detecting = false;      // the plate is still being looked for: acquisitions wait
};

struct TContext {
    TF_Data* Data = nullptr;
    TMesures* Mesures = nullptr;
    TNotifier* Notifier = nullptr;
    // The graphs page's form, lent to the report page and the exports; none without that page.
    TGraphSource* Graphs = nullptr;
    // The parent of the dialogs, and the handle the library posts its messages to.
    QWidget* Window = nullptr;
    int WindowHandle = 0;
    TDisplayState Display;
    TPlateStatus Plate;
    // The measurement shown was just recorded, not loaded.
    bool NewRecord = false;
    // The main window is closing: nothing is drawn any more.
    bool Closing = false;
    // The last click on a print or picture button was made with Ctrl down.
    bool CtrlClick = false;
    // The scanner's last picture.
    QImage ScanBitmap;

    LibraryApi& Lib() const;
    Settings& Prefs() const;
};

// A command that needs the plate, while it is being looked for: a message, and true.
bool RefusedWhileDetecting(const TContext& context);

} // namespace norv::app
