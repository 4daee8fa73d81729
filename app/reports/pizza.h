#pragma once
// The report composer. Created once at start-up; its own issue builds it.
#include "app/core/theme.h"

#include <QWidget>

namespace norv::app {

class TfmPizza : public QWidget {
public:
    explicit TfmPizza(QWidget* parent = nullptr) : QWidget(parent)
    {
        setObjectName("fmPizza");
        ApplyFormStyle(this);
    }
};

inline TfmPizza* fmPizza = nullptr;

} // namespace norv::app
