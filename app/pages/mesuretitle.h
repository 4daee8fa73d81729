#pragma once
// The title of a loaded measurement as the window, the 3D view and the comparison show it.
#include <QString>

namespace norv::app {

struct TContext;

// Patient, examination date and time of that slot on the analysis pages; the current patient's
// name elsewhere or for a free slot.
QString MesureTitle(const TContext& context, int slot);

} // namespace norv::app
