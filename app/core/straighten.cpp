#include "app/core/straighten.h"

#include "app/core/library.h"

#include <algorithm>

namespace norv::app {

namespace {

// The X of the foot's centre of pressure at `image`, or at the nearest image towards `towards`
// that has one: a plate that records from the operator's start holds empty images before the foot
// lands and after it leaves, and their X would decide the turn.
float LoadedX(LibraryApi& lib, int recording, int foot, int image, int towards)
{
    const int step = towards >= image ? 1 : -1;
    for (int k = image;; k += step) {
        float x = 0, y = 0;
        if (lib.GetCgCoord(recording, k, foot, x, y) == 1 || k == towards)
            return x;
    }
}

} // namespace

void StraightenDynamic(int recording, int images)
{
    LibraryApi& lib = Library();
    // A one-image recording compares image 1 with itself rather than reading before it.
    const int last = std::max(1, images - 1);
    for (int foot = 1; foot <= 2; ++foot) {
        const float first = LoadedX(lib, recording, foot, 1, last);
        const float second = LoadedX(lib, recording, foot, last, 1);
        if (first >= second)
            lib.RotateRight(foot);
        else
            lib.RotateLeft(foot);
        lib.Center(recording, foot);
    }
    lib.SaveModif();
}

} // namespace norv::app
