// The results pass of a recording and the recording-wide operations that read the images by foot.
#include "calcresults.h"

#include "imagefill.h"
#include "imagescan.h"
#include "rounding.h"

#include "library/engine/recording/acqui.h"
#include "library/engine/recording/imageutils.h"
#include "library/base/config.h"
#include "library/base/settings.h"
#include "platform/ui/msgbox.h"
#include "library/engine/recording/results.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace norv::engine {

namespace {

constexpr int kCurvePoints = 100;

// The dynamic pressure factor: the patient's weight over the sharpest change of load along the
// second quarter of the recording (foot 1's second half), `Curve` points taken from its images.
// Each step waits on the one before, so the results pass takes them one at a time as the points
// come, among other work; the last two values stay in registers, and where the processor rounds
// in one instruction (`Wide`) std::nearbyint is that instruction.
template <bool Wide>
class DynamicFactor {
public:
    std::array<double, kCurvePoints + 1> Curve{};

    // Step k needs the curve up to point k.
    int Next() const { return k_; }
    [[gnu::always_inline]] void Step()
    {
        if (k_ == 3) {
            before_ = Curve[1];
            last_ = Curve[2];
        }
        const double d1 = Curve[k_] - last_;
        const double d2 = Curve[k_] - before_;
        const double root = std::sqrt(std::abs(d2 * d2 - d1 * d1));
        const double v = Wide ? std::nearbyint(root) : NearbyInt(root);
        Curve[k_] = std::isfinite(v) ? v : last_;
        m_ = std::max(m_, Curve[k_]);
        before_ = last_;
        last_ = Curve[k_];
        ++k_;
    }
    float Of(double weight)
    {
        while (k_ <= kCurvePoints)
            Step();
        return m_ == 0 ? 0.009f : float(weight / m_);
    }

private:
    int k_ = 3;
    double m_ = 0, before_ = 0, last_ = 0;
};

bool HasLoad(const TAcqui& a, int image)
{
    const std::uint8_t* img = a.Image(image);
    return img && ImageHasLoad(img, a.DimImage, lib::gNoiseThreshold, 1);
}

// Foot 1: the last non-empty image among 1 .. NbImages/2 - 1, plus 1 (1 when none). Foot 2: the
// last non-empty image of the second half counted from 1 within it (0 when none).
int FootEnd(const TAcqui& a, int foot)
{
    const int n = a.NbImages;
    const int half = n / 2;
    if (foot == 1) {
        for (int k = half - 1; k >= 1; --k)
            if (HasLoad(a, k))
                return k + 1;
        return 1;
    }
    for (int k = n - 1; k >= half; --k)
        if (HasLoad(a, k))
            return k - half + 1;
    return 0;
}

// The results pass, built twice below: once for any processor, once with 64-byte stores, which
// write each new entry in a few stores in place of one per field.
template <bool Wide>
[[gnu::always_inline]] inline int CalcResultsOn(TAcqui& a)
{
    try {
        ++a.ResultsRuns;
        a.ResultsUnit = lib::gUnitFactorPressure;
        a.ResultsNoise = lib::gNoiseThreshold;
        a.MaxLoadImage = 0;
        a.MaxLoadSum = 0;
        a.Results.clear();
        const int n = a.NbImages;
        const bool dynamic = a.TypeAcq == kAcqDynamic;
        int count = n;
        if (dynamic)
            count += 2;
        else if (a.TypeAcq == kAcqPosturo || a.TypeAcq == kAcqCoupled)
            count += 1;
        if (a.TypeAcq == kAcqWalkway)
            return 0;
        // One block for all the entries, each built just before its image is read, while in the
        // cache; the loop below allocates nothing.
        a.Results.reserve(std::size_t(count));
        DynamicFactor<Wide> dynamicFactor;
        const int quarter = count / 4;
        const int half = count / 2;
        // The scan and where the images lie, found once; images the scan cannot read go through
        // the entry's own reading.
        const int w = a.Plate.NbCapX;
        const int h = a.Plate.NbCapY;
        const ImageScanner scan(w, h, lib::gNoiseThreshold);
        const int scanned = w > 0 && h > 0 && w <= kScanColumns && h <= kScanRows && qsizetype(w) * h <= a.DimImage
                                ? a.StreamImageCount()
                                : 0;
        const auto* stream = reinterpret_cast<const std::uint8_t*>(a.Images.constData());
        const ImageFill fill = ImageFillFor(a);
        // Each image is scanned before the entry of the one before it is built, so that the
        // scan's last steps, which wait on one another, overlap other work.
        ImageScan scans[2];
        // The scan reads each image once from start to end, which the processor's own fetching
        // follows while the images come from its caches; a recording too large for them comes
        // from memory, and there a later image is fetched meanwhile (below that size the fetches
        // cost more than they save).
        constexpr qsizetype kFetchedFrom = qsizetype(8) << 20;
        const bool fetchAhead = qsizetype(scanned) * a.DimImage > kFetchedFrom;
        constexpr int kAhead = 4;
        if (scanned > 0)
            scan(stream, scans[0]);
        for (int i = 0; i < count; ++i) {
            TResults& r = a.Results.emplace_back(&a);
            if (i < scanned) {
                if (fetchAhead && i + kAhead < scanned)
                    for (int at = 0; at < a.DimImage; at += 64)
                        __builtin_prefetch(stream + qsizetype(i + kAhead) * a.DimImage + at);
                if (i + 1 < scanned)
                    scan(stream + qsizetype(i + 1) * a.DimImage, scans[(i + 1) % 2]);
                FillImage(r, scans[i % 2], fill);
            } else {
                r.CalcImage(i);
            }
            if (a.TypeAcq == kAcqStatic)
                r.CalcQuadrants(i);
            if (i <= n - 1 && r.LoadSum > a.MaxLoadSum) {
                a.MaxLoadImage = std::uint16_t(i + 1);
                a.MaxLoadSum = r.LoadSum;
            }
            if (dynamic && quarter < i && i < half && i - quarter <= kCurvePoints)
                dynamicFactor.Curve[std::size_t(i - quarter)] = r.LoadSum;
            // The dynamic factor's steps, each once its point is known or known to stay 0.
            if (const int k = dynamicFactor.Next(); dynamic && k <= kCurvePoints && (quarter + k <= i || quarter + k >= half))
                dynamicFactor.Step();
        }
        if (dynamic) {
            a.DynFactor = dynamicFactor.Of(a.Poids);
            a.Results[std::size_t(count - 2)].CalcAxisLines(count - 2);
        }
        const int plateType = a.Plate.PlateType;
        if (a.TypeAcq != kAcqStatic && a.TypeAcq != kAcqFrame && !link::IsWalkway(plateType) && !link::IsOrnel128(plateType) &&
            count > 0)
            a.Results[std::size_t(count - 1)].CalcAxisLines(count - 1);
        if (a.MaxLoadSum == 0)
            a.MaxLoadSum = 1;
        const double l = a.MaxLoadSum;
        const double factor = lib::gUnitFactorPressure;
        // Both quotients of an entry in one division; each is the one a division alone gives.
        using Pair = double __attribute__((vector_size(16)));
        for (TResults& r : a.Results) {
            if (!r.Valid)
                continue;
            const bool mean = !dynamic || r.Surface != 0;
            const Pair q = Pair{dynamic ? r.LoadSum * double(a.DynFactor) : r.MeanPressure, r.MaxPressure} /
                           Pair{dynamic ? (mean ? double(r.Surface) : 1.0) : l, l};
            if (dynamic)
                r.MeanPressure = mean ? q[0] * 1000 * factor : 0;
            else
                r.MeanPressure = q[0] * factor;
            r.MaxPressure = q[1] * factor;
        }
    } catch (...) {
        ui::messageBox("TAcqui.CalcResults : unknown error");
    }
    return 0;
}

#if defined(__GNUC__) && defined(__x86_64__)
int CalcResultsPlain(TAcqui& a) { return CalcResultsOn<false>(a); }

__attribute__((target("avx512f,avx512bw,avx512vl"))) int CalcResultsWide(TAcqui& a) { return CalcResultsOn<true>(a); }
#endif

} // namespace

int CalcResults(TAcqui& a)
{
#if defined(__GNUC__) && defined(__x86_64__)
    static const auto pass = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                                     __builtin_cpu_supports("avx512vl")
                                 ? CalcResultsWide
                                 : CalcResultsPlain;
    return pass(a);
#else
    return CalcResultsOn<false>(a);
#endif
}

int LastValidImage(const TAcqui& a, int foot)
{
    if (a.TypeAcq != kAcqDynamic || (foot != 1 && foot != 2))
        return -1;
    return FootEnd(a, foot);
}

void TrimDynamic(TAcqui& a)
{
    if (a.TypeAcq != kAcqDynamic || a.DimImage == 0)
        return;
    const int half = a.NbImages / 2;
    const int b = std::max(FootEnd(a, 1), FootEnd(a, 2));
    const qsizetype size = a.DimImage;
    if (a.StreamImageCount() < half + b)
        return;
    // Foot 2's first b images follow foot 1's first b images; the maximum images' places follow.
    a.Images.resize(std::max(a.Images.size(), (2 * b + 2) * size), '\0');
    char* stream = a.Images.data();
    std::memmove(stream + b * size, stream + half * size, std::size_t(b * size));
    a.NbImages = std::uint16_t(2 * b);
    a.Images.resize((2 * b + 2) * size);
}

int CalcResults2Zones(TAcqui& a, int foot, int splitRow, std::vector<ResultRecord>& zone1,
                      std::vector<ResultRecord>& zone2)
{
    // The zone lists hold the cells of a plate of at most 48 columns.
    if (a.TypeAcq != kAcqDynamic || a.Plate.NbCapX > 48)
        return -1;
    a.Foot = std::uint8_t(foot);
    TResults r(&a);
    r.ZoneList.assign(2, ZoneCells{});
    const int w = a.Plate.NbCapX;
    const int cells = w * a.Plate.NbCapY;
    const std::uint8_t* img = a.Image(foot == 1 ? a.NbImages : a.NbImages + 1);
    if (img && w > 0 && cells <= a.DimImage) {
        const std::uint8_t threshold = lib::gNoiseThreshold;
        for (int i = 0; i < cells; ++i)
            if (img[i] >= threshold)
                r.ZoneList[i / w < splitRow ? 0 : 1].Add(i);
    }
    r.GetZoneExt(foot, 1, zone1);
    r.GetZoneExt(foot, 2, zone2);
    return 1;
}

FootRect GetFootRect(const TAcqui& a, int foot)
{
    FootRect out;
    const int n = a.NbImages;
    const int w = a.Plate.NbCapX;
    const int h = a.Plate.NbCapY;
    int image = n;
    if (a.TypeAcq == kAcqStatic || a.TypeAcq == kAcqFrame)
        image = 0;
    else if (a.TypeAcq == kAcqDynamic)
        image = foot == 1 ? n : n + 1;
    int left = 0;
    int right = w - 1;
    if (a.TypeAcq == kAcqStatic && foot == 1)
        right = w / 2 - 1;
    else if (a.TypeAcq == kAcqStatic && foot == 2)
        left = w / 2;
    while (left < right && !a.ColumnHasContact(image, left))
        ++left;
    while (right > left && !a.ColumnHasContact(image, right))
        --right;
    out.Left = left;
    out.Width = right - left + 1;
    int top = 0;
    while (top < h && !a.RowHasContact(image, 0, top))
        ++top;
    int bottom = h - 1;
    while (bottom > top && !a.RowHasContact(image, 0, bottom))
        --bottom;
    out.Top = top;
    out.Height = bottom - top + 1;
    return out;
}

} // namespace norv::engine
