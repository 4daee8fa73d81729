#pragma once
// The data-protection notice, shown at start-up until the practitioner asks not to see it again.
#include <QDialog>

class QCheckBox;

namespace norv::app {

class TtfCnil : public QDialog {
public:
    explicit TtfCnil(QWidget* parent = nullptr);
    // Shows the notice modally and returns at once.
    int ShowModal();

    QCheckBox* cbAffichage = nullptr;
    void done(int result) override;
};

inline TtfCnil* tfCnil = nullptr;

} // namespace norv::app
