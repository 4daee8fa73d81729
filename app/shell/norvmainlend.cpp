// What pages lend one another through the frame, since a page never reaches another: the analysis
// page's drawing and line boxes to the acquisition, graphs and comparison pages, the comparison
// bar's copies of its boxes, the coupling view's filter and referential to the graphs page, and
// the frame's measurement and zone menus to the analysis and graphs pages.
#include "app/shell/norvmain.h"

#include "app/core/define.h"
#include "app/core/mesures.h"
#include "app/pages/acquisition/acquisitionpage.h"
#include "app/pages/analyse/anadravo.h"
#include "app/pages/analyse/anadyn.h"
#include "app/pages/analyse/analumbo.h"
#include "app/pages/analyse/analyse.h"
#include "app/pages/analyse/analysecommands.h"
#include "app/pages/analyse/analysepage.h"
#include "app/pages/analyse/analysetools.h"
#include "app/pages/comparaison/comparaisoncommands.h"
#include "app/pages/comparaison/comparaisonpage.h"
#include "app/pages/comparaison/compare.h"
#include "app/pages/graphes/graph.h"
#include "app/pages/graphes/graphescommands.h"
#include "app/pages/graphes/graphespage.h"
#include "app/tools/compgrids/calculs.h"
#include "app/widgets/paintbox.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QToolButton>

namespace norv::app {

void TfmNorvMain::lendBetweenPages()
{
    TAnalysePage* ana = TS_Detail;
    TAnalyseCommands* commands = ana->Commands();
    TComparaisonPage* comp = TS_Compare;
    TfmGraph* graph = TS_Graph->fmGraph;
    TfmAnaDravo* dravo = ana->fmAnaDravo;

    // The acquisition drawing shows the current slot as the static view draws it.
    TS_Mesure->pbDessin1->OnPaint = [this](TPaintBox* box, QPainter& painter) {
        if (!ctx_.Closing)
            TS_Detail->fmAnalyse->DrawMesure(painter, box->rect(), Mesures->CurSlot, false);
    };

    ana->SetCompareBoxes({comp->cbMaxLineS, comp->cbGaitLineS, comp->cbMaxLineD, comp->cbGaitLineD, comp->cbPhase2,
                          comp->cbPos2, comp->cbTalon2});
    commands->SetCompareAnime(comp->B_Comp_Anime);

    CompareHost& host = comp->fmCompare->Host;
    host.tabHeight = [this] { return compareFondHeight() - 76; };
    host.closing = [this] { return ctx_.Closing; };
    host.drawSlot = [this](QPainter& painter, const QRect& area, int slot) {
        TS_Detail->fmAnalyse->DrawMesure(painter, area, slot, false);
    };
    host.lineSwitches = [this](char kind) {
        if (kind == 'S' && EditionState == kVariantCompact)
            return std::pair{false, false};
        return std::pair{TS_Detail->cbGaitLine->isChecked(), TS_Detail->cbMaxLine->isChecked()};
    };
    host.popMesure = [this] { return PopMesure; };
    CompGridHost& grids = comp->Commands->GridHost;
    grids.gaitLine = [ana] { return ana->cbGaitLine->isChecked(); };
    grids.maxLine = [ana] { return ana->cbMaxLine->isChecked(); };

    graph->Filter = [dravo](int kind) { dravo->ApplyFilter(kind); };
    graph->BaseAnaText = [dravo] { return dravo->cbBaseAna->currentText(); };
    graph->PhaseShown = [ana] { return ana->cbPhase->isChecked(); };
    graph->GaitLineShown = [ana] { return ana->cbGaitLine->isChecked(); };
    // The graph page's slot buttons select as the coupling view's do.
    for (int n = 1; n <= 4; ++n)
        if (QToolButton* b = graph->B_Graph[std::size_t(n)])
            connect(b, &QToolButton::clicked, dravo, [this, dravo, n] {
                const char kind = Mesures->Slots[std::size_t(Mesures->CurSlot)].TypeMes;
                if (kind == 'C' || kind == 'D')
                    dravo->B_MesClick(n);
            });
    pop7zones = TS_Graph->Commands->AddZoneMenu(popAnaZone, pop10zones);
    new TAnalyseTools(*ana, ctx_, fmCalculs);

    // The measurement popup on the drawings of the static view and of both feet, with the page's
    // picture commands.
    TfmAnalyse* view = ana->fmAnalyse;
    TfmAnaDyn* dyn = ana->fmAnaDyn;
    PopMesure->insertActions(popAttached, {commands->PopCopieMes, commands->popSaveMes, commands->popConverD});
    PopMesure->insertAction(PopExportMatrixClip, commands->popExportVideo);
    connect(popAttached, &QAction::triggered, commands, &TAnalyseCommands::popAttachedClick);
    connect(popRealSize, &QAction::triggered, commands, &TAnalyseCommands::popRealSizeClick);
    for (QWidget* drawing : {static_cast<QWidget*>(view->pbDessin2), static_cast<QWidget*>(dyn->pbDessin3),
                             static_cast<QWidget*>(dyn->pbDessin4), static_cast<QWidget*>(ana->fmAnaLumbo->pbTrack)}) {
        drawing->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(drawing, &QWidget::customContextMenuRequested, this, [this, drawing](const QPoint& at) {
            PopMesure->popup(drawing->mapToGlobal(at));
        });
    }
}

} // namespace norv::app
