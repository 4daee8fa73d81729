// The graphs page's side of the spreadsheet export: the dialog it opens, and the graph choices,
// curves and spectrum grids it lends to the sheets.
#include "app/pages/graphes/graph.h"

#include "app/core/mesures.h"
#include "app/exchange/xlexp.h"
#include "app/tools/fft/infosfft.h"
#include "app/tools/fft/picsfft.h"

#include <QCheckBox>
#include <QComboBox>

namespace norv::app {

namespace {

// Copies one curve with its titles for the sheet. Line n is preferred; if it has no points, bar
// series n stands in, so n = 2 falls back to series 5. A number outside 1 to 4 gives the titles
// without points.
TXLChart chartOf(const TChartData& d, int series)
{
    TXLChart c{d.title, d.bottom.title, d.left.title, {}};
    // The explicit return type makes this a reference to the chart's own list, so the points are
    // not copied before the assignment.
    auto points = [&](int n) -> const QList<QPointF>& {
        const TSeriesData& line = d.Line(n);
        return line.points.isEmpty() ? d.series[std::size_t(kBarSeries + n - 1)].points : line.points;
    };
    if (series >= 1 && series <= 4)
        c.points = points(series);
    return c;
}

// Copies the texts row by row. Cell takes the column first, and a missing grid gives an empty
// result.
TXLGrid gridOf(const TStringGrid* g)
{
    TXLGrid rows;
    if (!g)
        return rows;
    for (int r = 0; r < g->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < g->columnCount(); ++c)
            cells << g->Cell(c, r);
        rows << cells;
    }
    return rows;
}

} // namespace

// The work sits in a callback, so it must check for the dialog itself. The sources are completed,
// with LendToSpreadsheet having its turn, and handed over before the dialog is shown.
void TfmGraph::PopExportClipClick()
{
    TfmXLExp::RunWhenAvailable([this] {
        if (!fmXLExp)
            return;
        fmXLExp->Attach(Mesures);
        TXLSources s = SpreadsheetSources();
        if (LendToSpreadsheet)
            LendToSpreadsheet(s);
        fmXLExp->Sources = s;
        fmXLExp->ShowModal();
    });
}

// The callbacks work on this form and must not be called after it is gone. SelectGraph rebuilds
// the charts that Graph then reads, so a graph is selected before its curves are taken, and
// Restore follows at the end.
TXLSources TfmGraph::SpreadsheetSources()
{
    TXLSources s;
    s.GraphChoices = [this](char kind) {
        switch (kind) {
        case 'D':
            return rgGraphDyn->Items();
        case 'P':
            return rgGraphPost->Items();
        case 'T':
            return rgTrack->Items();
        default:
            return rgGraph->Items();
        }
    };
    // Shared ownership lets SelectGraph and Restore use the same value after this method has
    // returned, even if the sources are copied.
    auto raies = std::make_shared<int>(-1); // cbRaies as it was before the export, -1 untouched
    s.SelectGraph = [this, raies](char kind, int index) {
        switch (kind) {
        case 'D':
            rgGraphDyn->SetItemIndex(index);
            rgGraphDynClick();
            break;
        case 'P':
            rgGraphPost->SetItemIndex(index);
            rgGraphPostClick();
            break;
        case 'T':
            rgTrack->SetItemIndex(index);
            rgTrackClick();
            break;
        default:
            // The state is saved only on the first visit to graph 3; a later one would find the
            // box already cleared by the export and save that instead.
            if (index == 3 && cbRaies && *raies < 0) {
                *raies = cbRaies->isChecked() ? 1 : 0;
                cbRaies->setChecked(false);
            }
            rgGraph->SetItemIndex(index);
            rgGraphClick();
        }
    };
    s.Graph = [this](int series) {
        int n = series;
        if (!(Mesures && Mesures->Slots[Mesures->CurSlot].TypeMes == 'C')) {
            n = 1; // the first curve that has points
            for (int i = 1; i <= 4; ++i)
                if (!X.Line(i).points.isEmpty() || !X.Bar(i).points.isEmpty()) {
                    n = i;
                    break;
                }
        }
        return TXLGraph{chartOf(X, n), chartOf(Y, n), true};
    };
    // Ticks the box again if the export had cleared it, and redraws if graph 3 is still selected.
    // Going back to -1 makes a second call harmless and readies the next export.
    s.Restore = [this, raies] {
        if (*raies == 1 && cbRaies) {
            cbRaies->setChecked(true);
            if (rgGraph->ItemIndex() == 3)
                rgGraphClick();
        }
        *raies = -1;
    };
    s.BaseChoiceText = [this] { return BaseAnaText ? BaseAnaText() : QString(); };
    s.FilterCaption = [this] { return FilterKind == 1 ? QStringLiteral("PB") : FilterKind == 2 ? QStringLiteral("PH") : QString(); };
    s.Fft = [this](int slot) {
        TXLFftGrids g;
        // Either form may be missing, in which case its grids stay empty. A form that already has
        // measurements keeps them.
        for (TFftForm* form : {static_cast<TFftForm*>(fmInfosFFT), static_cast<TFftForm*>(fmPicsFFT)})
            if (form && !form->Mesures)
                form->Attach(Mesures);
        if (fmInfosFFT) {
            // The form works out this slot before its grids are read; both bounds are the same, so
            // it handles just the one.
            fmInfosFFT->AfficheInfos(slot, slot);
            g.x = gridOf(fmInfosFFT->GridX(slot));
            g.y = gridOf(fmInfosFFT->GridY(slot));
        }
        if (fmPicsFFT) {
            fmPicsFFT->AfficheInfos(slot, slot);
            g.peaksX = gridOf(fmPicsFFT->GridX(slot));
            g.peaksY = gridOf(fmPicsFFT->GridY(slot));
        }
        return g;
    };
    return s;
}

} // namespace norv::app
