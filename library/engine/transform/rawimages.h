#pragma once
// Runs a transform of the current recording on its raw images when it is compensated.
#include "transforms.h"

#include "library/engine/storage/storage.h"

namespace norv::engine {

// 1 after the transform, or the reload's failure as `emptyBlob` or `emptyInflated`.
template <class F>
int OnRawImages(TAcqui& a, int emptyBlob, int emptyInflated, F&& transform)
{
    KeepLoadedImages(a);
    switch (TakeRawImages(a)) {
    case RawReload::EmptyBlob:
        return emptyBlob;
    case RawReload::EmptyInflated:
        return emptyInflated;
    case RawReload::Ok:
        break;
    }
    OwnImages(a);
    transform();
    KeepRawImages(a);
    return 1;
}

} // namespace norv::engine
