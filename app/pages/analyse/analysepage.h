#pragma once
// The analysis page ("Analyse"): one of the four analysis views of the current measurement (static
// footprint, coupling, dynamic panel, walkway), the line boxes and its tool panel, with the commands
// that change how the loaded measurements are shown: view modes, feet, stepping and play, zoom
// reset, the measuring tool and the line boxes.
#include "app/pages/page.h"

#include <functional>

class QCheckBox;
class QDialog;
class QSlider;
class QToolButton;

namespace norv::app {

class TfmAnaDravo;
class TfmAnaDyn;
class TfmAnaLumbo;
class TfmAnalyse;
class TAnalyseCommands;
class TMesures;
struct AnalysisControls;

// What the page's commands ask of the main window.
struct AnalysePageFrame {
    std::function<void()> resetPanZoom;
    std::function<void()> updateControls;
    std::function<void()> showCurrentMesure;
    std::function<void()> saveImageToDocs;
    std::function<void(bool on)> setAnimation;
    std::function<void()> redrawActivePage;
    // The measuring tool was opened: its picture is to be kept at the next foot change.
    std::function<void()> measureStarted;
    // The analysis page's heel line (display switch 22) and positioner (23) as the boxes left them.
    std::function<void(bool on)> talonChanged, posChanged;
};

// The comparison bar's copies of the line boxes, which mirror the page's.
struct CompareLineBoxes {
    QCheckBox *cbMaxLineS = nullptr, *cbGaitLineS = nullptr;
    QCheckBox *cbMaxLineD = nullptr, *cbGaitLineD = nullptr;
    QCheckBox *cbPhase2 = nullptr, *cbPos2 = nullptr, *cbTalon2 = nullptr;
};

class TAnalysePage : public TPage {
    Q_OBJECT
public:
    // The page's number among the model's views.
    static constexpr int kView = 5;

    explicit TAnalysePage(double scale, QWidget* parent = nullptr);

    void Enter(const PageEntry& entry) override;
    TToolPanel* ToolPanel() const override { return TB_Analyse; }
    // The page's commands, once it has its context.
    TAnalyseCommands* Commands() const { return commands_; }
    // The loaded measurements the page shows; its views follow them.
    void Attach(TMesures* mesures);
    AnalysePageFrame Frame;
    // Redraws the measurement shown whenever a setting changes how it is drawn; the changes of one
    // action (a colour reset) give one redraw.
    void FollowSettings(TMesures& mesures);
    // The static view's zoom goes back to its minimum whenever a page is left.
    void ResetZoom();

    // A measurement of that kind was loaded: the line boxes start as for that kind, and the
    // library's gait, maximum and phase lines follow the page's boxes.
    void MesureLoaded(char kind) override;
    // The view of the current slot's kind (both feet of a dynamic one when asked) shows, with its
    // results, and its drawings become the model's analysis boxes.
    void ShowMesure();
    // The page's share of the measurement-dependent controls; the line boxes show the comparison
    // bar's pair of the kind shown.
    void ApplyControls(const AnalysisControls& controls, char kind);
    // Computes the controls that follow the current measurement, applies the page's own and tells
    // the other pages (`analysisControlsChanged`).
    void UpdateControls();
    void MesureShown(int view) override;

    // View mode by tag: 1 normal, 2 iso, 3 centres of pressure, 4 percentages, 5 contact time x
    // pressure, 6 contact time, 50 risk.
    void ViewModeClick(int tag);
    // One foot of a dynamic measurement in the static view, or both in the dynamic panel.
    void FootClick();
    void TwiceClick();
    // The slot of the foot whose button is down, for a dynamic measurement.
    void SelectFootSlot();
    // Image stepping by tag: 1 first, 2 previous, 3 next, 4 last.
    void NavigeClick(int tag);
    // One animation step.
    void AnimationTick();
    void ZoomClick();
    // The line boxes of the page and of the comparison bar show one display switch each; a click
    // on any of them gives its state to the others of its group.
    void SetCompareBoxes(const CompareLineBoxes& boxes);
    CompareLineBoxes CompareBoxes() const { return compare_; }
    void SyncMaxLine(QCheckBox* sender);
    void SyncGaitLine(QCheckBox* sender);
    void SyncPhase(QCheckBox* sender);
    void SyncPos(QCheckBox* sender);
    void SyncTalon(QCheckBox* sender);
    // The measuring tool over the drawing of the view shown.
    void MesureClick();
    // Whether the measure-dependent rules allow the measuring tool; it is offered only while the
    // view shown (static or walkway) is not zoomed and has a window to measure on, and is hidden
    // whenever it is not offered.
    void SetMeasuringAllowed(bool allowed);
    // The window of the paint box the view shown registered, 0 when it has none.
    int MeasuringWindow() const;
    // Fills the result panel of the view shown.
    void ShowResults();
    // A tool window behind a button: the button acts only once a form is given, and opens it
    // modally with the animation stopped, then repaints the tool panel.
    void SetToolForm(QToolButton* button, std::function<QDialog*()> makeForm);

    // The views, hidden until the measurement shown picks one.
    TfmAnalyse* fmAnalyse = nullptr;
    TfmAnaDravo* fmAnaDravo = nullptr;
    TfmAnaDyn* fmAnaDyn = nullptr;
    TfmAnaLumbo* fmAnaLumbo = nullptr;

    TToolPanel* TB_Analyse = nullptr;
    // View modes.
    QToolButton* sbtNormal = nullptr;
    QToolButton* sbtIso = nullptr;
    QToolButton* sbtTrace = nullptr;
    QToolButton* sbtPercent = nullptr;
    QToolButton* B_Time_Det = nullptr;
    QToolButton* B_Impulse_Det = nullptr;
    QToolButton* B_Risk = nullptr;
    QToolButton* B_LeftFoot = nullptr;
    QToolButton* B_RightFoot = nullptr;
    QToolButton* B_Twice = nullptr;
    QToolButton* B_Ana_Zoom = nullptr;
    // A coupled capture's panel: unloads the slot shown, or every slot with Ctrl held.
    QWidget* P_Ana_Dravo = nullptr;
    QToolButton* B_Ana_Del = nullptr;
    QToolButton* B_Calcul = nullptr; // acts once the calculations window is lent
    // The coupled captures' posturology filter: low-pass (Tag 1) or high-pass (Tag 2), or neither.
    QToolButton* B_Ana_Filtre1 = nullptr;
    QToolButton* B_Ana_Filtre2 = nullptr;
    // A posturology recording's display boxes.
    QWidget* P_VisuPosturo = nullptr;
    QCheckBox* cbLine = nullptr;
    QCheckBox* cbSensor = nullptr;
    QToolButton* sbtMesure = nullptr;
    QToolButton* btMos = nullptr;
    QToolButton* B_3D_Det = nullptr;
    QToolButton* B_Ana_But = nullptr;
    QWidget* P_Ana_Track = nullptr; // a walk's spatio-temporal table
    QToolButton* B_SpacioTemp = nullptr;
    QToolButton* B_Derks = nullptr;
    // Image stepping and play.
    QToolButton* B_Ana_Prem_Img = nullptr;
    QToolButton* B_Ana_Img_Prec = nullptr;
    QToolButton* B_Ana_Anime = nullptr;
    QToolButton* B_Ana_Img_Suiv = nullptr;
    QToolButton* B_Ana_Last_Img = nullptr;
    QSlider* tbSpeed = nullptr;
    QToolButton* B_Ana_Print = nullptr;
    QToolButton* B_Ana_PrintDown = nullptr;
    QWidget* P_CB = nullptr;
    QCheckBox* cbGaitLine = nullptr;
    QCheckBox* cbMaxLine = nullptr;
    QCheckBox* cbPhase = nullptr;
    QCheckBox* cbPos = nullptr;
    QCheckBox* cbTalon = nullptr;
    // The scanner window is not part of the program: the button shows for a static print, disabled.
    QToolButton* B_Ana_Scan = nullptr;
    QWidget* P_Export = nullptr;
    QToolButton* btSave2File = nullptr;
    QToolButton* b_export = nullptr;

protected:
    void ContextAttached() override;
    // The unload button's mouse-up tells whether Ctrl was held, before its click acts.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What the views ask of the context, and the cursor and animation roads between the views.
    void wireViews();
    void redraw();
    // The dynamic panel shows both feet of a dynamic measurement.
    bool showsBothFeet() const;

    void updateMeasuringTool();
    // A box of the page and its copy on the bar: one display switch, and the window's copy of it.
    void syncPair(QCheckBox* sender, QCheckBox* pageBox, QCheckBox* barBox, int number,
                  const std::function<void(bool)>& store);
    TMesures* mesures_ = nullptr;
    TAnalyseCommands* commands_ = nullptr;
    bool redrawPending_ = false;
    bool measuringAllowed_ = false;
    bool walkUnzoomed_ = true; // the walkway view's zoom is at its minimum
    CompareLineBoxes compare_;
};

} // namespace norv::app
