#pragma once
// The documents window. Created once at start-up; a stand-in that shows nothing.
#include "app/core/theme.h"

#include <QWidget>

namespace norv::app {

class TfmLoadDocs : public QWidget {
public:
    explicit TfmLoadDocs(QWidget* parent = nullptr) : QWidget(parent)
    {
        setObjectName("fmLoadDocs");
        ApplyFormStyle(this);
    }
};

inline TfmLoadDocs* fmLoadDocs = nullptr;

} // namespace norv::app
