#pragma once
// The calculation form. Created once at start-up; a stand-in that shows nothing.
#include "app/core/theme.h"

#include <QWidget>

namespace norv::app {

class TfmCalculs : public QWidget {
public:
    explicit TfmCalculs(QWidget* parent = nullptr) : QWidget(parent)
    {
        setObjectName("fmCalculs");
        ApplyFormStyle(this);
    }
};

inline TfmCalculs* fmCalculs = nullptr;

} // namespace norv::app
