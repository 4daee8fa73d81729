#pragma once
// The walkway analysis view. Created once at start-up; its own issue builds it.
#include "app/core/theme.h"

#include <QWidget>

namespace norv::app {

class TfmAnaLumbo : public QWidget {
public:
    explicit TfmAnaLumbo(QWidget* parent = nullptr) : QWidget(parent)
    {
        setObjectName("fmAnaLumbo");
        ApplyFormStyle(this);
    }
};

inline TfmAnaLumbo* fmAnaLumbo = nullptr;

} // namespace norv::app
