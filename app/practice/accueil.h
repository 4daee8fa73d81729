#pragma once
// The home page. Created once at start-up; its own issue builds it.
#include "app/core/theme.h"

#include <QWidget>

namespace norv::app {

class TfmAccueil : public QWidget {
public:
    explicit TfmAccueil(QWidget* parent = nullptr) : QWidget(parent)
    {
        setObjectName("fmAccueil");
        ApplyFormStyle(this);
    }
};

inline TfmAccueil* fmAccueil = nullptr;

} // namespace norv::app
