#include "app/pages/graphes/graphespage.h"

#include "app/pages/graphes/graph.h"

namespace norv::app {

TGraphesPage::TGraphesPage(QWidget* parent) : TPage("TS_Graph", "Graphes", parent)
{
    fmGraph = new TfmGraph;
    Dock(fmGraph);
    EndLayout();
}

void TGraphesPage::Enter(const PageEntry& entry)
{
    fmGraph->PrintMode = 0;
    fmGraph->ApplySeriesColors();
    if (fmGraph->ChartMode == 2)
        fmGraph->Pop2GraphesClick();
    else if (fmGraph->ChartMode <= 1)
        fmGraph->PopPleinePageClick();
    if (!entry.slotLoaded)
        return;
    const char kind = entry.switches.kind;
    TRadioGroup* choice = kind == 'C'   ? fmGraph->rgGraph
                          : kind == 'D' ? fmGraph->rgGraphDyn
                          : kind == 'P' ? fmGraph->rgGraphPost
                                        : nullptr;
    if (choice && choice->ItemIndex() < 0)
        choice->SetItemIndex(0);
}

} // namespace norv::app
