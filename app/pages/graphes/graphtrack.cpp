// Walkway graphs: per image of a walk, the force, surface or pressures of each foot, the foot of
// first contact on top.
#include "app/pages/graphes/graph.h"

#include "app/core/library.h"
#include "app/core/messages.h"
#include "app/core/mesures.h"
#include "app/core/units.h"

#include <QRadioButton>

namespace norv::app {

void TfmGraph::SmoothSeries(TSeriesData& series)
{
    QList<QPointF>& p = series.points;
    // Every second point takes the mean of its two neighbours: 10, 99, 20 becomes 10, 15, 20.
    // Points at even positions never change, so smoothing again gives the same result. Fewer than
    // three points are left alone.
    for (qsizetype i = 0; i < p.size() - 2; i += 2)
        p[i + 1].setY((p[i].y() + p[i + 2].y()) / 2);
}

void TfmGraph::BuildTrackGraph()
{
    ResetCharts();
    if (!Mesures)
        return;
    const TMesures& m = *Mesures;
    const int choice = rgTrack->ItemIndex();
    // Maps the choice to a column of the six-value record. Choice 4 does not use it, as it reads
    // columns 0, 2 and 1 directly.
    const int field = choice == 0 ? 5 : choice == 1 ? 0 : choice == 2 ? 2 : 1;
    for (int i = 1; i <= 4; ++i) {
        if (m.Slots[std::size_t(i)].TypeMes != 'T')
            continue;
        const int handle = m.Slots[std::size_t(i)].Handle;
        const QColor colour = colourOf(i);
        if (handle <= 0 || !colour.isValid())
            continue;
        const bool combined = choice == 4;
        if (combined && i != curSlot())
            continue;
        const double frequency = Library().GetFreq(handle);
        std::vector<std::array<float, 6>> first, other;
        // Two records are the minimum because the loop below plots record b - 1 at position b,
        // starting from 1; a single record would give no point.
        if (Library().ResultLU(handle, 0, first) <= 0 || first.size() < 2)
            continue;
        const bool haveOther = Library().ResultLU(handle, 1, other) > 0;
        X.Line(i).active = Y.Line(i).active = true;
        X.Line(i).colour = Y.Line(i).colour = colour;
        auto plot = [&](const std::vector<std::array<float, 6>>& records, TChartData& chart) {
            for (std::size_t b = 1; b < records.size(); ++b) {
                const double t = abscissa(int(b), frequency, true);
                const std::array<float, 6>& r = records[b - 1];
                if (combined) {
                    chart.Line(1).Add(t, r[0]);
                    SmoothSeries(chart.Line(1));
                    chart.Line(2).Add(t, r[2]);
                    chart.Line(3).Add(t, r[1]);
                } else {
                    chart.Line(i).Add(t, r[std::size_t(field)]);
                }
            }
        };
        if (combined) {
            X.Line(i).Clear();
            Y.Line(i).Clear();
            for (int s = 1; s <= 3; ++s)
                for (TChartData* d : {&X, &Y}) {
                    d->Line(s).active = true;
                    d->Line(s).colour = P_Leg[std::size_t(s)]->palette().color(QPalette::Window);
                }
        }
        plot(first, X);
        if (haveOther && other.size() >= 2)
            plot(other, Y);
        if (choice == 1) {
            SmoothSeries(X.Line(i));
            SmoothSeries(Y.Line(i));
        }
    }
}

void TfmGraph::rgTrackClick(bool user)
{
    if (user)
        UndoZoom();
    // A negative index would fall into the combined branch of the titles below, so the first
    // choice is selected before anything is built.
    if (rgTrack->ItemIndex() < 0)
        rgTrack->SetItemIndex(0);
    BuildTrackGraph();
    const int choice = rgTrack->ItemIndex();
    X.bottom.title = Y.bottom.title = rbImg->isChecked() ? Msg(64867) : Msg(65052);
    int firstFoot = 1;
    // Without a readable summary, foot 1 is taken as the first, which puts the left title on the
    // top chart.
    if (!Mesures || Library().GetSummaryLU(Mesures->Slots[std::size_t(curSlot())].Handle, firstFoot) < 0)
        firstFoot = 1;
    const QString left = " - " + Msg(64870), right = " - " + Msg(64871);
    const QString top = firstFoot == 1 ? left : right, bottom = firstFoot == 1 ? right : left;
    if (choice >= 0 && choice <= 3) {
        const int names[4] = {64851, 64852, 64853, 64854};
        const QString units[4] = {"%", UnitArea, UnitPressure, UnitPressure};
        X.title = Msg(names[choice]) + top;
        Y.title = Msg(names[choice]) + bottom;
        X.left.title = Y.left.title = units[choice];
    } else {
        X.title = top;
        Y.title = bottom;
        for (TChartData* d : {&X, &Y}) {
            d->left.title = UnitPressure;
            d->right.visible = true;
            d->right.title = UnitArea;
            d->Line(1).rightAxis = true;
        }
    }
    // Both feet share one scale so that their curves can be compared. The added 1 keeps the axis
    // from collapsing when there is no data: it then runs from 0 to 1.
    const double high = std::max(X.AxisMax(false).value_or(0), Y.AxisMax(false).value_or(0));
    X.left.Fix(0, high + 1);
    Y.left.Fix(0, high + 1);
    // The right-hand axis is used by the combined view alone, and is shared between the two charts
    // in the same way.
    if (choice == 4) {
        const double r = std::max(X.AxisMax(true).value_or(0), Y.AxisMax(true).value_or(0));
        X.right.Fix(0, r + 1);
        Y.right.Fix(0, r + 1);
    }
    Render();
    if (ChartMode == 3)
        Pop2GraphesClick();
    UpdatePanels();
}

} // namespace norv::app
