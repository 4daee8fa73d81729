#include "app/pages/rapport/rapportpage.h"

#include "app/pages/graphes/graph.h"
#include "app/pages/rapport/pizza.h"

namespace norv::app {

TRapportPage::TRapportPage(QWidget* parent) : TPage("TS_Rapport", "Rapport", parent)
{
    fmPizza = new TfmPizza;
    Dock(fmPizza);
    EndLayout();
}

void TRapportPage::Enter(const PageEntry& entry)
{
    if (entry.switches.kind == 'C' && Graphs) {
        Graphs->rgGraph->SetItemIndex(-1);
        Graphs->DrawNormBand();
    }
}

} // namespace norv::app
