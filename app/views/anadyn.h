#pragma once
// The dynamic result panel. Created once at start-up; its own issue builds it.
#include "app/core/theme.h"

#include <QWidget>

namespace norv::app {

class TfmAnaDyn : public QWidget {
public:
    explicit TfmAnaDyn(QWidget* parent = nullptr) : QWidget(parent)
    {
        setObjectName("fmAnaDyn");
        ApplyFormStyle(this);
    }
};

inline TfmAnaDyn* fmAnaDyn = nullptr;

} // namespace norv::app
