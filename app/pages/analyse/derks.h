#pragma once
// The morphology points on a footprint. Created once at start-up; a stand-in that shows nothing.
#include "app/core/theme.h"

#include <QWidget>

namespace norv::app {

class TfmDerks : public QWidget {
public:
    explicit TfmDerks(QWidget* parent = nullptr) : QWidget(parent)
    {
        setObjectName("fmDerks");
        ApplyFormStyle(this);
    }
};

inline TfmDerks* fmDerks = nullptr;

} // namespace norv::app
