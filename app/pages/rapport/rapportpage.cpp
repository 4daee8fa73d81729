#include "app/pages/rapport/rapportpage.h"

#include "app/core/context.h"
#include "app/core/graphsource.h"
#include "app/core/pageindex.h"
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

void TRapportPage::MesureShown(int view)
{
    if (view == PageRapport)
        fmPizza->LoadThumbnails();
}

} // namespace norv::app
