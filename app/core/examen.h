#pragma once
// The examination form, docked on the examination page. Created once at start-up; its own issue builds it.
#include "app/core/theme.h"

#include <QWidget>

namespace norv::app {

class TfmExamen : public QWidget {
public:
    explicit TfmExamen(QWidget* parent = nullptr) : QWidget(parent)
    {
        setObjectName("fmExamen");
        ApplyFormStyle(this);
    }
};

inline TfmExamen* fmExamen = nullptr;

} // namespace norv::app
