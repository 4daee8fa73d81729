#pragma once
// The load dialog that chooses measurements. Created once at start-up; a stand-in that shows nothing.
#include "app/core/theme.h"

#include <QWidget>

namespace norv::app {

class TfmLoad : public QWidget {
public:
    explicit TfmLoad(QWidget* parent = nullptr) : QWidget(parent)
    {
        setObjectName("fmLoad");
        ApplyFormStyle(this);
    }
};

inline TfmLoad* fmLoad = nullptr;

} // namespace norv::app
