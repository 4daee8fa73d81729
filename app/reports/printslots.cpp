/*
 * Copies the print-related state of the four measurement slots, with the current slot, view and
 * line position, from the measurements model into a plain PrintSlots value.
 */
#include "app/reports/printslots.h"

#include "app/core/mesures.h"

namespace norv::app {

PrintSlots SlotsOf(const TMesures& m)
{
    PrintSlots p;
    // Slots count from 1, so p.slot[0] keeps its defaults.
    for (int s = 1; s <= 4; ++s) {
        PrintSlot& d = p.slot[s];
        d.handle = m.Slots[s].Handle;
        d.type = m.Slots[s].TypeMes;
        d.curImage = m.Slots[s].CurImage;
        d.footSide = m.Slots[s].FootSide;
        d.viewMode = m.Slots[s].ViewMode;
        d.iso = {m.Slots[s].IsoLevel1, m.Slots[s].IsoLevel2, m.Slots[s].IsoLevel3};
        d.pkMes = m.Slots[s].PkMes;
        d.nbImages = m.Slots[s].NbImages;
        d.plateRows = m.Slots[s].PlateRows;
    }
    p.curSlot = m.CurSlot;
    p.curView = m.CurView;
    p.linePos = m.LinePos;
    return p;
}

} // namespace norv::app
