#pragma once
// The choice of what to print, kept in the program's settings.
#include <QDialog>

class QCheckBox;

namespace norv::app {

class TfmSelectPrint : public QDialog {
public:
    explicit TfmSelectPrint(QWidget* parent = nullptr);
    QCheckBox* box(int n) const; // cb1 to cb13
};

inline TfmSelectPrint* fmSelectPrint = nullptr;

} // namespace norv::app
