#pragma once
// What every load, acquisition and image change of a recording runs: the per-image results with
// the recording-wide pressure rescaling; and the recording-wide operations built on them (the
// butterfly step sequence, trimming of dynamic recordings, the two-zone split, the foot's
// rectangle). Image numbers here are 0-based unless said otherwise.
#include <cstdint>
#include <vector>

namespace norv::db {
class Table;
}

namespace norv::engine {

class TAcqui;
struct ResultRecord;

// Rebuilds `Results` (one entry per image, maximum images included) in one pass over the image
// stream, sets MaxLoadImage, MaxLoadSum and DynFactor and rescales the pressures. Returns 0.
int CalcResults(TAcqui& acqui);

// Rebuilds `StepResults` from the step rows of the scratch table `steps` (TmpStep), one entry per
// step image, steps alternating foot 1 and foot 2. The number of step images.
int CalcButterfly(TAcqui& acqui, db::Table& steps);

// The last non-empty image of a dynamic recording's foot, counted from 1 within the foot; -1 for
// other kinds or feet.
int LastValidImage(const TAcqui& acqui, int foot);
// Cuts both feet of a dynamic recording to the longer of their non-empty runs.
void TrimDynamic(TAcqui& acqui);

// Zone 1 (rows above `splitRow`) and zone 2 of the foot's maximum image, one item per image of the
// foot into each list. 1; -1 when the recording is not dynamic or wider than 48 columns.
int CalcResults2Zones(TAcqui& acqui, int foot, int splitRow, std::vector<ResultRecord>& zone1,
                      std::vector<ResultRecord>& zone2);

// The rectangle that holds the foot's loaded cells (0-based top and left).
struct FootRect {
    int Top = 0;
    int Left = 0;
    int Height = 0;
    int Width = 0;
};
FootRect GetFootRect(const TAcqui& acqui, int foot);

} // namespace norv::engine
