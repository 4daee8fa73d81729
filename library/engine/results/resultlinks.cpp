// What the results module gives the modules that cannot depend on it: the rebuild after an image
// change, the trimming that a load of a dynamic recording runs, and the zone rule and centres of
// pressure that the drawings read. Installed when the library loads.
#include "library/engine/recording/acqui.h"
#include "calcresults.h"
#include "library/engine/draw/drawlinks.h"
#include "results.h"
#include "library/engine/storage/storagehooks.h"

namespace norv::engine {

namespace {

int ZoneOfImage(const TAcqui& a, int index, int foot, double column, double row)
{
    if (a.TypeAcq != kAcqDynamic || index < 0 || std::size_t(index) >= a.Results.size())
        return 0;
    return a.Results[std::size_t(index)].ZoneOf(foot, column, row);
}

bool CoPOfImage(const TAcqui& a, int index, double* column, double* row)
{
    if (index < 0 || std::size_t(index) >= a.Results.size() || !a.Results[std::size_t(index)].CoP.Valid)
        return false;
    const TResultPoint& p = a.Results[std::size_t(index)].CoP;
    *column = p.Column;
    *row = p.Row;
    return true;
}

struct Install {
    Install()
    {
        TAcqui::ResultsHook = [](TAcqui& a) { CalcResults(a); };
        StorageHooks::TrimDynamic = &TrimDynamic;
        drawlinks::ZoneOf = &ZoneOfImage;
        drawlinks::CoPOf = &CoPOfImage;
    }
};
const Install gInstall;

} // namespace

} // namespace norv::engine
