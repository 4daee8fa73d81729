#pragma once
// The zoom choice of the views. Created once at start-up; a stand-in that shows nothing.
#include "app/core/theme.h"

#include <QWidget>

namespace norv::app {

class TfmSelectZoom : public QWidget {
public:
    explicit TfmSelectZoom(QWidget* parent = nullptr) : QWidget(parent)
    {
        setObjectName("fmSelectZoom");
        ApplyFormStyle(this);
    }
};

inline TfmSelectZoom* fmSelectZoom = nullptr;

} // namespace norv::app
