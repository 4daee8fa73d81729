#include "app/reports/printslots.h"

#include "app/core/mesures.h"

namespace norv::app {

PrintSlots SlotsOf(const TMesures& m)
{
    PrintSlots p;
    for (int s = 1; s <= 4; ++s) {
        PrintSlot& d = p.slot[s];
        d.handle = m.Handle[s];
        d.type = m.TypeMes[s];
        d.curImage = m.CurImage[s];
        d.footSide = m.FootSide[s];
        d.viewMode = m.ViewMode[s];
        d.iso = {m.IsoLevel1[s], m.IsoLevel2[s], m.IsoLevel3[s]};
        d.pkMes = m.PkMes[s];
        d.nbImages = m.NbImages[s];
        d.plateRows = m.PlateRows[s];
    }
    p.curSlot = m.CurSlot;
    p.curView = m.CurView;
    p.linePos = m.LinePos;
    return p;
}

} // namespace norv::app
