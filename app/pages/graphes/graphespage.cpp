/*
 * Builds the tool panel and the graph form, then keeps the two in step with the measurements and
 * the current slot. The constructor makes the widgets and hands several of them to the form, which
 * works on them directly. Once a context is attached, the command object is made and connects the
 * remaining buttons. After Follow, changes to the slots rebuild the graphs while the page is
 * shown; Enter does the same on arrival, so changes made meanwhile are picked up then.
 */
#include "app/pages/graphes/graphespage.h"

#include "app/core/analysiscontrols.h"
#include "app/core/context.h"
#include "app/core/mesures.h"
#include "app/pages/graphes/graph.h"
#include "app/pages/graphes/graphescommands.h"
#include "app/widgets/filterpair.h"
#include "app/widgets/toolpanel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QToolButton>

namespace norv::app {

namespace {
// Follow compares this with CurView to tell whether the page is shown, so it must match the page's
// number there.
constexpr int kGraphPage = 7;
} // namespace

// The form's slot arrays are filled at indices 1 to 4, matching the slot numbers. B_AnaZone,
// B_AnaLat and B_Graph_Kelv get no handler here, as TGraphesCommands connects them.
TGraphesPage::TGraphesPage(double scale, QWidget* parent) : TPage("TS_Graph", "Graphes", parent)
{
    TB_Graph = new TToolPanel("TB_Graph", scale);
    fmGraph = new TfmGraph;
    // A button group is exclusive by default, so checking one slot button releases the others.
    auto* slotButtons = new QButtonGroup(this);
    for (int n = 1; n <= 4; ++n) {
        QToolButton* b = TB_Graph->AddButton(QString("B_Graph_%1").arg(n), QString::number(n), QString(), true);
        slotButtons->addButton(b);
        b->hide();
        auto* panel = new QWidget;
        panel->setObjectName(QString("P_Graph_%1").arg(n));
        panel->setFixedSize(12, 12);
        panel->setAutoFillBackground(true);
        panel->hide();
        // Both widgets of a slot go through eventFilter, which is how right clicks, and left
        // clicks on the plain panel, get a meaning.
        b->installEventFilter(this);
        panel->installEventFilter(this);
        TB_Graph->AddWidget(panel);
        fmGraph->B_Graph[std::size_t(n)] = b;
        fmGraph->P_Graph[std::size_t(n)] = panel;
        connect(b, &QToolButton::clicked, this, [this] { fmGraph->Rebuild(false); });
    }
    // The coupling tools share one container, so Enter can show or hide them together.
    auto* dravo = new QWidget;
    dravo->setObjectName("P_Graph_Dravo");
    auto* row = new QHBoxLayout(dravo);
    row->setContentsMargins(0, 0, 0, 0);
    fmGraph->B_FFT = new QToolButton;
    fmGraph->B_FFT->setObjectName("B_FFT");
    fmGraph->B_FFT->setText("FFT");
    fmGraph->B_Pics = new QToolButton;
    fmGraph->B_Pics->setObjectName("B_Pics");
    fmGraph->B_Pics->setText("Pics");
    fmGraph->cbTab = new QCheckBox("Tableaux");
    fmGraph->cbTab->setObjectName("cbTab");
    for (QWidget* w : {static_cast<QWidget*>(fmGraph->B_FFT), static_cast<QWidget*>(fmGraph->B_Pics),
                       static_cast<QWidget*>(fmGraph->cbTab)})
        row->addWidget(w);
    fmGraph->B_FFT->setToolTip("Calculs FFT");
    fmGraph->B_Pics->setToolTip("Pics FFT");
    fmGraph->cbTab->setToolTip("Tableaux d'énergie");
    // The posturology filter, shared with the analysis page's pair.
    const auto filters = FilterPair(dravo, row, "B_Graph_Filtre");
    B_Graph_Filtre1 = filters[0];
    B_Graph_Filtre2 = filters[1];
    connect(fmGraph->B_FFT, &QToolButton::clicked, fmGraph, &TfmGraph::ShowFftInfos);
    connect(fmGraph->B_Pics, &QToolButton::clicked, fmGraph, &TfmGraph::ShowFftPeaks);
    connect(fmGraph->cbTab, &QCheckBox::clicked, fmGraph, &TfmGraph::ShowFftGrids);
    fmGraph->P_Graph_Dravo = dravo;
    TB_Graph->AddWidget(dravo);
    dravo->hide();
    B_AnaZone = TB_Graph->AddButton("B_AnaZone", "Zones", "Analyse par zones");
    B_AnaZone->hide();
    B_Synthese = TB_Graph->AddButton("B_Synthese", "Synthèse", "Synthèse pied gauche / pied droit");
    B_Synthese->hide();
    connect(B_Synthese, &QToolButton::clicked, this, [this] { fmGraph->OpenSynthesisGraph(); });
    B_AnaLat = TB_Graph->AddButton("B_AnaLat", "Médio-lat.", "Analyse médio-latérale");
    B_AnaLat->hide();
    B_Graph_Zoom = TB_Graph->AddButton("B_Graph_Zoom", "Zoom", "Annuler le zoom");
    B_Graph_Print = TB_Graph->AddButton("B_Graph_Print", "Imprimer", "Imprimer");
    fmGraph->B_Graph_Print = B_Graph_Print;
    B_Graph_Kelv = TB_Graph->AddButton("B_Graph_Kelv", "Kelvaro", "Kelvaro");
    B_Graph_Kelv->hide();
    connect(B_Graph_Zoom, &QToolButton::clicked, this, [this] { fmGraph->UndoZoom(); });
    connect(B_Graph_Print, &QToolButton::clicked, this, [this] { fmGraph->PrintView(); });
    Layout()->addWidget(TB_Graph);
    Dock(fmGraph);
    EndLayout();
}

// Acts on mouse presses on the slot buttons and panels; other events go on to the base class.
// Returning true ends the handling of the event.
bool TGraphesPage::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::MouseButtonPress)
        return TPage::eventFilter(watched, event);
    const auto* mouse = static_cast<QMouseEvent*>(event);
    for (int n = 1; n <= 4; ++n) {
        QToolButton* b = fmGraph->B_Graph[std::size_t(n)];
        QWidget* panel = fmGraph->P_Graph[std::size_t(n)];
        if (watched != b && watched != panel)
            continue;
        // A right click is consumed even when no SlotRightClick is set, so it does not reach the
        // widget.
        if (mouse->button() == Qt::RightButton) {
            if (fmGraph->SlotRightClick)
                fmGraph->SlotRightClick(n);
            return true;
        }
        // The panel passes its click to the button, so both take the same path through the clicked
        // signal. A left press on the button itself falls through to its normal handling.
        if (watched == panel && mouse->button() == Qt::LeftButton) {
            b->click();
            return true;
        }
    }
    return TPage::eventFilter(watched, event);
}

void TGraphesPage::ContextAttached()
{
    Ctx().Graphs = fmGraph;
    // The commands connect to buttons of the page, so these must exist already; the constructor
    // has made them.
    Commands = new TGraphesCommands(*this, Ctx());
}

// To be called once, as each call adds its connections again. The measurements are kept as a plain
// pointer and must outlive their use here.
void TGraphesPage::Follow(TMesures& mesures)
{
    mesures_ = &mesures;
    fmGraph->Attach(&mesures);
    const auto rebuild = [this] {
        // While another page is shown nothing is rebuilt; Enter catches up when this one is
        // opened.
        if (mesures_->CurView != kGraphPage)
            return;
        fmGraph->UpdateSlotButtons();
        fmGraph->Rebuild();
        updateKelvButton(mesures_->Slots[mesures_->CurSlot].TypeMes == 'C');
    };
    // Opening a slot clears the hidden marks, whichever page is shown, so a new measurement does
    // not start out hidden by an old choice.
    connect(&mesures, &TMesures::slotOpened, this, [this] { fmGraph->HiddenButtons = {}; });
    connect(&mesures, &TMesures::slotsChanged, this, rebuild);
    connect(&mesures, &TMesures::currentSlotChanged, this, rebuild);
}

// The button shows for coupled recordings, but is enabled only if at least one slot is loaded and
// slots 1 to LoadedCount are all at 40 Hz. With 40, 40 and 100 it stays visible and greyed.
void TGraphesPage::updateKelvButton(bool coupled)
{
    B_Graph_Kelv->setVisible(coupled);
    bool all40 = mesures_ && mesures_->LoadedCount >= 1;
    for (int n = 1; all40 && n <= mesures_->LoadedCount; ++n)
        all40 = mesures_->Slots[std::size_t(n)].Frequency == 40;
    B_Graph_Kelv->setEnabled(all40);
}

void TGraphesPage::Enter(const PageEntry& entry)
{
    fmGraph->PrintMode = 0;
    fmGraph->ApplySeriesColors();
    // Mode 2 goes back to the two-chart view, and modes 0 and 1 to the full page of that chart.
    // Mode 3 is left as it is.
    if (fmGraph->ChartMode == 2)
        fmGraph->Pop2GraphesClick();
    else if (fmGraph->ChartMode <= 1)
        fmGraph->PopPleinePageClick(fmGraph->ChartMode);
    const char kind = entry.switches.kind;
    fmGraph->P_Graph_Dravo->setVisible(entry.slotLoaded && kind == 'C');
    updateKelvButton(entry.slotLoaded && kind == 'C');
    // Without a loaded slot the graphs are still rebuilt, but no graph choice is made, since the
    // kind of measurement is what picks the radio group.
    if (!entry.slotLoaded) {
        fmGraph->Rebuild();
        return;
    }
    // Kinds other than C, D and T fall to the posture group.
    TRadioGroup* choice = kind == 'C'   ? fmGraph->rgGraph
                          : kind == 'D' ? fmGraph->rgGraphDyn
                          : kind == 'T' ? fmGraph->rgTrack
                                        : fmGraph->rgGraphPost;
    // An earlier choice is kept; the first graph is selected only when none is, so that Rebuild
    // has something to show.
    if (choice->ItemIndex() < 0)
        choice->SetItemIndex(0);
    fmGraph->UpdateSlotButtons();
    fmGraph->Rebuild();
}

// The filter buttons are greyed, not hidden, because their visibility follows the container that
// Enter shows or hides.
void TGraphesPage::ControlsChanged(const AnalysisControls& c)
{
    B_AnaZone->setVisible(c.graphDyn && c.anaZone);
    B_Synthese->setVisible(c.graphDyn);
    B_AnaLat->setVisible(c.anaLat);
    for (QToolButton* b : {B_Graph_Filtre1, B_Graph_Filtre2})
        b->setEnabled(c.commands);
}

} // namespace norv::app
