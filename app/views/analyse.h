#pragma once
// The static footprint view. Created once at start-up; its own issue builds it.
#include "app/core/theme.h"

#include <QWidget>

namespace norv::app {

class TfmAnalyse : public QWidget {
public:
    explicit TfmAnalyse(QWidget* parent = nullptr) : QWidget(parent)
    {
        setObjectName("fmAnalyse");
        ApplyFormStyle(this);
    }
};

inline TfmAnalyse* fmAnalyse = nullptr;

} // namespace norv::app
