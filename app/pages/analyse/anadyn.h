#pragma once
// The dynamic result panel: the current image of the measurement shown. Owned by its page.
#include "app/core/theme.h"
#include "app/widgets/paintbox.h"

#include <QVBoxLayout>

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
        pbDyn = new TPaintBox(this);
        pbDyn->setObjectName("pbDyn");
        pbDyn->setAutoFillBackground(true);
        pbDyn->setBackgroundRole(QPalette::Base);
        auto* fill = new QVBoxLayout(this);
        fill->setContentsMargins(0, 0, 0, 0);
        fill->addWidget(pbDyn);
        ApplyFormStyle(this);
    }
    // Unit captions of the values shown.
    void SetUnitLabels() {}

    // The risk label.
    QLabel* L_Danger = nullptr;
    TPaintBox* pbDyn = nullptr;
};


} // namespace norv::app
