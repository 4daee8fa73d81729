#pragma once
// The analysis page ("Analyse"): one of the four analysis views of the current measurement (static
// footprint, coupling, dynamic panel, walkway), the line boxes and its tool panel.
#include "app/pages/page.h"

class QCheckBox;
class QSlider;
class QToolButton;

namespace norv::app {

class TfmAnaDravo;
class TfmAnaDyn;
class TfmAnaLumbo;
class TfmAnalyse;
class TMesures;

class TAnalysePage : public TPage {
    Q_OBJECT
public:
    explicit TAnalysePage(double scale, QWidget* parent = nullptr);

    void Enter(const PageEntry& entry) override;
    TToolPanel* ToolPanel() const override { return TB_Analyse; }
    // Redraws the measurement shown whenever a setting changes how it is drawn; the changes of one
    // action (a colour reset) give one redraw.
    void FollowSettings(TMesures& mesures);
    // The static view's zoom goes back to its minimum whenever a page is left.
    void ResetZoom();

    // The views, hidden until the measurement shown picks one.
    TfmAnalyse* fmAnalyse = nullptr;
    TfmAnaDravo* fmAnaDravo = nullptr;
    TfmAnaDyn* fmAnaDyn = nullptr;
    TfmAnaLumbo* fmAnaLumbo = nullptr;

    TToolPanel* TB_Analyse = nullptr;
    QToolButton* B_LeftFoot = nullptr;
    QToolButton* B_RightFoot = nullptr;
    QToolButton* B_Twice = nullptr;
    QToolButton* B_Time_Det = nullptr;
    QToolButton* B_Impulse_Det = nullptr;
    QToolButton* B_Risk = nullptr;
    QToolButton* B_Ana_But = nullptr;
    QToolButton* B_AnaLat = nullptr;
    QToolButton* B_AnaZone = nullptr;
    QToolButton* B_PodoComp = nullptr;
    QToolButton* B_Derks = nullptr;
    QToolButton* B_3D_Det = nullptr;
    // Image stepping and play.
    QToolButton* B_Ana_Prem_Img = nullptr;
    QToolButton* B_Ana_Img_Prec = nullptr;
    QToolButton* B_Ana_Anime = nullptr;
    QToolButton* B_Ana_Img_Suiv = nullptr;
    QToolButton* B_Ana_Last_Img = nullptr;
    QSlider* tbSpeed = nullptr;
    QToolButton* B_Ana_Print = nullptr;
    QWidget* P_CB = nullptr;
    QCheckBox* cbGaitLine = nullptr;
    QCheckBox* cbMaxLine = nullptr;
    QCheckBox* cbPhase = nullptr;
    QWidget* P_Export = nullptr;
    QToolButton* btSave2File = nullptr;
    QToolButton* b_export = nullptr;

private:
    bool redrawPending_ = false;
};

} // namespace norv::app
