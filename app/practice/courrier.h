#pragma once
// The letters page. Created once at start-up; its own issue builds it.
#include "app/core/theme.h"

#include <QWidget>

namespace norv::app {

class TfmCourrier : public QWidget {
public:
    explicit TfmCourrier(QWidget* parent = nullptr) : QWidget(parent)
    {
        setObjectName("fmCourrier");
        ApplyFormStyle(this);
    }
    // Whether the letters page may be left (a modified letter is offered for saving first).
    bool CanLeave() { return true; }
};

inline TfmCourrier* fmCourrier = nullptr;

} // namespace norv::app
