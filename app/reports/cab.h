#pragma once
// The practice identity printed on reports. Created once at start-up; a stand-in that shows nothing.
#include "app/core/theme.h"

#include <QWidget>

namespace norv::app {

class TfmCab : public QWidget {
public:
    explicit TfmCab(QWidget* parent = nullptr) : QWidget(parent)
    {
        setObjectName("fmCab");
        ApplyFormStyle(this);
    }
};

inline TfmCab* fmCab = nullptr;

} // namespace norv::app
