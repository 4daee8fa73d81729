// The plate's live centre of pressure for a host that polls it between recordings.
#include "acqrun.h"

#include "library/base/settings.h"
#include "library/engine/recording/acqui.h"
#include "library/link/plate.h"

namespace norv::engine {

namespace {

constexpr float kLiveWeightKg = 80.0f;

} // namespace

// Reads one frame through the shared recording and averages cell positions weighted by value; x
// and y come out as fractional zero-based column and row indexes, left and right as percentages.
int ReadPodoCentre(float& x, float& y, float& left, float& right)
{
    x = y = left = right = 0;
    if (!gAcqui || !link::gPlate)
        return -1;
    TAcqui& a = *gAcqui;
    link::TPlate& plate = *link::gPlate;
    a.Poids = kLiveWeightKg;
    // The walkway's live reader gives no frame.
    if (plate.WalkwayBoard())
        return -1;
    // This overwrites gAcqui: its images are cleared and ID_Acq becomes -1, so a loaded recording
    // does not survive a poll.
    ReadPlatForm(a, plate, kRunFrame, 1, 0, 0);
    const int columns = plate.NbCapX, rows = plate.NbCapY;
    if (!a.Valid || columns <= 0 || rows <= 0 || a.Images.size() < qsizetype(columns) * rows)
        return -1;
    const auto* image = reinterpret_cast<const std::uint8_t*>(a.Images.constData());
    double sum = 0, sx = 0, sy = 0, sumLeft = 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const int v = image[r * columns + c];
            if (v <= lib::gNoiseThreshold)
                continue;
            sum += v;
            sx += double(v) * c;
            sy += double(v) * r;
            // An odd width puts the middle column on the right: of 5 columns, 0 and 1 are left.
            if (c < columns / 2)
                sumLeft += v;
        }
    // With no cell above the threshold the call still returns 1, all four outputs staying zero.
    if (sum > 0) {
        x = float(sx / sum);
        y = float(sy / sum);
        left = float(100.0 * sumLeft / sum);
        right = float(100.0 * (sum - sumLeft) / sum);
    }
    return 1;
}

} // namespace norv::engine
