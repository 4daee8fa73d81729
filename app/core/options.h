#pragma once
// The settings dialog, the store of the live settings. Until its own issue builds it, it holds the
// two settings the start-up and the shutdown need: the current user and the backup folder.
#include <QLineEdit>
#include <QWidget>

namespace norv::app {

class TfmOptions : public QWidget {
public:
    // The current user is the library's last user; the backup folder comes from the settings.
    explicit TfmOptions(QWidget* parent = nullptr);

    QLineEdit* edUser = nullptr;
    QLineEdit* SaveDir = nullptr;
};

inline TfmOptions* fmOptions = nullptr;

} // namespace norv::app
