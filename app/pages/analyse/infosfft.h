#pragma once
// The spectrum bands form. Created once at start-up; a stand-in that shows nothing.
#include "app/core/theme.h"

#include <QWidget>

namespace norv::app {

class TfmInfosFFT : public QWidget {
public:
    explicit TfmInfosFFT(QWidget* parent = nullptr) : QWidget(parent)
    {
        setObjectName("fmInfosFFT");
        ApplyFormStyle(this);
    }
};

inline TfmInfosFFT* fmInfosFFT = nullptr;

} // namespace norv::app
