// The result lists a walk hands the host, chosen by a code.
#include "library/walkway/luresults.h"

#include <algorithm>

namespace norv::walkway {

using engine::ResultRecord;

namespace {
constexpr float kSingleImageForce = 850.0f;
} // namespace

// Gives one record per entry of ImageResults, so the last one belongs to the maximum image. Steps
// two apart are made by the same foot, hence step 0 is joined with step 2 and step 1 with step 3.
void TLuResults::FootCurve(int step, LuItems& items) const
{
    int partner = -1;
    if (step == 0 && StepCount > 1)
        partner = 2;
    else if (step == 1 && StepCount > 2)
        partner = 3;
    const double k = Walk.ForceFactor();
    for (const TImgRes& image : ImageResults) {
        ResultRecord rec;
        rec.Surface = image.StepSurface[std::size_t(step)];
        rec.MeanPressure = image.StepMeanPressure[std::size_t(step)];
        rec.LoadSum = float(image.StepLoad[std::size_t(step)]);
        rec.MaxPressure = rec.Surface > 0 ? image.StepMaxPressure[std::size_t(step)] : 0.f;
        if (partner >= 0) {
            rec.Surface += image.StepSurface[std::size_t(partner)];
            rec.MeanPressure += image.StepMeanPressure[std::size_t(partner)];
            rec.LoadSum += float(image.StepLoad[std::size_t(partner)]);
            // With a partner the peak is that of the whole image, not of the two steps alone.
            rec.MaxPressure = rec.Surface > 0 ? float(image.MaxPressure) : 0.f;
        }
        // Force as a percentage of MaxForce: 300 against a maximum of 600 gives 50. Normalise sets
        // MaxForce to 1 when there is no load, so the division holds.
        rec.Force = rec.Surface > 0 ? float(rec.MeanPressure * k * 0.1 * rec.Surface * 100 / MaxForce) : 0.f;
        items.records.push_back(rec);
    }
}

void TLuResults::StepImageCurve(int step, LuItems& items) const
{
    const double k = Walk.ForceFactor();
    // StepEndImage is included in the curve. An end of -1 gives an empty loop and no records.
    const int last = std::min<int>(StepEndImage[step], int(ImageResults.size()) - 1);
    for (int p = std::max(StepFirstImage[step], 0); p <= last; ++p) {
        const TImgRes& image = ImageResults[std::size_t(p)];
        ResultRecord rec;
        rec.Surface = image.StepSurface[std::size_t(step)];
        rec.MeanPressure = image.StepMeanPressure[std::size_t(step)];
        // Load sum and peak describe the whole image, while surface and mean pressure are the
        // step's own. Force stays absolute here, unlike in FootCurve.
        rec.LoadSum = float(image.LoadSum);
        if (rec.Surface > 0) {
            rec.MaxPressure = float(image.MaxPressure);
            rec.Force = float(rec.MeanPressure * k * 0.1 * rec.Surface);
        }
        items.records.push_back(rec);
    }
}

std::int32_t TLuResults::ResultList(std::int32_t code, std::int32_t step, LuItems& items)
{
    if (StepCount < 2)
        return -1;
    const bool known = (code >= 1 && code <= Walk.nbImages) || code == kLuStepImages || code == kLuZoneDifference
                       || code == kLuGaitParameters || code == kLuSpeedCadence || code == kLuZoneRatio
                       || code == kLuZoneDifferenceShares;
    if (!known)
        code = kLuFootCurve;
    const bool stepFound = step >= 0 && step < StepCount;
    // These codes concern the whole walk and are answered before the step is checked, so any step
    // number will do for them.
    switch (code) {
    // Eight pairs make 16 integers, left foot first, and two angles follow in hundredths of a
    // degree. The angles are in step order, not foot order. The host reads by position, so the
    // order must hold.
    case kLuGaitParameters:
        for (const TimePair* p : {&StepTime, &CycleTime, &SingleSupportTime, &DoubleSupportTime, &ContactTime,
                                  &ContactSpan, &StepLength, &CycleLength})
            items.integers.insert(items.integers.end(), p->begin(), p->end());
        items.integers.push_back(std::int32_t(RoundEven(FootAngle[0] * 100.0)));
        items.integers.push_back(std::int32_t(RoundEven(FootAngle[1] * 100.0)));
        return 1;
    case kLuSpeedCadence:
        // Hundredths again: a speed of 1.25 is handed over as 125.
        items.integers.push_back(std::int32_t(RoundEven(Speed * 100.0)));
        items.integers.push_back(std::int32_t(RoundEven(Cadence * 100.0)));
        return 1;
    default:
        break;
    }
    if (!stepFound)
        return -2;
    switch (code) {
    case kLuFootCurve:
        FootCurve(step, items);
        return 1;
    case kLuStepImages:
        StepImageCurve(step, items);
        return 1;
    case kLuZoneDifference:
    case kLuZoneDifferenceShares:
        // The flag outlives the call: kLuZoneRatio leaves it as the last zone difference code set
        // it.
        GaitLineShares = code == kLuZoneDifferenceShares;
        return ZoneCurves(step, false, items);
    case kLuZoneRatio:
        return ZoneCurves(step, true, items);
    default: {
        // The code is the image position itself. Position 0 cannot be asked for, as code 0 is the
        // foot curve, and code nbImages gives the maximum image.
        const TImgRes& image = ImageResults[std::size_t(code)];
        ResultRecord rec;
        rec.Surface = image.StepSurface[std::size_t(step)];
        rec.MaxPressure = rec.Surface > 0 ? image.StepMaxPressure[std::size_t(step)] : 0.f;
        rec.MeanPressure = image.StepMeanPressure[std::size_t(step)];
        rec.LoadSum = float(image.StepLoad[std::size_t(step)]);
        rec.Force = kSingleImageForce;
        items.records.push_back(rec);
        return 1;
    }
    }
}

} // namespace norv::walkway
