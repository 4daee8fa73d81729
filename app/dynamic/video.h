#pragma once
// The video page. Created once at start-up; its own issue builds it.
#include "app/core/theme.h"

#include <QWidget>

namespace norv::app {

class TfmVideo : public QWidget {
public:
    explicit TfmVideo(QWidget* parent = nullptr) : QWidget(parent)
    {
        setObjectName("fmVideo");
        ApplyFormStyle(this);
    }
};

inline TfmVideo* fmVideo = nullptr;

} // namespace norv::app
