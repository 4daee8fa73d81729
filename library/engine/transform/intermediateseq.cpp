// An intermediate sequence cut out of the current recording and stored as a new recording.
#include "transforms.h"

#include "library/base/datamodule.h"
#include "library/engine/recording/acqui.h"
#include "platform/db/table.h"

#include <cmath>
#include <cstring>

namespace norv::engine {

namespace {

bool InRange(int start, int end, int count) { return 0 <= start && start <= end && end < count; }

// Image `source` of `from` into image `target` of `to`; the target stays empty without a source.
void CopyImage(const TAcqui& from, int source, TAcqui& to, int target)
{
    const std::uint8_t* src = from.Image(source);
    std::uint8_t* dst = to.Image(target);
    if (src && dst)
        std::memcpy(dst, src, to.DimImage);
}

} // namespace

std::int32_t CreateIntermediateSeq(int s1, int e1, int s2, int e2, std::int32_t* count, std::int32_t* duration)
{
    if (!gAcqui || !gAcqui->Valid || !lib::gMain)
        return -1;
    TAcqui& a = *gAcqui;
    const bool dynamic = a.TypeAcq == kAcqDynamic;
    const int perFoot = dynamic ? a.NbImages / 2 : a.NbImages;
    if (!InRange(s1, e1, perFoot) || !InRange(s2, e2, perFoot))
        return -1;
    const int lo = std::min(s1, s2);
    const int hi = std::max(e1, e2);
    const int span = hi - lo + 1;
    const int n = dynamic ? span * 2 : span;

    // The copy takes the raw images, so that its row stores what a load compensates again.
    const bool compensated = a.Compensated != 0;
    if (TakeRawImages(a) != RawReload::Ok)
        return -1;
    TAcqui seq;
    seq.TypeAcq = a.TypeAcq;
    seq.DimImage = a.DimImage;
    seq.NbImages = std::uint16_t(n);
    seq.Frequence = a.Frequence;
    seq.Poids = a.Poids;
    seq.Plate.Assign(a.Plate);
    seq.VP = 0;
    seq.SizeImageStream();
    for (int j = lo; j <= hi; ++j) {
        if (s1 <= j && j <= e1)
            CopyImage(a, j, seq, j - lo);
        if (dynamic && s2 <= j && j <= e2)
            CopyImage(a, j + a.NbImages / 2, seq, span + j - lo);
    }
    KeepRawImages(a);

    seq.ScaleToMax(255);
    seq.BuildMaxImages();
    const std::int32_t id = seq.SaveToTable(lib::gMain->TAcq);
    if (id < 0)
        return -1;
    if (compensated) {
        seq.I1 = 1;
        seq.I2 = seq.I3 = seq.I4 = seq.I5 = seq.I6 = seq.I7 = seq.I8 = 0;
        seq.SaveTimeMarkers(lib::gMain->TAcq);
    }
    if (count)
        *count = n;
    if (duration)
        *duration = std::int32_t(std::trunc(n * double(a.MsPerImage)));
    return id;
}

} // namespace norv::engine
