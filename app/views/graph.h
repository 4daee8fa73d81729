#pragma once
// The graphs page. Created once at start-up; its own issue builds it.
#include "app/core/theme.h"

#include <QWidget>

namespace norv::app {

class TfmGraph : public QWidget {
public:
    explicit TfmGraph(QWidget* parent = nullptr) : QWidget(parent)
    {
        setObjectName("fmGraph");
        ApplyFormStyle(this);
    }
};

inline TfmGraph* fmGraph = nullptr;

} // namespace norv::app
