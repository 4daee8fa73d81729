#pragma once
// The coupled-acquisition settings window of the posturology variant, made by the main window's
// creation and kept for the run.
#include "app/core/theme.h"

#include <QWidget>

namespace norv::app {

class TfmParamCou : public QWidget {
public:
    explicit TfmParamCou(QWidget* parent = nullptr) : QWidget(parent, Qt::Dialog)
    {
        setObjectName("fmParamCou");
        ApplyFormStyle(this);
    }
};

inline TfmParamCou* fmParamCou = nullptr;

} // namespace norv::app
