// The graphs page's side of the spectrum band and peak windows, its own band grids over the
// spectrum charts, and the seven-zone analysis it opens.
#include "app/pages/graphes/graph.h"
#include "app/core/displayswitches.h"
#include "app/tools/fft/infosfft.h"
#include "app/tools/fft/picsfft.h"

#include "app/core/library.h"
#include "app/core/mesures.h"
#include "app/tools/zones/analzone.h"
#include "app/tools/zones/dyn2zones.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>

namespace norv::app {

// Lays a band grid over each of the two spectrum charts and opens the modal windows that analyse
// the loaded measurements. The grids are built hidden; ShowFftGrids decides from the page's
// controls whether they appear and places them each time they do. Every window receives its
// callbacks through its Host before it runs, and those that capture the page read its controls
// when called. The two zone windows run with one library display switch held at 0, set again from
// the page's state once they close.
void TfmGraph::buildFftGrids()
{
    sgFFT_X = new TStringGrid("sgFFT_X", 7, 5, grX);
    sgFFT_Y = new TStringGrid("sgFFT_Y", 7, 5, grY);
    for (TStringGrid* g : {sgFFT_X, sgFFT_Y}) {
        TfmInfosFFT::SetBandCaptions(g);
        g->SetColumnWidth(0, 80);
        g->setFixedSize(80 + 6 * 50 + 4, 5 * 17 + 4);
        g->hide();
    }
}

void TfmGraph::placeFftGrids()
{
    if (!sgFFT_X)
        return;
    // Keeps the grid 10 pixels from the right edge of its chart. In a chart narrower than 394
    // pixels the result would be negative, so the grid starts at 0 and its caption column stays in
    // view.
    for (TStringGrid* g : {sgFFT_X, sgFFT_Y}) {
        auto* chart = static_cast<QWidget*>(g->parent());
        g->move(std::max(0, chart->width() - g->width() - 10), 10);
    }
}

void TfmGraph::ShowFftGrids()
{
    if (!sgFFT_X)
        return;
    const bool shown = kind() == 'C' && rgGraph->ItemIndex() == 3 && cbTab && cbTab->isChecked();
    sgFFT_X->setVisible(shown);
    sgFFT_Y->setVisible(shown);
    if (shown) {
        placeFftGrids();
        sgFFT_X->raise();
        sgFFT_Y->raise();
    }
}

void TfmGraph::ShowFftInfos() { showFftForm(fmInfosFFT); }
void TfmGraph::ShowFftPeaks() { showFftForm(fmPicsFFT); }

void TfmGraph::showFftForm(TFftForm* form)
{
    if (!form || !Mesures)
        return;
    form->Attach(Mesures);
    FftHost& h = form->Host;
    h.referential = [this] { return cbBaseGraph->currentIndex(); };
    h.slotColour = [this](int slot) { return SlotColor ? SlotColor(slot, 0) : QColor(); };
    h.type = [this] { return cbType->currentIndex(); };
    h.window = [this] { return cbFenetre->currentIndex(); };
    h.typeChange = [this](int type, int window) {
        // Both boxes must hold the new pair before cbTypeChange runs.
        cbType->setCurrentIndex(type);
        cbFenetre->setCurrentIndex(window);
        cbTypeChange();
    };
    h.filterKind = [this] { return FilterKind; };
    h.referentialText = [this] { return BaseAnaText ? BaseAnaText() : cbBaseGraph->currentText(); };
    h.spectrumCharts = [this] { return SpectrumPictures(); };
    // The form outlives this call, so an empty Filter has to clear the callback left by an earlier
    // opening.
    if (Filter)
        h.filter = [this](int kind) {
            FilterKind = kind;
            Filter(kind);
        };
    else
        h.filter = nullptr;
    form->exec();
}

void TfmGraph::openSevenZones()
{
    if (!Mesures || !Mesures->IsLoaded(Mesures->CurSlot))
        return;
    Library().Config(kSwitchCoPTracePlate, 0);
    {
        TfrmAnalZone zones(*Mesures, window());
        zones.Host.title = MesureTitle;
        zones.Host.penWidth = [this] { return PenWidth; };
        zones.Host.saveName = AskSaveName;
        zones.exec();
    }
    // The window is already destroyed here, at the end of its block. An empty GaitLineShown counts
    // as not shown and gives 0.
    Library().Config(kSwitchCoPTracePlate, GaitLineShown && GaitLineShown() ? 1 : 0);
}

void TfmGraph::OpenDyn2Zones()
{
    if (!Mesures || !Mesures->IsLoaded(Mesures->CurSlot) || Mesures->Slots[Mesures->CurSlot].TypeMes != 'D')
        return;
    Library().Config(kSwitchPhaseBar, 0);
    {
        TfmDyn2Zones zones(*Mesures, window());
        zones.Host.penWidth = [this] { return PenWidth; };
        zones.Host.showIso = ShowIso;
        zones.Host.drawSlot = DrawSlot;
        const QString title = MesureTitle ? MesureTitle(Mesures->CurSlot) : QString();
        zones.ShowModal(QCoreApplication::applicationName() + " - " + title);
    }
    Library().Config(kSwitchPhaseBar, PhaseShown && PhaseShown() ? 1 : 0);
}

} // namespace norv::app
