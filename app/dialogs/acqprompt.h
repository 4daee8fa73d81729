#pragma once
// The acquisition prompt, made by the main window's creation and kept for the run.
#include "app/core/theme.h"

#include <QWidget>

namespace norv::app {

class TfmMsgBox : public QWidget {
public:
    explicit TfmMsgBox(QWidget* parent = nullptr) : QWidget(parent, Qt::Dialog)
    {
        setObjectName("fmMsgBox");
        ApplyFormStyle(this);
    }
};

inline TfmMsgBox* fmMsgBox = nullptr;

} // namespace norv::app
