/*
 * Maps a composer element id to a foot and a view, then finds the print slot to draw it from. An
 * unknown id or a slot without a handle gives a null picture before the library is asked for
 * anything.
 */
#include "app/reports/composerpicture.h"

#include "app/reports/reportlibrary.h"

namespace norv::app {

bool FootprintElement(int id, int& foot, int& view)
{
    switch (id) {
    case 7: case 8: case 9: foot = 1; view = id - 6; return true;
    case 11: case 12: case 13: foot = 2; view = id - 10; return true;
    // View 4 has no id: 16 gives foot 2, view 6, and 17 gives foot 1, view 5.
    case 15: case 16: foot = 2; view = id - 10; return true;
    case 17: case 18: foot = 1; view = id - 12; return true;
    default: return false;
    }
}

QImage FootprintElementPicture(int id, const PrintSlots& loaded, ReportLibrary& library, QSize size)
{
    int foot = 0, view = 0;
    if (!FootprintElement(id, foot, view))
        return {};
    int slot = loaded.curSlot >= 1 && loaded.curSlot <= 4 ? loaded.curSlot : 1;
    const PrintSlot& current = loaded.slot[size_t(slot)];
    if (current.handle <= 0)
        return {};
    // A dynamic pair holds foot 1 in its odd slot and foot 2 in the next.
    if (current.type == 'D') {
        // With slot 4 current, first is 3, so foot 1 is drawn from slot 3 and foot 2 from slot 4.
        const int first = slot % 2 == 1 ? slot : slot - 1;
        slot = first + foot - 1;
    } else {
        foot = current.footSide; // as the measurement's own report draws it
    }
    const PrintSlot& s = loaded.slot[size_t(slot)];
    if (s.handle <= 0)
        return {};
    return library.FootPicture(s.handle, s.curImage, foot, view, size);
}

} // namespace norv::app
