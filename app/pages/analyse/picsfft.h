#pragma once
// The spectrum peaks form. Created once at start-up; a stand-in that shows nothing.
#include "app/core/theme.h"

#include <QWidget>

namespace norv::app {

class TfmPicsFFT : public QWidget {
public:
    explicit TfmPicsFFT(QWidget* parent = nullptr) : QWidget(parent)
    {
        setObjectName("fmPicsFFT");
        ApplyFormStyle(this);
    }
};

inline TfmPicsFFT* fmPicsFFT = nullptr;

} // namespace norv::app
