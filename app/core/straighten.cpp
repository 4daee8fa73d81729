#include "app/core/straighten.h"

#include "app/core/library.h"

#include <algorithm>

namespace norv::app {

void StraightenDynamic(int recording, int images)
{
    LibraryApi& lib = Library();
    // A one-image recording compares image 1 with itself rather than reading before it.
    const int last = std::max(1, images - 1);
    for (int foot = 1; foot <= 2; ++foot) {
        float first = 0, second = 0, y = 0;
        lib.GetCgCoord(recording, 1, foot, first, y);
        lib.GetCgCoord(recording, last, foot, second, y);
        if (first >= second)
            lib.RotateRight(foot);
        else
            lib.RotateLeft(foot);
        lib.Center(recording, foot);
    }
    lib.SaveModif();
}

} // namespace norv::app
