#pragma once
// The choice of measurements to print. Created once at start-up; a stand-in that shows nothing.
#include "app/core/theme.h"

#include <QWidget>

namespace norv::app {

class TfmChoixMes : public QWidget {
public:
    explicit TfmChoixMes(QWidget* parent = nullptr) : QWidget(parent)
    {
        setObjectName("fmChoixMes");
        ApplyFormStyle(this);
    }
};

inline TfmChoixMes* fmChoixMes = nullptr;

} // namespace norv::app
