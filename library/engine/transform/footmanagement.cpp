// Keeping one foot of a recording and separating the two feet of a dynamic recording.
#include "rawimages.h"
#include "transforms.h"

#include "library/engine/recording/acqui.h"
#include "library/engine/recording/results.h"
#include "library/engine/storage/storage.h"

namespace norv::engine {

namespace {

// Reload of the recording by its own identifier, undoing earlier changes.
bool Reload(TAcqui& a)
{
    const std::int32_t id = a.ID_Acq;
    return id >= 0 && LoadRecording(a, id) >= 0;
}

// Share (percent of the image's load) of the last image that lies in the half of `foot`.
double FootShare(TAcqui& a, int foot)
{
    const int image = std::max(0, int(a.NbImages) - 1);
    RepartitionRecord front;
    RepartitionRecord back;
    TResults r(&a);
    r.CalcRepartition(image, foot, a.Plate.NbCapX, a.Plate.NbCapY, a.Plate.NbCapY / 2, &front, &back);
    return double(front.Load) + double(back.Load);
}

} // namespace

int RecupOneFoot(int foot)
{
    if (!gAcqui || !Reload(*gAcqui))
        return -1;
    TAcqui& a = *gAcqui;
    if (foot != 1 && foot != 2)
        return 1;
    const double share = FootShare(a, foot);
    const int done = OnRawImages(a, -1, -1, [&] {
        a.ClearHalf(foot == 1 ? 2 : 1);
        a.CenterColumns(0);
        a.CenterRows(0);
    });
    if (done < 0)
        return -1;
    a.Poids = a.Poids * share * 0.01;
    a.Foot = std::uint8_t(foot);
    return 1;
}

int ManageGlobalFoot(int mode)
{
    if (!gAcqui)
        return -1;
    TAcqui& a = *gAcqui;
    if (mode != 1)
        return Reload(a) ? 1 : -1;
    return OnRawImages(a, -1, -1, [&] {
        a.ClearHalf(2);
        a.CenterRows(1);
        a.CenterColumns(1);
        a.ClearHalf(1);
        a.CenterRows(2);
        a.CenterColumns(2);
    });
}

} // namespace norv::engine
