#pragma once
// The comparison page. Created once at start-up; its own issue builds it.
#include "app/core/theme.h"

#include <QWidget>

namespace norv::app {

class TfmCompare : public QWidget {
public:
    explicit TfmCompare(QWidget* parent = nullptr) : QWidget(parent)
    {
        setObjectName("fmCompare");
        ApplyFormStyle(this);
    }
};

inline TfmCompare* fmCompare = nullptr;

} // namespace norv::app
