#pragma once
// "Pics FFT": the five largest of the ten spectrum peaks per axis that the posturology calculation
// stored for each coupled slot. Created once at start-up and shown modally by the graphs page.
#include "app/tools/fft/fftform.h"

#include <array>

namespace norv::app {

struct TPeak {
    float frequency = 0, amplitude = 0;
};

// The sort order of peaks, larger amplitude first: -1, 1 or 0.
int ComparePeaks(const TPeak& a, const TPeak& b);
// The ten stored peaks of one axis (0 X, 1 Y) of a slot's calculation results, largest first.
std::array<TPeak, 10> SortedPeaks(const std::array<float, 46>& results, int axis);

class TfmPicsFFT : public TFftForm {
    Q_OBJECT
public:
    explicit TfmPicsFFT(QWidget* parent = nullptr);

    void AfficheInfos(int slot, int column) override;

protected:
    void clearGrids(int column) override;
};

inline TfmPicsFFT* fmPicsFFT = nullptr;

} // namespace norv::app
