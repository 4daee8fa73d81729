// The main window's side of the analyses opened from the graphs, analysis and comparison pages:
// the spectrum windows' filter, the zone analyses' menu, the butterfly and the spatio-temporal table.
#include "app/shell/norvmain.h"

#include "app/core/mesures.h"
#include "app/pages/analyse/anadravo.h"
#include "app/pages/analyse/analysepage.h"
#include "app/pages/comparaison/comparaisonpage.h"
#include "app/pages/graphes/graph.h"
#include "app/pages/graphes/graphespage.h"
#include "app/tools/walk/butterfly.h"
#include "app/tools/walk/spaciotemp.h"
#include "app/widgets/pagecontrol.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

namespace norv::app {

void TfmNorvMain::connectAnalyses()
{
    TfmGraph* graph = TS_Graph->fmGraph;
    TfmAnaDravo* dravo = TS_Detail->fmAnaDravo;
    graph->Filter = [dravo](int kind) { dravo->ApplyFilter(kind); };
    graph->BaseAnaText = [dravo] { return dravo->cbBaseAna->currentText(); };
    graph->PhaseShown = [this] { return TS_Detail->cbPhase->isChecked(); };
    graph->GaitLineShown = [this] { return TS_Detail->cbGaitLine->isChecked(); };
    graph->MesureTitle = [this](int slot) { return MesureTitle(slot); };

    pop7zones = new QAction("Analyse 7 zones", popAnaZone);
    pop7zones->setObjectName("pop7zones");
    pop7zones->setProperty("Tag", 7);
    popAnaZone->insertAction(pop10zones, pop7zones);
    connect(pop7zones, &QAction::triggered, this, [this, graph] {
        SetAnimation(false);
        graph->OpenZoneAnalysis(7);
        RedrawActivePage();
    });
    QToolButton* zones = TS_Graph->B_AnaZone;
    connect(zones, &QToolButton::clicked, this,
            [this, zones] { popAnaZone->popup(zones->mapToGlobal(QPoint(0, zones->height()))); });

    // The butterfly is the main window's: the analysis page alone has no window behind the button.
    TS_Detail->B_Ana_But->setEnabled(true);
    connect(TS_Detail->B_Ana_But, &QToolButton::clicked, this, &TfmNorvMain::B_Ana_ButClick);
    connect(TS_Detail->B_SpacioTemp, &QToolButton::clicked, this, [this] { B_SpacioTempClick(1); });
    connect(TS_Compare->B_SpacioComp, &QToolButton::clicked, this, [this] { B_SpacioTempClick(2); });
}

void TfmNorvMain::B_Ana_ButClick()
{
    if (!Mesures || !Mesures->IsLoaded(Mesures->CurSlot))
        return;
    {
        TfmButterfly butterfly(*Mesures, PC_PAGE->ActivePageIndex() == PageDetail, this);
        butterfly.exec();
    }
    Mesures->Redraw(Mesures->CurView);
}

void TfmNorvMain::B_SpacioTempClick(int tag)
{
    if (!Mesures || Mesures->Slots[Mesures->CurSlot].TypeMes != 'T')
        return;
    const bool animating = timerAnime->isActive();
    timerAnime->stop();
    {
        TfmSpacioTemp table(*Mesures, this);
        table.ShowModal(tag == 2 ? 2 : 1);
    }
    if (animating)
        timerAnime->start();
    RedrawActivePage();
}

} // namespace norv::app
