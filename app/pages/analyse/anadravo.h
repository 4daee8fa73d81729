#pragma once
// The coupling view. Owned by its page; a stand-in that shows nothing.
#include "app/core/theme.h"

#include <QWidget>

namespace norv::app {

class TfmAnaDravo : public QWidget {
public:
    explicit TfmAnaDravo(QWidget* parent = nullptr) : QWidget(parent)
    {
        setObjectName("fmAnaDravo");
        ApplyFormStyle(this);
    }
    // Unit captions of the values shown.
    void SetUnitLabels() {}
};


} // namespace norv::app
