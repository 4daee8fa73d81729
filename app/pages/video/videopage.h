/*
 * Ties the video form to the buttons that drive it, as a page whose overridden hooks attach,
 * enter, leave and update it. The constructor fills the widget pointers, and the form keeps
 * several of the same button pointers, so replacing a button means updating both.
 */
#pragma once
// The video page ("Vidéo"): the video form and its tool panel.
#include "app/pages/page.h"

class QToolButton;

namespace norv::app {

class TfmVideo;

class TVideoPage : public TPage {
    Q_OBJECT
public:
    explicit TVideoPage(double scale, QWidget* parent = nullptr);

    void Leave() override;
    void Enter(const PageEntry& entry) override;
    void ControlsChanged(const AnalysisControls& controls) override;
    TToolPanel* ToolPanel() const override { return TB_Video; }

    TfmVideo* fmVideo = nullptr;
    TToolPanel* TB_Video = nullptr;
    QToolButton* B_LoadVideo = nullptr;
    QToolButton* B_LoadImg = nullptr;
    QToolButton* B_Video_Rec = nullptr;
    QToolButton* B_Video_StopRec = nullptr;
    QToolButton* B_Video_Param = nullptr;
    QToolButton* B_Video_Mesure = nullptr;
    QToolButton* B_SyncVideo = nullptr;
    QToolButton* B_Grille = nullptr;
    QToolButton* B_RotLeft = nullptr;
    QToolButton* B_Center = nullptr;
    QToolButton* B_RotRight = nullptr;
    QToolButton* B_VideoLeft = nullptr;
    QToolButton* B_VideoRight = nullptr;
    QToolButton* B_Video_Print = nullptr;
    QToolButton* B_Video_PrintDown = nullptr;

protected:
    void ContextAttached() override;

private:
    // Compared with pressFoot in ControlsChanged; starting at 0 makes a first foot of 1 or 2 count
    // as a change.
    int foot_ = 0; // the foot the media was loaded for
};

} // namespace norv::app
