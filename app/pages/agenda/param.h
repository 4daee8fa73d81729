#pragma once
// The agenda settings. Created once at start-up; a stand-in that shows nothing.
#include "app/core/theme.h"

#include <QWidget>

namespace norv::app {

class TfmParam : public QWidget {
public:
    explicit TfmParam(QWidget* parent = nullptr) : QWidget(parent)
    {
        setObjectName("fmParam");
        ApplyFormStyle(this);
    }
    // Rebuilds its list of practitioners from the users.
    void LoadPraticiens() {}
};

inline TfmParam* fmParam = nullptr;

} // namespace norv::app
