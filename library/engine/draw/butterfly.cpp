// The butterfly view's step sequence: the steps of the scratch table, alternating foot 1 and
// foot 2, each step's images reduced to their centre of pressure.
#include "library/engine/results/calcresults.h"

#include "library/engine/recording/acqui.h"
#include "platform/db/table.h"
#include "platform/ui/msgbox.h"
#include "library/engine/recording/results.h"

#include <algorithm>

namespace norv::engine {

int CalcButterfly(TAcqui& a, db::Table& steps)
{
    if (a.TypeAcq == kAcqWalkway)
        return 0;
    try {
        a.StepResults.clear();
        a.StepOrder.fill(0);
        if (!steps.isOpen() || steps.isEmpty())
            return 0;
        if (steps.eof())
            steps.first();
        const int h = std::max(0, steps.asInteger("NbImages") / 2);
        // Foot 1 takes slots 1, 3, 5 ... and foot 2 slots 2, 4, 6 ...; past eight steps of a foot
        // the further steps have no slot.
        int next[2] = {0, 1};
        for (bool more = steps.first(); more && !steps.eof(); more = steps.next()) {
            const int foot = steps.asInteger("Pied");
            if (foot != 1 && foot != 2)
                continue;
            int& slot = next[foot - 1];
            if (slot < kStepOrderSlots) {
                a.StepOrder[std::size_t(slot)] = steps.asInteger("ID_Acq");
                slot += 2;
            }
        }
        // The steps are the filled slots in order: with more steps of one foot the sequence ends
        // with that foot's steps, none repeated and none lost.
        int filled = 0;
        for (std::int32_t id : a.StepOrder)
            filled += id != 0 ? 1 : 0;
        const int total = filled * h;
        a.StepResults.assign(std::size_t(total), TResults(&a));
        int s = 0;
        for (std::int32_t id : a.StepOrder) {
            if (id == 0)
                continue;
            // A row that has gone keeps the previous step's images.
            if (steps.locate("ID_Acq", id))
                a.StepImages = steps.asBlob("Data");
            for (int j = 0; j < h; ++j)
                a.StepResults[std::size_t(s * h + j)].CalcStepCoP(j);
            ++s;
        }
        return total;
    } catch (...) {
        a.StepResults.clear();
        ui::messageBox("TAcqui.CalcButterfly : unknown error", {}, ui::Buttons::Ok, ui::Icon::Error);
        return 0;
    }
}

} // namespace norv::engine
