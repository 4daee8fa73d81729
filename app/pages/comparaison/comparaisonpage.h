#pragma once
// The comparison page ("Comparaison"): its tool panel, the comparison frame, and the vertical
// tool bar that the frame shows beside the comparison windows while this page is the active one.
#include "app/pages/page.h"

class QButtonGroup;
class QCheckBox;
class QFrame;
class QToolButton;

namespace norv::app {

class TComparaisonCommands;
class TfmCompare;

class TComparaisonPage : public TPage {
    Q_OBJECT
public:
    // `frameArea`: the frame's client area, where the vertical tool bar sits.
    TComparaisonPage(double scale, QWidget* frameArea, QWidget* parent = nullptr);

    void Enter(const PageEntry& entry) override;
    void MesureLoaded(char kind) override;
    void MesureShown(int view) override;
    void ControlsChanged(const AnalysisControls& controls) override;

    // Made once the page has its context.
    TComparaisonCommands* Commands = nullptr;

    TfmCompare* fmCompare = nullptr;
    TToolPanel* TB_Compare = nullptr;
    QWidget* P_Comp_Dyn = nullptr;
    // The view modes of the current slot (Normal, Iso, CoP, %, and the timing views in P_Comp_Dyn).
    QWidget* P_Comp_Modes = nullptr;
    QButtonGroup* ViewModes = nullptr;
    QToolButton* B_Comp_Load = nullptr;
    QToolButton* B_Comp_Print = nullptr;
    QWidget* P_Comp_Anime = nullptr;
    QToolButton* B_Comp_Prem_Img = nullptr;
    QToolButton* B_Comp_Img_Prec = nullptr;
    QToolButton* B_Comp_Anime = nullptr;
    QToolButton* B_Comp_Img_Suiv = nullptr;
    QToolButton* B_Comp_Last_Img = nullptr;
    QWidget* P_PostComp = nullptr;
    QToolButton* B_PostComp = nullptr;
    QWidget* P_PodoComp = nullptr;
    QToolButton* B_PodoComp = nullptr;
    QWidget* P_SpacioComp = nullptr; // the spatio-temporal table of every loaded walk
    QToolButton* B_SpacioComp = nullptr;
    QFrame* TB_CompVert = nullptr;
    QToolButton* B_Vertical = nullptr;
    QToolButton* B_Horizontal = nullptr;
    // The line boxes of the bar, copies of the analysis page's: the lines of a static print (S)
    // and of a dynamic one or a walk (D), the phase, the positioner and the heel line.
    QWidget* P_CB2 = nullptr;
    QCheckBox *cbMaxLineS = nullptr, *cbGaitLineS = nullptr, *cbMaxLineD = nullptr, *cbGaitLineD = nullptr;
    QCheckBox *cbPhase2 = nullptr, *cbPos2 = nullptr, *cbTalon2 = nullptr;

protected:
    void ContextAttached() override;
};

} // namespace norv::app
