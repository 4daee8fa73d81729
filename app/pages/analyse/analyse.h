#pragma once
// The static footprint view: the current image of the measurement shown. Owned by its page.
#include "app/core/theme.h"
#include "app/widgets/paintbox.h"

#include <QVBoxLayout>

#include <QSlider>
#include <QWidget>

namespace norv::app {

class TfmAnalyse : public QWidget {
public:
    explicit TfmAnalyse(QWidget* parent = nullptr) : QWidget(parent)
    {
        setObjectName("fmAnalyse");
        tbZoom = new QSlider(Qt::Horizontal, this);
        tbZoom->setObjectName("tbZoom");
        tbZoom->setRange(100, 250);
        tbZoom->setValue(100);
        tbZoom->hide();
        pbAnalyse = new TPaintBox(this);
        pbAnalyse->setObjectName("pbAnalyse");
        pbAnalyse->setAutoFillBackground(true);
        pbAnalyse->setBackgroundRole(QPalette::Base);
        auto* fill = new QVBoxLayout(this);
        fill->setContentsMargins(0, 0, 0, 0);
        fill->addWidget(pbAnalyse);
        ApplyFormStyle(this);
    }
    // Unit captions of the values shown.
    void SetUnitLabels() {}

    // Zoom of the drawing in percent.
    QSlider* tbZoom = nullptr;
    TPaintBox* pbAnalyse = nullptr;
};


} // namespace norv::app
