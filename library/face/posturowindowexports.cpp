// The exported functions of the library's posturology windows.
#include "library/face/norvbox.h"
#include "library/base/exportboundary.h"

#include "library/posturo/livewindows.h"
#include "library/posturo/postcomp.h"

#include <QString>

extern "C" {

int32_t NBElectroPosturo(int32_t points)
{
    // The cast fixes the lambda's return type at int32_t, the type of the export's own answer.
    return norv::lib::Guarded([&] { return int32_t(norv::posturo::ShowElectro(points)); }, -1);
}

// The host's argument is ignored; ShowLive takes none.
int32_t NBLive(int32_t)
{
    return norv::lib::Guarded([&] { return int32_t(norv::posturo::ShowLive()); }, -1);
}

int32_t NBPostComp(const char* title1, const char* title2, int32_t id1, int32_t id2)
{
    return norv::lib::Guarded(
        [&] {
            // A null title is shown as an empty one, so the host may leave out either; both ids
            // are passed on unchanged.
            return int32_t(norv::posturo::ShowPostComp(QString::fromUtf8(title1 ? title1 : ""),
                                                       QString::fromUtf8(title2 ? title2 : ""), id1, id2));
        },
        -1);
}

} // extern "C"
