#pragma once
// The blueprint choice. Created once at start-up; a stand-in that shows nothing.
#include "app/core/theme.h"

#include <QWidget>

namespace norv::app {

class TfmSelBluePrint : public QWidget {
public:
    explicit TfmSelBluePrint(QWidget* parent = nullptr) : QWidget(parent)
    {
        setObjectName("fmSelBluePrint");
        ApplyFormStyle(this);
    }
};

inline TfmSelBluePrint* fmSelBluePrint = nullptr;

} // namespace norv::app
