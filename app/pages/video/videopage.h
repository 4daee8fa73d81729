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
    QToolButton* B_VideoLeft = nullptr;
    QToolButton* B_VideoRight = nullptr;
    QToolButton* B_Video_Print = nullptr;
    QToolButton* B_Video_PrintDown = nullptr;
};

} // namespace norv::app
