#pragma once
// The static footprint view. Owned by its page; a stand-in that shows nothing.
#include "app/core/theme.h"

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
        ApplyFormStyle(this);
    }
    // Unit captions of the values shown.
    void SetUnitLabels() {}

    // Zoom of the drawing in percent.
    QSlider* tbZoom = nullptr;
};


} // namespace norv::app
