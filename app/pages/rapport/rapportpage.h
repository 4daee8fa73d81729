#pragma once
// The report page ("Rapport"): the report composer and its tool bar (templates, reset, print and
// the four report modes). A posturology report starts from the graphs page's norm band, without a
// chosen graph (the graphs the context lends).
#include "app/pages/page.h"

#include <array>

class QAction;
class QMenu;
class QToolButton;

namespace norv::app {

class TfmPizza;
class TToolPanel;

class TRapportPage : public TPage {
    Q_OBJECT
public:
    explicit TRapportPage(double scale = 1.0, QWidget* parent = nullptr);

    void Enter(const PageEntry& entry) override;
    void MesureShown(int view) override;
    void ControlsChanged(const AnalysisControls& controls) override;
    TfmPizza* fmPizza = nullptr;

    TToolPanel* TB_Rapport = nullptr;
    QToolButton *B_Rapport_Load = nullptr, *B_Rapport_Save = nullptr, *B_Rapport_RAZ = nullptr,
                *B_Rapport_Print = nullptr, *B_Rapport_PrintDown = nullptr;
    // Under the print button: attaching the composed page to the examination.
    QMenu* PopPrint = nullptr;
    QAction* popPrintAttach = nullptr;
    std::array<QToolButton*, 4> B_Mode{};

protected:
    void ContextAttached() override;
    void showEvent(QShowEvent* event) override;
};

} // namespace norv::app
