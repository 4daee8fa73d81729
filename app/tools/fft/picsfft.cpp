/*
 * Shows the five strongest of ten stored peaks for each axis of a coupled capture. AfficheInfos
 * reads them from the slot's CalcResults through SortedPeaks, so no spectrum is computed here.
 * TFftForm drives the refills, while this class supplies the captions, the cells and their
 * clearing. Printing refills the columns too, by way of FftFactsOf, and adds the charts drawn by
 * the host.
 */
#include "app/tools/fft/picsfft.h"

#include "app/core/messages.h"
#include "app/core/mesures.h"
#include "app/dialogs/toolprint.h"
#include "app/reports/fftreport.h"
#include "app/reports/print.h"
#include "app/reports/reportformat.h"

#include <QToolButton>
#include <algorithm>

namespace norv::app {

int ComparePeaks(const TPeak& a, const TPeak& b)
{
    if (a.amplitude > b.amplitude)
        return -1;
    return a.amplitude < b.amplitude ? 1 : 0;
}

std::array<TPeak, 10> SortedPeaks(const std::array<float, 46>& results, int axis)
{
    std::array<TPeak, 10> peaks;
    // X and Y values alternate: for i = 1, axis 0 takes indexes 6 and 26 and axis 1 takes 7 and
    // 27. The last pair, i = 10 on axis 1, is 25 and 45, the end of the array.
    for (std::size_t i = 1; i <= 10; ++i)
        peaks[i - 1] = {results[4 + 2 * i + std::size_t(axis)], results[24 + 2 * i + std::size_t(axis)]};
    // A stable sort, so peaks of equal amplitude keep their stored order.
    std::stable_sort(peaks.begin(), peaks.end(), [](const TPeak& a, const TPeak& b) { return ComparePeaks(a, b) < 0; });
    return peaks;
}

TfmPicsFFT::TfmPicsFFT(QWidget* parent) : TFftForm("fmPicsFFT", "Pics FFT", "sgPic_", 3, 6, parent)
{
    for (int n = 1; n <= 4; ++n)
        for (TStringGrid* g : {GridX(n), GridY(n)}) {
            g->SetCell(1, 0, Msg(65001));
            g->SetCell(2, 0, Msg(65002));
            for (int r = 1; r <= 5; ++r)
                g->SetCell(0, r, Msg(65007) + " " + QString::number(r));
            for (int c = 0; c < 3; ++c)
                g->SetColumnWidth(c, 58);
            g->setFixedWidth(3 * 58 + 4);
        }
    connect(this, &TFftForm::printAsked, this, [this] {
        PrintFromButton(
            B_Print, "ppPic",
            [this](Report& report) {
                // The charts first: the graphs page draws each column's spectra in print colours.
                F_Print->PeakBitmaps = Host.spectrumCharts ? Host.spectrumCharts() : std::array<QImage, 8>{};
                FftFacts facts = FftFactsOf(*this, F_Print->CurrentHeader());
                // FftFactsOf does not set the pictures, so they are added before the report is
                // filled.
                facts.pictures = F_Print->PeakBitmaps;
                FillFFT(report, 100, facts);
            },
            this);
    });
}

void TfmPicsFFT::clearGrids(int column)
{
    // Row 0 and column 0 hold the captions written by the constructor and are left alone.
    for (TStringGrid* g : {GridX(column), GridY(column)})
        for (int r = 1; r <= 5; ++r)
            for (int c = 1; c <= 2; ++c)
                g->SetCell(c, r, QString());
}

void TfmPicsFFT::AfficheInfos(int slot, int column)
{
    if (slot < 1 || slot > 4 || !Mesures)
        return;
    const TMesures& m = *Mesures;
    const auto s = std::size_t(slot);
    // A slot that is not a coupled capture has no stored peaks: whatever its results hold is not one.
    if (m.Slots[s].Handle == 0 || m.Slots[s].TypeMes != 'C') {
        ClearColumn(column);
        return;
    }
    for (int axis = 0; axis < 2; ++axis) {
        const std::array<TPeak, 10> peaks = SortedPeaks(m.Slots[s].CalcResults, axis);
        TStringGrid* g = axis == 0 ? GridX(column) : GridY(column);
        // Row r takes peak r - 1, since row 0 holds the headings; the five weaker peaks are not
        // shown.
        for (int r = 1; r <= 5; ++r) {
            g->SetCell(1, r, FormatValue("%.02f", peaks[std::size_t(r - 1)].frequency));
            g->SetCell(2, r, FormatValue("%.02f", peaks[std::size_t(r - 1)].amplitude));
        }
    }
    markColumn(slot, column);
}

} // namespace norv::app
