#pragma once
// The appointment editor. Created once at start-up; a stand-in that shows nothing.
#include "app/core/theme.h"

#include <QWidget>

namespace norv::app {

class TfmRdv : public QWidget {
public:
    explicit TfmRdv(QWidget* parent = nullptr) : QWidget(parent)
    {
        setObjectName("fmRdv");
        ApplyFormStyle(this);
    }
};

inline TfmRdv* fmRdv = nullptr;

} // namespace norv::app
