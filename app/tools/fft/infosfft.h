#pragma once
// "Calculs FFT": the energy bands of the X and Y spectra of up to four coupled captures, one column
// per slot. Created once at start-up and shown modally by the graphs page; its fill also serves the
// graphs page's own band grids.
#include "app/tools/fft/fftbands.h"
#include "app/tools/fft/fftform.h"

#include <span>

class QLabel;

namespace norv::app {

class TfmInfosFFT : public TFftForm {
    Q_OBJECT
public:
    explicit TfmInfosFFT(QWidget* parent = nullptr);

    void AfficheInfos(int slot, int column) override;
    // The bands of one spectrum of `slot` into `grid`, with the frequency step `df`.
    void ComputeBands(int slot, std::span<const float> spectrum, TStringGrid* grid, double df);
    void FillBandGrid(TStringGrid* grid, int upperLimit);
    // The fixed captions of a band grid (the graphs page's grids take them too).
    static void SetBandCaptions(TStringGrid* grid);

    // The last spectrum computed, by whichever caller; indexed 1 to 6.
    std::array<float, 7> BandEnergy{}, BandRms{}, BandFpm{};
    QLabel* lTotal = nullptr;

protected:
    void clearGrids(int column) override;
};

inline TfmInfosFFT* fmInfosFFT = nullptr;

} // namespace norv::app
