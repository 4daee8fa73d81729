#pragma once
// The zone analysis window. Created once at start-up; a stand-in that shows nothing.
#include "app/core/theme.h"

#include <QWidget>

namespace norv::app {

class TfrmAnal12Zone : public QWidget {
public:
    explicit TfrmAnal12Zone(QWidget* parent = nullptr) : QWidget(parent)
    {
        setObjectName("frmAnal12Zone");
        ApplyFormStyle(this);
    }
};

inline TfrmAnal12Zone* frmAnal12Zone = nullptr;

} // namespace norv::app
