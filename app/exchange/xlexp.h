#pragma once
// The spreadsheet export. Created once at start-up; a stand-in that shows nothing.
#include "app/core/theme.h"

#include <QWidget>

namespace norv::app {

class TfmXLExp : public QWidget {
public:
    explicit TfmXLExp(QWidget* parent = nullptr) : QWidget(parent)
    {
        setObjectName("fmXLExp");
        ApplyFormStyle(this);
    }
};

inline TfmXLExp* fmXLExp = nullptr;

} // namespace norv::app
