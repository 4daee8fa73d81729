#pragma once
// The patient chooser of the mobile synchronisation. Created once at start-up; a stand-in that shows nothing.
#include "app/core/theme.h"

#include <QWidget>

namespace norv::app {

class TfmSelectPat : public QWidget {
public:
    explicit TfmSelectPat(QWidget* parent = nullptr) : QWidget(parent)
    {
        setObjectName("fmSelectPat");
        ApplyFormStyle(this);
    }
};

inline TfmSelectPat* fmSelectPat = nullptr;

} // namespace norv::app
