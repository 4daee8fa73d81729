#pragma once
// The graphs page ("Graphes"): its tool panel (slot buttons of dynamic and walkway measurements,
// coupling tools, zoom reset and print) and the graphs form.
#include "app/pages/page.h"

class QCheckBox;
class QToolButton;

namespace norv::app {

class TGraphesCommands;
class TfmGraph;
class TMesures;
class TToolPanel;

class TGraphesPage : public TPage {
    Q_OBJECT
public:
    explicit TGraphesPage(double scale = 1.0, QWidget* parent = nullptr);

    void Enter(const PageEntry& entry) override;
    void ControlsChanged(const AnalysisControls& controls) override;
    // Rebuilds the graphs when the loaded measurements or the current slot change while the page
    // is shown.
    void Follow(TMesures& mesures);

    TToolPanel* TB_Graph = nullptr;
    QToolButton* B_Graph_Zoom = nullptr;
    QToolButton* B_AnaZone = nullptr; // opens the zone analyses' menu
    QToolButton* B_Synthese = nullptr;
    QToolButton* B_AnaLat = nullptr;
    QToolButton* B_Graph_Print = nullptr;
    // The posturology filter of coupled captures: low-pass (Tag 1), high-pass (Tag 2).
    QToolButton* B_Graph_Filtre1 = nullptr;
    QToolButton* B_Graph_Filtre2 = nullptr;
    // The outside posturology program, for coupled recordings at 40 Hz.
    QToolButton* B_Graph_Kelv = nullptr;
    TfmGraph* fmGraph = nullptr;
    // Made once the page has its context.
    TGraphesCommands* Commands = nullptr;

protected:
    // Lends the graphs form to the context and makes the commands.
    void ContextAttached() override;
    // A right click on a slot button or panel hides or shows its slot; a left click on a panel
    // selects its slot.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateKelvButton(bool coupled);
    TMesures* mesures_ = nullptr;
};

} // namespace norv::app
