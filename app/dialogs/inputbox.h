#pragma once
// The one- or two-field text input. Created once at start-up; a stand-in that shows nothing.
#include "app/core/theme.h"

#include <QWidget>

namespace norv::app {

class TfmInputBox : public QWidget {
public:
    explicit TfmInputBox(QWidget* parent = nullptr) : QWidget(parent)
    {
        setObjectName("fmInputBox");
        ApplyFormStyle(this);
    }
};

inline TfmInputBox* fmInputBox = nullptr;

} // namespace norv::app
