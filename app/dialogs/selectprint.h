#pragma once
// The choice of what to print. Created once at start-up; a stand-in that shows nothing.
#include "app/core/theme.h"

#include <QWidget>

namespace norv::app {

class TfmSelectPrint : public QWidget {
public:
    explicit TfmSelectPrint(QWidget* parent = nullptr) : QWidget(parent)
    {
        setObjectName("fmSelectPrint");
        ApplyFormStyle(this);
    }
};

inline TfmSelectPrint* fmSelectPrint = nullptr;

} // namespace norv::app
