#pragma once
// The graphs page ("Graphes"): the graphs form.
#include "app/pages/page.h"

namespace norv::app {

class TfmGraph;

class TGraphesPage : public TPage {
    Q_OBJECT
public:
    explicit TGraphesPage(QWidget* parent = nullptr);

    void Enter(const PageEntry& entry) override;

    TfmGraph* fmGraph = nullptr;
};

} // namespace norv::app
