// What pages lend one another through the frame, since a page never reaches another: the analysis
// page's drawing and line boxes to the acquisition, graphs and comparison pages, the comparison
// bar's copies of its boxes, the coupling view's filter and referential to the graphs page, the
// coupling and walkway views' tables to the spreadsheet export, and the frame's measurement and
// zone menus to the analysis and graphs pages.
#include "app/shell/norvmain.h"

#include "app/core/analysiscontrols.h"
#include "app/core/define.h"
#include "app/core/mesures.h"
#include "app/core/notifier.h"
#include "app/pages/acquisition/acquisitionpage.h"
#include "app/pages/analyse/anadravo.h"
#include "app/pages/analyse/anadyn.h"
#include "app/pages/analyse/analumbo.h"
#include "app/pages/analyse/analyse.h"
#include "app/pages/analyse/analysecommands.h"
#include "app/pages/analyse/analysepage.h"
#include "app/pages/analyse/analysetools.h"
#include "app/reports/print.h"
#include "app/pages/comparaison/comparaisoncommands.h"
#include "app/pages/comparaison/comparaisonpage.h"
#include "app/pages/comparaison/compare.h"
#include "app/pages/graphes/graph.h"
#include "app/pages/graphes/graphescommands.h"
#include "app/pages/graphes/graphespage.h"
#include "app/pages/analyse/anal12zone.h"
#include "app/pages/analyse/iso.h"
#include "app/pages/sequentielle/anaseq.h"
#include "app/pages/sequentielle/sequentiellepage.h"
#include "app/pages/video/video.h"
#include "app/pages/video/videopage.h"
#include "app/tools/compgrids/calculs.h"
#include "app/tools/walk/spaciotemp.h"
#include "app/widgets/chartpicture.h"
#include "app/widgets/paintbox.h"
#include "app/widgets/picturemenu.h"
#include "app/widgets/stringgrid.h"

#include <QAction>
#include <QLabel>
#include <algorithm>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QTableWidget>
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
    if (F_Print)
        F_Print->LineBoxes = [comp] {
            return std::array<bool, 4>{comp->cbGaitLineS->isChecked(), comp->cbMaxLineS->isChecked(),
                                       comp->cbGaitLineD->isChecked(), comp->cbMaxLineD->isChecked()};
        };

    graph->BaseAnaText = [dravo] { return dravo->cbBaseAna->currentText(); };
    if (F_Print)
        F_Print->ReferenceText = [graph] { return graph->ReferenceText(); };
    graph->PhaseShown = [ana] { return ana->cbPhase->isChecked(); };
    graph->GaitLineShown = [ana] { return ana->cbGaitLine->isChecked(); };
    // For coupled measurements the graph page's slot buttons are the coupling view's: the same
    // slots, shown or hidden alike, and a hidden slot is neither drawn, printed nor exported there.
    const auto coupledCurrent = [this] { return Mesures->Slots[std::size_t(Mesures->CurSlot)].TypeMes == 'C'; };
    const auto mirror = [this, graph, dravo, coupledCurrent] {
        if (!coupledCurrent())
            return;
        for (int n = 1; n <= 4; ++n) {
            QToolButton* b = graph->B_Graph[std::size_t(n)];
            QWidget* panel = graph->P_Graph[std::size_t(n)];
            if (!b || !panel)
                continue;
            const bool coupled = !dravo->B_Ana[std::size_t(n)]->isHidden();
            b->setVisible(coupled);
            panel->setVisible(coupled && dravo->SlotShown(n));
            b->setToolTip(dravo->B_Ana[std::size_t(n)]->toolTip());
            panel->setToolTip(dravo->P_Ana[std::size_t(n)]->toolTip());
            panel->setPalette(dravo->P_Ana[std::size_t(n)]->palette());
        }
        if (QToolButton* b = graph->B_Graph[std::size_t(std::clamp(int(Mesures->CurSlot), 1, 4))])
            b->setChecked(true);
    };
    graph->CoupledSlotButtons = mirror;
    dravo->Host.slotsShownChanged = mirror;
    const auto loadedColour = graph->SlotColor;
    graph->SlotColor = [this, dravo, loadedColour](int slot, int printMode) -> QColor {
        if (slot >= 1 && slot <= 4 && Mesures->Slots[std::size_t(slot)].TypeMes == 'C' && !dravo->SlotShown(slot))
            return {};
        return loadedColour ? loadedColour(slot, printMode) : QColor();
    };
    graph->SlotRightClick = [this, graph, dravo, coupledCurrent](int slot) {
        if (!coupledCurrent()) {
            graph->ToggleSlotShown(slot);
            return;
        }
        dravo->B_MesRightClick(slot);
        if (Mesures->CurView == PageGraph)
            graph->Rebuild();
    };
    // The graph page's slot buttons select as the coupling view's do; a hidden slot's button goes
    // back up.
    for (int n = 1; n <= 4; ++n)
        if (QToolButton* b = graph->B_Graph[std::size_t(n)])
            connect(b, &QToolButton::clicked, dravo, [this, dravo, graph, n, mirror] {
                const char kind = Mesures->Slots[std::size_t(Mesures->CurSlot)].TypeMes;
                // A hidden button is not chosen: the current one goes down again.
                if (graph->ButtonHidden(n)) {
                    graph->UpdateSlotButtons();
                    return;
                }
                if (kind == 'C' || kind == 'D')
                    dravo->B_MesClick(n);
                mirror();
            });
    pop7zones = TS_Graph->Commands->AddZoneMenu(popAnaZone, pop10zones);
    connect(pop12zones, &QAction::triggered, TS_Graph->Commands, &TGraphesCommands::Pop12ZonesClick);
    connect(pop10zones, &QAction::triggered, TS_Graph->Commands, &TGraphesCommands::Pop10ZonesClick);
    graph->ShowIso = [](bool on) {
        if (F_Iso)
            F_Iso->setVisible(on);
    };
    lendSequence();
    // One posturology filter for the analysis page's buttons, the calculation sheet and the
    // graphs page's spectrum.
    auto* tools = new TAnalyseTools(*ana, ctx_, fmCalculs);
    anaTools_ = tools;
    graph->Filter = [tools](int kind) { tools->SetPostFilter(kind); };
    // The graphs page's filter buttons act as the analysis page's and show the same state.
    for (QToolButton* b : {TS_Graph->B_Graph_Filtre1, TS_Graph->B_Graph_Filtre2})
        connect(b, &QToolButton::clicked, tools, [tools, b] { tools->B_FiltreClick(b); });
    tools->FilterChanged = [graph, page = TS_Graph](int kind) {
        graph->FilterKind = kind;
        page->B_Graph_Filtre1->setChecked(kind == 1);
        page->B_Graph_Filtre2->setChecked(kind == 2);
    };

    // The spreadsheet export reads the coupling view's shown slots and the walkway view's tables;
    // the main window's entry opens it as the graphs page's does.
    graph->LendToSpreadsheet = [this, ana, dravo](TXLSources& s) {
        s.SlotShown = [dravo](int slot) { return dravo->GetSlotColor(slot, 0) > 0; };
        s.WalkResults = [ana] {
            TXLGrid rows;
            if (QTableWidget* g = ana->fmAnaLumbo ? ana->fmAnaLumbo->sgResults : nullptr)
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
    // The walkway view's force chart takes the chart popup, pictured on white as in its print.
    TLumboChart* walkChart = ana->fmAnaLumbo->Chart1;
    GraphMenu->Attach(walkChart, [walkChart] { return ChartOnWhite(*walkChart->chart(), walkChart->size()); });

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

    // The video page frames its drawing and picks its foot with the analysis form's commands, and
    // its print popup is the analysis page's, attaching the video report.
    TfmVideo* video = TS_Video->fmVideo;
    QToolButton* videoDown = TS_Video->B_Video_PrintDown;
    commands->VideoReport = [video] { return video->AttachmentReport(); };
    connect(videoDown, &QToolButton::clicked, commands, [commands, videoDown] { commands->B_Ana_PrintDownClick(videoDown); });
    connect(ctx_.Notifier, &TNotifier::analysisControlsChanged, videoDown,
            [videoDown](const AnalysisControls& c) { videoDown->setEnabled(c.commands); });
    video->RotateAsked = [this](int tag) { TS_Detail->fmAnalyse->Frame_Move(tag); };
    video->CenterAsked = [this] { TS_Detail->fmAnalyse->Frame_Center(); };
    connect(TS_Video->B_VideoLeft, &QToolButton::clicked, ana->B_LeftFoot, &QToolButton::click);
    // While a run is filmed the acquisition page shows what the camera sees.
    connect(video->Capture, &TVideoCapture::preview, TS_Mesure->vwPreview, [this](const QImage& picture) {
        if (TS_Mesure->vwPreview->isVisible())
            TS_Mesure->vwPreview->setPixmap(QPixmap::fromImage(picture));
    });
    connect(TS_Video->B_VideoRight, &QToolButton::clicked, ana->B_RightFoot, &QToolButton::click);
}

// The sequence analysis: the analysis page's feet and drawing, the graphs page's line width, and
// the twelve-zone window the graphs page lends it to.
void TfmNorvMain::lendSequence()
{
    TAnalysePage* ana = TS_Detail;
    TSequentiellePage* page = TS_Seq;
    TfmAnaSeq* seq = page->fmAnaSeq;
    TfmGraph* graph = TS_Graph->fmGraph;
    AnaSeqHost& host = seq->Host;
    host.leftShown = [ana] {
        if (TfrmAnal12Zone* zone = frmAnal12Zone; zone && zone->isVisible())
            return zone->B_LeftFoot->isChecked();
        return ana->B_LeftFoot->isChecked() || ana->B_Twice->isChecked();
    };
    host.penWidth = [graph] { return graph->PenWidth; };
    host.drawSlot = [this](QPainter& painter, const QRect& area, int slot) {
        if (!ctx_.Closing)
            TS_Detail->fmAnalyse->DrawMesure(painter, area, slot, false);
    };
    graph->DrawSlot = host.drawSlot;
    PaintBoxMenu->Attach(seq->pbProtoc);
    // The frame's foot handler: every foot button in step, the foot's slot, and the analysis again
    // where it shows.
    host.selectFoot = [this, ana, page, seq](int foot) {
        (foot == 1 ? ana->B_LeftFoot : ana->B_RightFoot)->setChecked(true);
        (foot == 1 ? page->B_SeqLeft : page->B_SeqRight)->setChecked(true);
        TfrmAnal12Zone* zone = frmAnal12Zone;
        if (zone)
            (foot == 1 ? zone->B_LeftFoot : zone->B_RightFoot)->setChecked(true);
        ana->SelectFootSlot();
        if (Mesures->CurView == PageSeq || (zone && zone->isVisible()))
            seq->RefreshAnalysis(0);
    };
    for (int foot : {1, 2})
        connect(foot == 1 ? page->B_SeqLeft : page->B_SeqRight, &QToolButton::clicked, seq,
                [seq, foot] { seq->Host.selectFoot(foot); });
}

// The twelve-zone window, made after the frame: its buttons act on the sequence analysis, which
// the graphs page lends it.
void TfmNorvMain::LendCalculs(TfmCalculs* calculs)
{
    if (calculs && anaTools_)
        anaTools_->ConnectCalculs(*calculs);
}

void TfmNorvMain::LendIsoWindow(TF_Iso* iso)
{
    if (!iso)
        return;
    iso->Attach(Mesures.get());
    iso->OnClosed = [this] { RedrawActivePage(); };
    iso->Home = this;
}

void TfmNorvMain::LendZoneWindow(TfrmAnal12Zone* zone)
{
    if (!zone)
        return;
    TAnalysePage* ana = TS_Detail;
    TSequentiellePage* page = TS_Seq;
    TfmAnaSeq* seq = page->fmAnaSeq;
    TfmGraph* graph = TS_Graph->fmGraph;
    zone->Activate = [seq](bool on) {
        if (on)
            seq->SetGridTitles();
        seq->ActivateAnalysis(on);
    };
    zone->Print = [seq](QToolButton* button) { seq->PrintView(button); };
    zone->ViewMode = [ana, seq](int mode) {
        ana->ViewModeClick(mode);
        seq->pbProtoc->update();
    };
    zone->Foot = [seq](int foot) { seq->Host.selectFoot(foot); };
    zone->Export = [page] { page->ExportSeries(); };
    zone->MesureTitle = [this] { return MesureTitle(Mesures->CurSlot); };
    graph->SeqForm = seq;
    graph->ZoneWindow = zone;
    graph->ShowModal = [ana, seq, zone](QWidget*) {
        const bool left = ana->B_LeftFoot->isChecked() || ana->B_Twice->isChecked();
        (left ? zone->B_LeftFoot : zone->B_RightFoot)->setChecked(true);
        // The rotation is the sequence page's own: hidden while the window borrows the analysis.
        struct Rotation {
            QWidget* box;
            bool shown;
            ~Rotation() { box->setVisible(shown); }
        } rotation{seq->cbRotation, !seq->cbRotation->isHidden()};
        seq->cbRotation->hide();
        zone->exec();
    };
}

} // namespace norv::app
