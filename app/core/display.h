#pragma once
// The modeless message shown during a long task, with an optional progress bar. Created by its
// callers each time into `fmDisplay` and released by them.
#include "app/core/theme.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <QWidget>

namespace norv::app {

class TfmDisplay : public QWidget {
public:
    explicit TfmDisplay(QWidget* parent = nullptr) : QWidget(parent, Qt::Dialog)
    {
        setObjectName("fmDisplay");
        setWindowTitle("  ");
        auto* layout = new QVBoxLayout(this);
        labMsg = new QLabel;
        labMsg->setObjectName("labMsg");
        labMsg->setAlignment(Qt::AlignCenter);
        ProgressBar = new QProgressBar;
        ProgressBar->setObjectName("ProgressBar");
        layout->addWidget(labMsg);
        layout->addWidget(ProgressBar);
        ApplyFormStyle(this);
    }
    // Shows the text at once, before the caller's long work starts.
    void Show(const QString& text, bool showBar)
    {
        labMsg->setText(text);
        ProgressBar->setVisible(showBar);
        if (!showBar)
            labMsg->setFixedHeight(42);
        show();
        repaint();
    }

    QLabel* labMsg = nullptr;
    QProgressBar* ProgressBar = nullptr;
};

inline TfmDisplay* fmDisplay = nullptr;

} // namespace norv::app
