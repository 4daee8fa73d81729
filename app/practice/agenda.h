#pragma once
// The appointment agenda. Created once at start-up; its own issue builds it.
#include "app/core/theme.h"

#include <QWidget>

namespace norv::app {

class TfmAgenda : public QWidget {
public:
    explicit TfmAgenda(QWidget* parent = nullptr) : QWidget(parent)
    {
        setObjectName("fmAgenda");
        ApplyFormStyle(this);
    }
};

inline TfmAgenda* fmAgenda = nullptr;

} // namespace norv::app
