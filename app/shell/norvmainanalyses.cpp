// What the graphs page borrows of the analysis page (the coupling view's filter and referential,
// the phase and gait line boxes) and of the frame (the zone analyses' menu), and the tools of the
// analysis page's own buttons. Pages do not reach one another: the frame lends.
#include "app/shell/norvmain.h"

#include "app/pages/analyse/anadravo.h"
#include "app/pages/analyse/analysepage.h"
#include "app/pages/analyse/analumbo.h"
#include "app/pages/analyse/analysetools.h"
#include "app/pages/graphes/graph.h"
#include "app/pages/graphes/graphescommands.h"
#include "app/pages/graphes/graphespage.h"
#include "app/tools/compgrids/calculs.h"
#include "app/tools/walk/spaciotemp.h"
#include "app/widgets/stringgrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTableWidget>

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

    // The spreadsheet export reads the coupling view's shown slots and the walkway view's tables.
    graph->LendToSpreadsheet = [this, dravo](TXLSources& s) {
        s.SlotShown = [dravo](int slot) { return dravo->GetSlotColor(slot, 0) > 0; };
        s.WalkResults = [this] {
            TXLGrid rows;
            if (QTableWidget* g = TS_Detail->fmAnaLumbo ? TS_Detail->fmAnaLumbo->sgResults : nullptr)
                for (int r = 0; r < g->rowCount(); ++r) {
                    QStringList cells;
                    for (int c = 0; c < g->columnCount(); ++c) {
                        const QTableWidgetItem* item = g->item(r, c);
                        cells << (item ? item->text() : QString());
                    }
                    rows << cells;
                }
            return rows;
        };
        s.SpatioTemporal = [this] {
            TfmSpacioTemp table(*Mesures, this);
            table.ShowModal(-1);
            TXLGrid rows;
            if (TStringGrid* g = table.sg[1])
                for (int r = 0; r < g->rowCount(); ++r)
                    rows << QStringList{g->Cell(0, r), g->Cell(1, r), g->Cell(2, r)};
            return rows;
        };
    };
    connect(PopExportClip, &QAction::triggered, graph, &TfmGraph::PopExportClipClick);
}

} // namespace norv::app
