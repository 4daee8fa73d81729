/*
 * Composes the title from the texts stored in the slot when a page above 3 shows a loaded one,
 * otherwise from the current patient row, or empty without a data module.
 */
#include "app/pages/mesuretitle.h"

#include "app/core/context.h"
#include "app/core/mesures.h"
#include "app/data/datamodule.h"

namespace norv::app {

QString MesureTitle(const TContext& context, int slot)
{
    const TMesures* m = context.Mesures;
    if (m && m->CurView > 3 && m->IsLoaded(slot)) {
        const auto s = size_t(slot);
        return m->Slots[s].PatName + " - " + m->Slots[s].ExamDate + " - " + m->Slots[s].MesTime;
    }
    if (!context.Data)
        return QString();
    return context.Data->tPat.asString("NOM") + " " + context.Data->tPat.asString("PRENOM");
}

} // namespace norv::app
