// The graphs of coupled captures that are not time curves: histograms of the centre-of-pressure
// positions, the sector histogram, the spectra and the correlations, all computed by the library.
#include "app/pages/graphes/graph.h"
#include "app/tools/fft/infosfft.h"

#include "app/core/library.h"
#include "app/core/messages.h"
#include "app/core/mesures.h"
#include "app/core/settings.h"
#include "app/core/textfloat.h"
#include "app/core/units.h"

#include <QCheckBox>
#include <QComboBox>
#include <cmath>
#include <cstring>
#include <vector>

namespace norv::app {

namespace {

// One bin for each whole position from -480 to 480: 2 * 480 + 1.
constexpr int kHistogramBins = 961;

// The string arguments are names of settings, not values. On an automatic axis the limits and the
// step are not read; a null `step` means the axis has no fixed increment.
void settingsAxis(TAxisData& axis, const char* automatic, const char* low, const char* high, const char* step)
{
    const Settings& s = AppSettings();
    axis.automatic = s.flag(automatic);
    axis.increment = 0;
    if (!axis.automatic) {
        axis.Fix(TextToFloat(s.text(low)), TextToFloat(s.text(high)));
        if (step)
            axis.increment = TextToFloat(s.text(step));
    }
}

} // namespace

// Fills both charts with one curve for each chosen slot; 255 stands for all four slots. Titles and
// axes are set before the test on Mesures, so a page without measures still shows them.
void TfmGraph::BuildHistogramGraph(int slot)
{
    ResetCharts();
    X.title = Msg(65046) + " - " + Msg(65049);
    Y.title = Msg(65046) + " - " + Msg(65050);
    settingsAxis(X.bottom, "Histo_XAuto", "Histo_XMin", "Histo_XMax", "Histo_Pas");
    settingsAxis(Y.bottom, "Histo_YAuto", "Histo_YMin", "Histo_YMax", "Histo_Pas");
    if (!Mesures)
        return;
    const TMesures& m = *Mesures;
    // This number tells GraphPost which result to compute; the other graphs below pass 2, 3, 4 or
    // 5.
    const int kind = cbMoy->isChecked() ? 6 : 1;
    for (int i = 1; i <= 4; ++i) {
        const QColor colour = colourOf(i);
        if ((slot != 255 && slot != i) || !colour.isValid() || m.Slots[std::size_t(i)].NbImages == 0)
            continue;
        std::vector<std::uint16_t> x(kHistogramBins), y(kHistogramBins);
        // Buffer sizes are in bytes, two for each 16-bit count. A negative return means failure:
        // the slot is skipped before its series is made active.
        if (Library().GraphPost(m.Slots[std::size_t(i)].PostHandle, kind, cbBaseGraph->currentIndex(), x.data(),
                                kHistogramBins * 2, y.data(), kHistogramBins * 2) < 0)
            continue;
        TSeriesData &sx = X.Line(i), &sy = Y.Line(i);
        sx.active = sy.active = true;
        sx.colour = sy.colour = colour;
        // Counts are unsigned: above 32767 they stay positive.
        for (int j = 0; j < kHistogramBins; ++j) {
            // Bin 0 stands for position -480, bin 480 for 0 and bin 960 for 480.
            sx.Add(j - 480, x[std::size_t(j)]);
            sy.Add(j - 480, y[std::size_t(j)]);
        }
    }
}

// Fills the SectorX and SectorY arrays instead of chart series, with 37 values for each slot and
// direction.
void TfmGraph::BuildSectorHistogram()
{
    ResetCharts();
    if (!Mesures)
        return;
    const TMesures& m = *Mesures;
    for (int i = 1; i <= 4; ++i) {
        // Arrays of a slot not fetched are cleared, so no old figure is drawn for it.
        SectorX[std::size_t(i)].fill(0);
        SectorY[std::size_t(i)].fill(0);
        if (!SlotColor || !SlotColor(i, 0).isValid() || m.Slots[std::size_t(i)].NbImages == 0)
            continue;
        // Plain arrays, so that sizeof gives GraphPost the size of the whole buffer in bytes. They
        // are copied only after a successful call, and a failed slot keeps its zeros.
        float x[37] = {}, y[37] = {};
        if (Library().GraphPost(m.Slots[std::size_t(i)].PostHandle, 2, cbBaseGraph->currentIndex(), x, sizeof x, y,
                                sizeof y) < 0)
            continue;
        for (std::size_t j = 0; j < 37; ++j) {
            SectorX[std::size_t(i)][j] = x[j];
            SectorY[std::size_t(i)][j] = y[j];
        }
    }
}

void TfmGraph::BuildFftGraph(int slot, int type, int window)
{
    ResetCharts();
    if (!Mesures || Mesures->LoadedCount == 0)
        return;
    const TMesures& m = *Mesures;
    X.title = Msg(65048) + " - " + Msg(65049);
    Y.title = Msg(65048) + " - " + Msg(65050);
    // The current slot's frequency sets the end of the axis for both charts, whichever slots are
    // drawn.
    const double bottomMax = m.Slots[std::size_t(curSlot())].Frequency == 40 ? 16 : 2;
    settingsAxis(X.left, "FFT_XAuto", "FFT_Xmin", "FFT_XMax", nullptr);
    settingsAxis(Y.left, "FFT_YAuto", "FFT_YMin", "FFT_YMax", nullptr);
    for (TChartData* d : {&X, &Y}) {
        // The start lies just above zero, which a logarithmic axis needs.
        d->bottom.Fix(0.02, bottomMax);
        d->left.title = type == 1 ? Msg(64928) : Format(Msg(65054), {UnitLongLength});
        d->bottom.title = Msg(65055);
        d->bottom.logarithmic = cbLog->isChecked();
    }
    // Must come before the GraphPost calls below, so that the spectra are computed with the chosen
    // type and window.
    Library().SetParamFFT(type, window);
    double last = 0;
    for (int i = 1; i <= 4; ++i) {
        const QColor colour = colourOf(i);
        const int n = m.Slots[std::size_t(i)].NbImages;
        if ((slot != 255 && slot != i) || !colour.isValid() || n == 0)
            continue;
        std::vector<float> x(static_cast<std::size_t>(n)), y(static_cast<std::size_t>(n));
        if (Library().GraphPost(m.Slots[std::size_t(i)].PostHandle, 3, cbBaseGraph->currentIndex(), x.data(), n * 4,
                                y.data(), n * 4) < 0)
            continue;
        // Bars and lines are separate series of the chart, so the check box decides which one of
        // the slot is filled.
        const bool bars = cbRaies->isChecked();
        TSeriesData& sx = bars ? X.Bar(i) : X.Line(i);
        TSeriesData& sy = bars ? Y.Bar(i) : Y.Line(i);
        sx.active = sy.active = true;
        sx.colour = sy.colour = colour;
        // Step between two neighbouring spectrum values: a frequency of 40 over 800 images gives
        // 0.05.
        const double df = double(m.Slots[std::size_t(i)].Frequency) / n;
        // The bands are computed for the current slot alone, and just when their window exists.
        // They get the full arrays, not the half that is drawn.
        if (i == curSlot() && fmInfosFFT) {
            fmInfosFFT->Attach(Mesures);
            fmInfosFFT->ComputeBands(i, x, sgFFT_X, df);
            fmInfosFFT->ComputeBands(i, y, sgFFT_Y, df);
        }
        // Draws the first half of the values: with 800 images and a step of 0.05, from 0 to 19.95.
        // On a logarithmic axis Show leaves out the point at 0.
        for (int h = 0; h < n / 2; ++h) {
            sx.Add(df * h, x[std::size_t(h)]);
            sy.Add(df * h, y[std::size_t(h)]);
        }
        last = df * (n / 2);
    }
    // Follows the last slot drawn: 0.05 * 400 is 20, so the increment is 1. With no slot drawn it
    // is 0, which means no fixed increment.
    const double increment = std::nearbyint(last) / 20;
    for (TChartData* d : {&X, &Y})
        d->bottom.increment = increment;
}

// Draws one curve for each chosen slot and direction against the delay in time. The left axis is
// fixed at -1 to 1 in both charts, so curves can be compared by eye.
void TfmGraph::BuildAutoCorrelationGraph(int slot)
{
    ResetCharts();
    X.title = Msg(65047) + " - " + Msg(65049);
    Y.title = Msg(65047) + " - " + Msg(65050);
    for (TChartData* d : {&X, &Y}) {
        d->left.Fix(-1, 1);
        d->left.title = Msg(65025);
        d->bottom.title = Msg(65051);
    }
    if (!Mesures)
        return;
    const TMesures& m = *Mesures;
    for (int i = 1; i <= 4; ++i) {
        const QColor colour = colourOf(i);
        const int n = m.Slots[std::size_t(i)].NbImages;
        const double frequency = m.Slots[std::size_t(i)].Frequency;
        // A frequency of 0 would be divided by below, and a count of 0 or less gives no buffer to
        // fill.
        if ((slot != 255 && slot != i) || !colour.isValid() || frequency == 0 || n <= 0)
            continue;
        std::vector<float> x(static_cast<std::size_t>(n)), y(static_cast<std::size_t>(n));
        if (Library().GraphPost(m.Slots[std::size_t(i)].PostHandle, 4, cbBaseGraph->currentIndex(), x.data(), n * 4,
                                y.data(), n * 4) < 0)
            continue;
        TSeriesData &sx = X.Line(i), &sy = Y.Line(i);
        sx.active = sy.active = true;
        sx.colour = sy.colour = colour;
        // Index k becomes a delay of k / frequency: 800 images at 40 run from 0 to 9.975.
        for (int k = 0; k < n / 2; ++k) {
            sx.Add(k / frequency, x[std::size_t(k)]);
            sy.Add(k / frequency, y[std::size_t(k)]);
        }
    }
}

// Gives one curve for each slot, so the X chart alone is filled and GraphPost gets no second
// buffer.
void TfmGraph::BuildInterCorrelationGraph(int slot)
{
    ResetCharts();
    X.title = Msg(65024);
    X.left.Fix(-1, 1);
    X.left.title = Msg(65025);
    if (!Mesures)
        return;
    const TMesures& m = *Mesures;
    for (int i = 1; i <= 4; ++i) {
        const QColor colour = colourOf(i);
        const int n = m.Slots[std::size_t(i)].NbImages;
        if ((slot != 255 && slot != i) || !colour.isValid() || m.Slots[std::size_t(i)].Frequency == 0 || n <= 0)
            continue;
        std::vector<float> r(static_cast<std::size_t>(n));
        if (Library().GraphPost(m.Slots[std::size_t(i)].PostHandle, 5, cbBaseGraph->currentIndex(), r.data(), n * 4,
                                nullptr, 0) < 0)
            continue;
        TSeriesData& s = X.Line(i);
        s.active = true;
        s.colour = colour;
        // Zero delay lies in the middle of the array: 800 values run from -400 to 399. The delay
        // is counted in images here, not divided by the frequency as in the auto-correlation.
        for (int k = 0; k < n; ++k)
            s.Add(k - n / 2.0, r[std::size_t(k)]);
    }
}

// Together with cbMoyClick keeps exactly one of the two boxes checked: the clicked box sets the
// other to its opposite before the graph is built again.
void TfmGraph::cbAbsClick()
{
    cbMoy->setChecked(!cbAbs->isChecked());
    rgGraphClick(false);
}

void TfmGraph::cbMoyClick()
{
    cbAbs->setChecked(!cbMoy->isChecked());
    rgGraphClick(false);
}

void TfmGraph::cbTypeChange()
{
    const int type = cbType->currentIndex(), window = cbFenetre->currentIndex();
    BuildFftGraph(255, type, window);
    // BuildFftGraph returns before it sets these parameters when nothing is loaded, so they are
    // set here in any case. CalculPost below then works with the new type and window.
    Library().SetParamFFT(type, window);
    if (Mesures)
        for (int i = 1; i <= 4; ++i)
            Library().CalculPost(Mesures->Slots[std::size_t(i)].PostHandle, cbBaseGraph->currentIndex(),
                                 Mesures->Slots[std::size_t(i)].PostResults.data(),
                                 Mesures->Slots[std::size_t(i)].CalcResults.data());
    // Comes after the recalculation, so that the display is refreshed once the slots' results have
    // been renewed.
    Render();
    UpdatePanels();
}

} // namespace norv::app
