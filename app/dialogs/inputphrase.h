#pragma once
// The large text window: a text to read, or the current measurement's note. Created once at start-up; a stand-in that shows nothing.
#include "app/core/theme.h"

#include <QWidget>

namespace norv::app {

class TfmInputPhrase : public QWidget {
public:
    explicit TfmInputPhrase(QWidget* parent = nullptr) : QWidget(parent)
    {
        setObjectName("fmInputPhrase");
        ApplyFormStyle(this);
    }
};

inline TfmInputPhrase* fmInputPhrase = nullptr;

} // namespace norv::app
