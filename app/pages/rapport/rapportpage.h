#pragma once
// The report page ("Rapport"): the report composer. A posturology report starts from the graphs
// page's norm band, without a chosen graph (the graphs the context lends).
#include "app/pages/page.h"

namespace norv::app {

class TfmPizza;

class TRapportPage : public TPage {
    Q_OBJECT
public:
    explicit TRapportPage(QWidget* parent = nullptr);

    void Enter(const PageEntry& entry) override;
    void MesureShown(int view) override;
    TfmPizza* fmPizza = nullptr;
};

} // namespace norv::app
