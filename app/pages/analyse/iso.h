#pragma once
// The iso-level window. Created once at start-up; a stand-in that shows nothing.
#include "app/core/theme.h"

#include <QWidget>

namespace norv::app {

class TF_Iso : public QWidget {
public:
    explicit TF_Iso(QWidget* parent = nullptr) : QWidget(parent)
    {
        setObjectName("F_Iso");
        ApplyFormStyle(this);
    }
};

inline TF_Iso* F_Iso = nullptr;

} // namespace norv::app
