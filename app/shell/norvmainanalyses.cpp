// What the graphs page borrows of the analysis page (the coupling view's filter and referential,
// the phase and gait line boxes) and of the frame (the zone analyses' menu), and the tools of the
// analysis page's own buttons. Pages do not reach one another: the frame lends.
#include "app/shell/norvmain.h"

#include "app/pages/analyse/anadravo.h"
#include "app/pages/analyse/analysepage.h"
#include "app/pages/analyse/analysetools.h"
#include "app/pages/graphes/graph.h"
#include "app/pages/graphes/graphescommands.h"
#include "app/pages/graphes/graphespage.h"
#include "app/tools/compgrids/calculs.h"

#include <QCheckBox>
#include <QComboBox>

namespace norv::app {

void TfmNorvMain::connectAnalyses()
{
    TfmGraph* graph = TS_Graph->fmGraph;
    TfmAnaDravo* dravo = TS_Detail->fmAnaDravo;
    graph->Filter = [dravo](int kind) { dravo->ApplyFilter(kind); };
    graph->BaseAnaText = [dravo] { return dravo->cbBaseAna->currentText(); };
    graph->PhaseShown = [this] { return TS_Detail->cbPhase->isChecked(); };
    graph->GaitLineShown = [this] { return TS_Detail->cbGaitLine->isChecked(); };
    pop7zones = TS_Graph->Commands->AddZoneMenu(popAnaZone, pop10zones);
    new TAnalyseTools(*TS_Detail, ctx_, fmCalculs);
}

} // namespace norv::app
