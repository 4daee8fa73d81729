#pragma once
// The data-protection notice. Created once at start-up; a stand-in that shows nothing.
#include "app/core/theme.h"

#include <QWidget>

namespace norv::app {

class TtfCnil : public QWidget {
public:
    explicit TtfCnil(QWidget* parent = nullptr) : QWidget(parent)
    {
        setObjectName("tfCnil");
        ApplyFormStyle(this);
    }
    // Shows the notice until it is acknowledged.
    int ShowModal() { return 1; }
};

inline TtfCnil* tfCnil = nullptr;

} // namespace norv::app
