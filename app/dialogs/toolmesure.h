#pragma once
// The measuring tools. Created once at start-up; a stand-in that shows nothing.
#include "app/core/theme.h"

#include <QWidget>

namespace norv::app {

class TfmToolMesure : public QWidget {
public:
    explicit TfmToolMesure(QWidget* parent = nullptr) : QWidget(parent)
    {
        setObjectName("fmToolMesure");
        ApplyFormStyle(this);
    }
};

inline TfmToolMesure* fmToolMesure = nullptr;

} // namespace norv::app
