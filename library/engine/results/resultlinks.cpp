/*
 * Thin lookups over a recording's per-image results: each query checks the image index against
 * a.Results before it reads the kept sides or a stored centre.
 */
#include "resultlinks.h"

#include "calcresults.h"
#include "footsides.h"
#include "library/engine/recording/acqui.h"
#include "library/engine/recording/results.h"

namespace norv::engine {

void RebuildResults(TAcqui& a) { CalcResults(a); }

std::function<int(int column, int row)> ZonesOfImage(const TAcqui& a, int index, int foot, int scale)
{
    // Outside these cases the caller still gets a callable rule, one that puts each point in zone
    // 0.
    if (a.TypeAcq != kAcqDynamic || index < 0 || std::size_t(index) >= a.Results.size())
        return [](int, int) { return 0; };
    // The side depends on the foot's path only: every image and every repaint finds it kept.
    FootSides* sides = &KeptSides(a, foot);
    return [sides, scale](int column, int row) { return sides->SideOfPoint(column, row, scale); };
}

bool CoPOfImage(const TAcqui& a, int index, double* column, double* row)
{
    // A refused call leaves column and row untouched.
    if (index < 0 || std::size_t(index) >= a.Results.size() || !a.Results[std::size_t(index)].CoP.Valid)
        return false;
    const TResultPoint& p = a.Results[std::size_t(index)].CoP;
    *column = p.Column;
    *row = p.Row;
    return true;
}

} // namespace norv::engine
