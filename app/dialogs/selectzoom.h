#pragma once
// The zone of the acquisition drawing that the zoom shows: a drop-down under the zoom button.
#include <QWidget>
#include <functional>

class QRadioButton;

namespace norv::app {

class TfmSelectZoom : public QWidget {
public:
    explicit TfmSelectZoom(QWidget* parent = nullptr);

    std::int16_t ZoomZone = 0;
    QRadioButton* button(int zone) const; // rb0 to rb2
    // The main window's zoom command, run with the zone chosen.
    std::function<void()> Zoom;
};

inline TfmSelectZoom* fmSelectZoom = nullptr;

} // namespace norv::app
