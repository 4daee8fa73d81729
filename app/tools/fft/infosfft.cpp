/*
 * Fills the band grids of coupled captures from spectra fetched through the library. AfficheInfos
 * gets the X and Y spectra of a slot in one call and passes each to the member ComputeBands, which
 * stores the figures in BandEnergy, BandRms and BandFpm and has FillBandGrid write them out. Those
 * arrays are overwritten at each computation, so after a column is filled they hold the Y figures.
 * The bounds are read from the settings at each use.
 */
#include "app/tools/fft/infosfft.h"

#include "app/core/library.h"
#include "app/core/messages.h"
#include "app/core/mesures.h"
#include "app/core/settings.h"
#include "app/dialogs/toolprint.h"
#include "app/reports/fftreport.h"
#include "app/reports/print.h"

#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>
#include <vector>

namespace norv::app {

namespace {

TBandBounds bounds()
{
    TBandBounds b;
    // Trimmed because BandGridTexts compares the text exactly with "0" and with the empty string.
    for (int k = 1; k <= 4; ++k)
        b[std::size_t(k - 1)] = AppSettings().text(QString("borne%1").arg(k)).trimmed();
    return b;
}

} // namespace

TfmInfosFFT::TfmInfosFFT(QWidget* parent) : TFftForm("fmInfosFFT", "Calculs FFT", "sgFFT_", 7, 5, parent)
{
    for (int n = 1; n <= 4; ++n)
        for (TStringGrid* g : {GridX(n), GridY(n)})
            SetBandCaptions(g);
    lTotal = new QLabel("* : Total = sur la totalité du spectre et non somme des bandes !");
    lTotal->setObjectName("lTotal");
    lTotal->setStyleSheet("color: maroon");
    static_cast<QVBoxLayout*>(layout())->addWidget(lTotal);
    connect(this, &TFftForm::printAsked, this, [this] {
        PrintFromButton(
            B_Print, "ppFFT",
            [this](Report& report) { FillFFT(report, 200, FftFactsOf(*this, F_Print->CurrentHeader())); }, this);
    });
}

void TfmInfosFFT::SetBandCaptions(TStringGrid* grid)
{
    // The captions go into cells that BandGridTexts leaves as empty optionals, so a refill does
    // not erase them.
    grid->SetCell(0, 1, Msg(64928));
    grid->SetCell(0, 2, Msg(64929));
    grid->SetCell(0, 3, "RMS");
    grid->SetCell(0, 4, "FPM");
    grid->SetCell(6, 0, Msg(64930) + " (*)");
    for (int c = 1; c < grid->columnCount(); ++c)
        grid->SetColumnWidth(c, 50);
    grid->SetColumnWidth(0, 88);
    grid->setFixedWidth(88 + 6 * 50 + 4);
}

void TfmInfosFFT::clearGrids(int column)
{
    for (TStringGrid* g : {GridX(column), GridY(column)})
        for (int r = 1; r <= 4; ++r)
            for (int c = 1; c <= 6; ++c)
                g->SetCell(c, r, QString());
}

void TfmInfosFFT::AfficheInfos(int slot, int column)
{
    if (slot < 1 || slot > 4 || !Mesures)
        return;
    const TMesures& m = *Mesures;
    const auto s = std::size_t(slot);
    if (m.Slots[s].Handle == 0) {
        ClearColumn(column);
        return;
    }
    const int n = m.Slots[s].NbImages;
    // Leaving here keeps a zero or negative count from sizing the vectors or dividing in df.
    if (n <= 0)
        return;
    // Only a coupled capture has spectra: any other slot's column stays empty.
    if (m.Slots[s].TypeMes != 'C') {
        ClearColumn(column);
        return;
    }
    std::vector<float> x(static_cast<std::size_t>(n)), y(static_cast<std::size_t>(n));
    const int base = Host.referential ? Host.referential() : 3;
    // n * 4 is the length in bytes of n floats; a negative result blanks the column.
    if (Library().GraphPost(m.Slots[s].PostHandle, 3, base, x.data(), n * 4, y.data(), n * 4) < 0) {
        ClearColumn(column);
        return;
    }
    // The frequency step between lines: 40 Hz over 2048 images gives about 0.0195 Hz.
    const double df = double(m.Slots[s].Frequency) / n;
    ComputeBands(slot, x, GridX(column), df);
    ComputeBands(slot, y, GridY(column), df);
    markColumn(slot, column);
}

void TfmInfosFFT::ComputeBands(int slot, std::span<const float> spectrum, TStringGrid* grid, double df)
{
    if (!Mesures || slot < 1 || slot > 4)
        return;
    const auto s = std::size_t(slot);
    // Qualified because the member of the same name hides the free function.
    const TFftBands b =
        norv::app::ComputeBands(spectrum, bounds(), df, Mesures->Slots[s].Duration, Mesures->Slots[s].Frequency);
    BandEnergy = b.Energy;
    BandRms = b.Rms;
    BandFpm = b.Fpm;
    FillBandGrid(grid, FftUpperLimit(Mesures->Slots[s].Frequency));
}

// Formats the last figures stored, so it must follow ComputeBands for the same spectrum and take
// that capture's upper limit. A null grid writes nothing, which lets ComputeBands be called for
// its figures alone.
void TfmInfosFFT::FillBandGrid(TStringGrid* grid, int upperLimit)
{
    if (!grid)
        return;
    TFftBands b;
    b.Energy = BandEnergy;
    b.Rms = BandRms;
    b.Fpm = BandFpm;
    const TBandGridTexts texts = BandGridTexts(b, bounds(), upperLimit);
    for (int c = 0; c < 7; ++c)
        for (int r = 0; r < 5; ++r)
            if (const auto& t = texts[std::size_t(c)][std::size_t(r)])
                grid->SetCell(c, r, *t);
}

} // namespace norv::app
