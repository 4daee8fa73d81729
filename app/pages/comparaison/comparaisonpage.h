#pragma once
// The comparison page ("Comparaison"): the comparison frame and its tool panel, and the vertical
// tool bar that the frame shows beside the comparison windows while this page is the active one.
#include "app/pages/page.h"

class QFrame;
class QToolButton;

namespace norv::app {

class TfmCompare;

class TComparaisonPage : public TPage {
    Q_OBJECT
public:
    // `frameArea`: the frame's client area, where the vertical tool bar sits.
    TComparaisonPage(double scale, QWidget* frameArea, QWidget* parent = nullptr);

    void Enter(const PageEntry& entry) override;

    TfmCompare* fmCompare = nullptr;
    TToolPanel* TB_Compare = nullptr;
    QWidget* P_Comp_Dyn = nullptr;
    QFrame* TB_CompVert = nullptr;
    QToolButton* B_Vertical = nullptr;
    QToolButton* B_Horizontal = nullptr;
};

} // namespace norv::app
