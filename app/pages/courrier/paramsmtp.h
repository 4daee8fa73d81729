#pragma once
// The mail server settings. Created once at start-up; a stand-in that shows nothing.
#include "app/core/theme.h"

#include <QWidget>

namespace norv::app {

class TfmParamSMTP : public QWidget {
public:
    explicit TfmParamSMTP(QWidget* parent = nullptr) : QWidget(parent)
    {
        setObjectName("fmParamSMTP");
        ApplyFormStyle(this);
    }
};

inline TfmParamSMTP* fmParamSMTP = nullptr;

} // namespace norv::app
