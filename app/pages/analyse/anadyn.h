#pragma once
// The dynamic result panel. Owned by its page; a stand-in that shows nothing.
#include "app/core/theme.h"

#include <QLabel>
#include <QWidget>

namespace norv::app {

class TfmAnaDyn : public QWidget {
public:
    explicit TfmAnaDyn(QWidget* parent = nullptr) : QWidget(parent)
    {
        setObjectName("fmAnaDyn");
        L_Danger = new QLabel(this);
        L_Danger->setObjectName("L_Danger");
        L_Danger->hide();
        ApplyFormStyle(this);
    }
    // Unit captions of the values shown.
    void SetUnitLabels() {}

    // The risk label.
    QLabel* L_Danger = nullptr;
};


} // namespace norv::app
