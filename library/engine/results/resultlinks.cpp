#include "resultlinks.h"

#include "calcresults.h"
#include "library/engine/recording/acqui.h"
#include "library/engine/recording/results.h"

namespace norv::engine {

void RebuildResults(TAcqui& a) { CalcResults(a); }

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

} // namespace norv::engine
