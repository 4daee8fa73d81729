#pragma once
// The letters page. Owned by its page; a stand-in that shows nothing.
#include "app/core/theme.h"

#include <QToolButton>
#include <QWidget>

namespace norv::app {

class TfmCourrier : public QWidget {
public:
    explicit TfmCourrier(QWidget* parent = nullptr) : QWidget(parent)
    {
        setObjectName("fmCourrier");
        B_Lettre_Italic = new QToolButton(this);
        B_Lettre_Italic->setObjectName("B_Lettre_Italic");
        B_Lettre_Italic->setText("I");
        B_Lettre_Italic->hide();
        ApplyFormStyle(this);
    }
    // Whether the letters page may be left (a modified letter is offered for saving first).
    bool CanLeave() { return true; }
    // Shows the footprint-picture trees of the current measurement kind.
    void UpdateImageTrees() {}
    // Puts the focus in the letter's text.
    void FocusText() {}

    QToolButton* B_Lettre_Italic = nullptr;
};


} // namespace norv::app
