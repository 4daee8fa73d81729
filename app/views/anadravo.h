#pragma once
// The coupling view. Created once at start-up; its own issue builds it.
#include "app/core/theme.h"

#include <QWidget>

namespace norv::app {

class TfmAnaDravo : public QWidget {
public:
    explicit TfmAnaDravo(QWidget* parent = nullptr) : QWidget(parent)
    {
        setObjectName("fmAnaDravo");
        ApplyFormStyle(this);
    }
    // Unit captions of the values shown.
    void SetUnitLabels() {}
};

inline TfmAnaDravo* fmAnaDravo = nullptr;

} // namespace norv::app
