#pragma once
// The walkway analysis view. Owned by its page; a stand-in that shows nothing.
#include "app/core/theme.h"

#include <QWidget>

namespace norv::app {

class TfmAnaLumbo : public QWidget {
public:
    explicit TfmAnaLumbo(QWidget* parent = nullptr) : QWidget(parent)
    {
        setObjectName("fmAnaLumbo");
        ApplyFormStyle(this);
    }
};


} // namespace norv::app
