#pragma once
// The settings dialog, the store of the live settings. It holds the settings the start-up, the main window and the shutdown read: the current user, the backup
// folder, the coupling and home-page choices, the radio electronics' panel with its sleep option,
// the modified-calibration option and the remote control's port.
#include <QCheckBox>
#include <QLineEdit>
#include <QWidget>

namespace norv::app {

class TfmOptions : public QWidget {
public:
    // The current user is the library's last user; the others come from the settings files.
    explicit TfmOptions(QWidget* parent = nullptr);

    // Opens the dialog on one of its pages (2: communication). Nothing is shown yet; the page asked
    // for is kept.
    int ShowModal(int page);
    int PageAsked = -1;

    QLineEdit* edUser = nullptr;
    QLineEdit* SaveDir = nullptr;
    QCheckBox* Link = nullptr;
    QCheckBox* Accueil = nullptr;
    QCheckBox* AcqPossible = nullptr;
    QWidget* P_BXEN15 = nullptr; // shown when the plate electronics is of the radio family
    QCheckBox* VeilleWifi = nullptr;
    QLineEdit* Port = nullptr;
};

inline TfmOptions* fmOptions = nullptr;

} // namespace norv::app
