#pragma once
// The picture of one footprint element of the report composer (ids 7 to 9, 11 to 13, 15 to 18), drawn
// by the library from the current measurement. The letter editor inserts these; the composer's
// element rendering may take this function over when it is built.
#include "app/reports/printslots.h"

#include <QImage>
#include <QSize>

namespace norv::app {

class ReportLibrary;

// The foot (1 or 2) and view (1 pressure map, 2 iso-pressures, 3 contour, 5 impulse, 6 contact time)
// of a footprint element; false for any other id.
bool FootprintElement(int elementId, int& foot, int& view);

// The element drawn from the current slot (the foot's slot of a dynamic pair) at that size; a null
// picture when the slot is empty, the id no footprint, or the drawing failed.
QImage FootprintElementPicture(int elementId, const PrintSlots& loaded, ReportLibrary& library,
                               QSize size = QSize(512, 512));

} // namespace norv::app
