#pragma once
// The comparison page. Owned by its page; a stand-in that shows nothing.
#include "app/core/theme.h"

#include <QWidget>

namespace norv::app {

class TfmCompare : public QWidget {
public:
    explicit TfmCompare(QWidget* parent = nullptr) : QWidget(parent)
    {
        setObjectName("fmCompare");
        ApplyFormStyle(this);
    }
};


} // namespace norv::app
