#include "app/pages/rapport/rapportpage.h"

#include "app/core/context.h"
#include "app/core/graphsource.h"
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
    if (entry.switches.kind == 'C' && Attached() && Ctx().Graphs)
        Ctx().Graphs->ClearPosturoChoice();
}

} // namespace norv::app
