#pragma once
// The appointment search. Created once at start-up; a stand-in that shows nothing.
#include "app/core/theme.h"

#include <QWidget>

namespace norv::app {

class TfmRech : public QWidget {
public:
    explicit TfmRech(QWidget* parent = nullptr) : QWidget(parent)
    {
        setObjectName("fmRech");
        ApplyFormStyle(this);
    }
};

inline TfmRech* fmRech = nullptr;

} // namespace norv::app
