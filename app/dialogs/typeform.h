#pragma once
// The measurement-kind dialog. Created once at start-up; a stand-in that shows nothing.
#include "app/core/theme.h"

#include <QWidget>

namespace norv::app {

class TfmType : public QWidget {
public:
    explicit TfmType(QWidget* parent = nullptr) : QWidget(parent)
    {
        setObjectName("fmType");
        ApplyFormStyle(this);
    }
};

inline TfmType* fmType = nullptr;

} // namespace norv::app
