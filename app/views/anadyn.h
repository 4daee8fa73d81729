#pragma once
// The dynamic result panel. Created once at start-up; its own issue builds it.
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

inline TfmAnaDyn* fmAnaDyn = nullptr;

} // namespace norv::app
