#pragma once
// The sequential analysis. Created once at start-up; its own issue builds it.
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

inline TfmAnaSeq* fmAnaSeq = nullptr;

} // namespace norv::app
