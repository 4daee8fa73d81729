#pragma once
// The sequential analysis. Owned by its page; a stand-in that shows nothing.
#include "app/core/theme.h"

#include <QWidget>

namespace norv::app {

class TfmAnaSeq : public QWidget {
public:
    explicit TfmAnaSeq(QWidget* parent = nullptr) : QWidget(parent)
    {
        setObjectName("fmAnaSeq");
        ApplyFormStyle(this);
    }
    // Enters (1) or leaves (0) the sequence analysis.
    void ActivateAnalysis(int) {}
};


} // namespace norv::app
