/*
 * Turns a recorded walk into steps, per-image results and gait parameters. Calculate drives it
 * all: it finds the step rectangles and their image ranges, has TImgRes measure each image inside
 * them, then scales the results and derives foot order, times, lengths and angles. The stages
 * share the step bounds and ImageResults, and each relies on what the earlier ones stored, so
 * their order matters. Walk keeps only a pointer to the images, which must stay alive for later
 * calls.
 */
#include "library/walkway/luresults.h"

#include "library/base/liblog.h"

#include <QString>

#include <algorithm>
#include <exception>

namespace norv::walkway {

namespace {
constexpr double kRefLoadShare = 0.91;   // the largest image load stands for 110 % of the weight
} // namespace

std::int32_t TLuResults::Calculate(const LuWalk& walk)
{
    // The identifier alone decides: changed images under the same id are not analysed again until
    // ResultId is reset. An id of -1 is recomputed on each call.
    if (ResultId != -1 && ResultId == walk.id)
        return 1;
    if (walk.kind == 0) {
        lib::DebugOut(QStringLiteral("pourkoi ca passe Dans LUResults.calculate pour une static HEIN ????"));
        return -1;
    }
    // The refusals up to here leave the previous results untouched.
    if (!walk.images || walk.plate.nbCapX <= 0 || walk.plate.nbCapY <= 0 || walk.nbImages < 0)
        return -1;
    Walk = walk;
    // Stays -1 until the end, so a run that fails part-way is not taken for finished results.
    ResultId = -1;
    RefLoad = 0;
    ImageResults.clear();
    WeightPerCell = float(walk.weight * 1000 * 100 / (double(walk.plate.dimCapX) * walk.plate.dimCapY));
    FirstFoot = kFootUnknown;
    StepCount = 0;
    MedianRow = -1;
    for (auto* b : {&StepFirstCol, &StepLastCol, &StepFirstRow, &StepLastRow, &StepFirstImage, &StepEndImage})
        b->fill(-1);
    for (auto* p : {&StepTime, &CycleTime, &SingleSupportTime, &DoubleSupportTime, &ContactTime, &ContactSpan,
                    &StepLength, &CycleLength})
        p->fill(0);
    FootAngle.fill(0);

    // The column runs are tried only when the median row yields no step.
    if (DetectByMedianRow() < 1)
        DetectByColumnRuns();
    FindStepRows();
    FindStepImages();

    Speed = 0;
    Cadence = 0;
    const int n = StepCount;
    const double duration = (StepEndImage[n - 1] - StepFirstImage[0]) * walk.msPerImage;
    const double distance = (StepLastCol[n - 1] - StepFirstCol[0]) * double(walk.plate.dimCapX);
    // Millimetres per millisecond equal metres per second: 1200 mm in 1000 ms gives 1.2.
    if (duration > 0)
        Speed = float(distance / duration);
    // Steps per minute from the first two contacts: 500 ms apart gives 120.
    if (n >= 2) {
        const double t = (StepFirstImage[1] - StepFirstImage[0]) * walk.msPerImage;
        if (t > 0)
            Cadence = float(60000 / t);
    }

    // Declared outside the try so that the handler can report the image reached.
    int p = 0;
    try {
        // One entry more than nbImages, for the maximum image. The vector was cleared above, so
        // the entries are new, which Compute needs because it does not reset StepMaxPressure.
        ImageResults.resize(std::size_t(walk.nbImages) + 1);
        for (; p <= walk.nbImages; ++p) {
            TImgRes& r = ImageResults[std::size_t(p)];
            r.Compute(walk.Image(p), walk.plate, walk.weight, StepFirstRow, StepLastRow, StepFirstCol, StepLastCol);
            const std::vector<std::uint8_t> window = StepWindow(p);
            r.ComputeWindowCoP(window.data());
            // The maximum image gathers load from different moments, so it must not set the
            // reference.
            if (p < walk.nbImages)
                RefLoad = std::max(RefLoad, r.LoadSum);
        }
    } catch (const std::exception&) {
        lib::DebugOut(QStringLiteral("TLuResults.Calculate : Exception"));
        ImageResults.clear();
        return -p;
    }
    // A largest load of 1000 gives 910. The floor of 1 still rounds to 1, so Normalise never
    // divides by 0.
    RefLoad = std::int32_t(RoundEven(std::max(RefLoad, 1) * kRefLoadShare));
    Normalise();
    DecideFirstFootByCop();
    if (StepCount >= 2) {
        ComputeGaitParameters();
        for (int s = 0; s < StepCount; ++s) {
            float slope = 0, intercept = 0, angle = 0;
            // 0 stands for an angle that could not be found; a fourth step always gets it, as
            // CalcFootAngle takes steps 0 to 2 only.
            FootAngle[std::size_t(s)] = CalcFootAngle(s, slope, intercept, angle) == 1 ? angle : 0.f;
        }
    }
    ResultId = walk.id;
    return 1;
}

std::vector<std::uint8_t> TLuResults::StepWindow(int position) const
{
    std::vector<std::uint8_t> window(std::size_t(kWindowSide) * kWindowSide, 0);
    if (StepCount < 1)
        return window;
    const std::uint8_t* image = Walk.Image(position);
    const int w = Walk.plate.nbCapX;
    const int span0 = StepLastCol[0] - StepFirstCol[0] + 1;
    // The margin that centres step 0: columns 100 to 119 span 20, so c is 22.
    const int c = (kWindowSide - span0) / 2;
    for (int s = 0; s < StepCount; ++s) {
        if (StepFirstRow[s] < 0 || StepFirstCol[s] < 0)
            continue;
        const int span = StepLastCol[s] - StepFirstCol[s] + 1;
        // o is the plate column shown in window column 0. With c = 22, a step 0 at column 100
        // gives 78 and a step at 180 gives 158, so both start at window column 22. When step 0
        // lies too near the edge for the margin, narrow steps start at its own plate column
        // instead.
        int o = span > kWindowSide ? StepFirstCol[s]
                : StepFirstCol[0] - c > 0 ? StepFirstCol[s] - c
                                          : StepFirstCol[s] - StepFirstCol[0];
        o = std::max(o, 0);
        const int j0 = std::max(StepFirstCol[s] - o, 0);
        const int j1 = std::min(StepFirstCol[s] - o + span + 1, kWindowSide - 1);
        const int r0 = std::max<int>(StepFirstRow[s], 0);
        const int r1 = std::min({StepLastRow[s], kWindowSide - 1, Walk.plate.nbCapY - 1});
        // Rows keep their plate position and those from 64 on are cut. Only loaded cells are
        // written, so an empty cell does not erase an earlier step, but where both are loaded the
        // later step wins.
        for (int r = r0; r <= r1; ++r)
            for (int j = j0; j <= j1 && o + j < w; ++j)
                if (const std::uint8_t v = image[r * w + o + j])
                    window[std::size_t(r * kWindowSide + j)] = v;
    }
    return window;
}

// Scales the results in place, so it may run only once on each set. RefLoad must be final by then.
void TLuResults::Normalise()
{
    const double unit = Walk.unitFactorPressure;
    const double k = Walk.ForceFactor();
    double maxForce = 0;
    for (std::size_t p = 0; p < ImageResults.size(); ++p) {
        TImgRes& r = ImageResults[p];
        r.MeanPressure = r.Surface != 0 ? r.MeanPressure * unit / RefLoad : 0;
        r.MaxPressure = r.MaxPressure * unit / RefLoad;
        double f = 0;
        for (int s = 0; s < StepCount; ++s) {
            if (r.StepSurface[s] != 0) {
                r.StepMeanPressure[s] = float(r.StepMeanPressure[s] * unit / RefLoad);
                // Pressure in kPa times cm² times 0.1 gives newtons: 100 kPa on 50 cm² is 500 N.
                // ForceFactor brings other pressures to kPa first.
                f = r.StepMeanPressure[s] * k * 0.1 * r.StepSurface[s];
            } else {
                r.StepMeanPressure[s] = 0;
            }
            r.StepMaxPressure[s] = float(WeightPerCell * r.StepMaxPressure[s] / RefLoad * unit);
            // The maximum image is left out, so its force may exceed MaxForce.
            if (int(p) < Walk.nbImages && f > maxForce)
                maxForce = f;
        }
    }
    MaxForce = maxForce == 0 ? 1.0f : float(maxForce);
}

void TLuResults::DecideFirstFootByCop()
{
    if (FirstFoot == kFootUnknown && StepFirstImage[0] >= 0 && StepFirstImage[1] > 0) {
        auto centreRow = [&](int step, const char* error) {
            const StepCop& cop = ImageResults[std::size_t(StepFirstImage[step])].Cop[std::size_t(step)];
            if (cop.Valid)
                return double(cop.Y);
            lib::DebugOut(QString::fromLatin1(error));
            return 0.0;
        };
        const double y0 = centreRow(0, "detect 1st foot err 1");
        const double y1 = centreRow(1, "detect 1st foot err 2");
        // Smaller rows are on the left side: centres at rows 20 and 40 make the first foot left.
        // Equal rows give right.
        FirstFoot = y0 < y1 ? kFootLeft : kFootRight;
        lib::DebugOut(QString::fromLatin1(y0 < y1 ? " left " : " right ") + QString::number(RoundEven(y0))
                      + QStringLiteral(" - ") + QString::number(RoundEven(y1)));
    }
    if (FirstFoot == kFootUnknown) {
        lib::DebugOut(QStringLiteral(" ne peut detecter le 1er pied d'appuie avec methode 1"));
        FirstFoot = kFootLeft;
    }
}

void TLuResults::ComputeGaitParameters()
{
    const auto& E = StepFirstImage;
    const auto& F = StepEndImage;
    const auto& A = StepFirstCol;
    const double T = Walk.msPerImage;
    const double X = Walk.plate.dimCapX;
    const bool four = StepCount > 3;
    // Differences in images or columns become whole milliseconds or millimetres.
    auto time = [&](double images) { return std::int32_t(RoundEven(images * T)); };
    auto length = [&](double columns) { return std::int32_t(RoundEven(columns * X)); };
    StepTime = {time(E[1] - E[0]), time(E[2] - E[1])};
    CycleTime = {time(E[2] - E[0]), four ? time(E[3] - E[1]) : 0};
    // From the end of step 0 to the start of step 2, while that foot is off the plate: images 70
    // to 110 at 10 ms give 400. The second entry needs a fourth step, else it is 0.
    SingleSupportTime = {time(E[2] - F[0]), four ? time(E[3] - F[1]) : 0};
    // Adds the two overlaps around step 1: images 60 to 70 and 110 to 120 at 10 ms give 200.
    DoubleSupportTime = {time((F[0] - E[1]) + (F[1] - E[2])), four ? time((F[1] - E[2]) + (F[2] - E[3])) : 0};
    ContactTime = {time(F[0] - E[0]), time(F[1] - E[1])};
    ContactSpan = {time(F[2] - E[0]), four ? time(F[3] - E[1]) : 0};
    StepLength = {length(A[1] - A[0]), length(A[2] - A[1])};
    CycleLength = {length(A[2] - A[0]), four ? length(A[3] - A[1]) : 0};
    // The pairs were filled in step order; the swap puts the left foot first, as TimePair
    // requires.
    if (FirstFoot == kFootRight) {
        for (auto* p : {&StepTime, &CycleTime, &SingleSupportTime, &DoubleSupportTime, &ContactTime, &ContactSpan,
                        &StepLength, &CycleLength})
            std::swap((*p)[0], (*p)[1]);
    }
}

} // namespace norv::walkway
