#pragma once
// The report page ("Rapport"): the report composer. A posturology report starts from the graphs
// page's norm band, without a chosen graph.
#include "app/pages/page.h"

namespace norv::app {

class TfmGraph;
class TfmPizza;

class TRapportPage : public TPage {
    Q_OBJECT
public:
    explicit TRapportPage(QWidget* parent = nullptr);

    void Enter(const PageEntry& entry) override;
    // The graphs form whose posturology choice the page clears.
    TfmGraph* Graphs = nullptr;

    TfmPizza* fmPizza = nullptr;
};

} // namespace norv::app
