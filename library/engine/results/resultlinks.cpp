#include "resultlinks.h"

#include "calcresults.h"
#include "footsides.h"
#include "library/engine/recording/acqui.h"
#include "library/engine/recording/results.h"

namespace norv::engine {

void RebuildResults(TAcqui& a) { CalcResults(a); }

std::function<int(double column, double row)> ZonesOfImage(const TAcqui& a, int index, int foot)
{
    if (a.TypeAcq != kAcqDynamic || index < 0 || std::size_t(index) >= a.Results.size())
        return [](double, double) { return 0; };
    return [sides = FootSides(a, foot)](double column, double row) { return sides.SideOf(column, row); };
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
