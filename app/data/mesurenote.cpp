/*
 * Saves the edited note of a loaded measurement, first to the database and then to the slots in
 * memory. That order matters: a refused write returns before the slots change, so memory does not
 * show a note the table lacks.
 */
#include "app/data/mesurenote.h"

#include "app/core/mesures.h"
#include "app/data/datamodule.h"
#include "platform/db/table.h"
#include "platform/ui/msgbox.h"

#include <QCoreApplication>

namespace norv::app {

bool SaveMesureNote(TMesures& m, int slot, const QString& text, bool newRecordPending)
{
    // Comes before the slot indexes anything; an unloaded slot is refused without a message.
    if (!m.IsLoaded(slot))
        return false;
    const QString caption = QCoreApplication::applicationName();
    if (newRecordPending) {
        ui::messageBox("La note sera enregistrée après la validation de la mesure en cours.", caption,
                       ui::Buttons::Ok, ui::Icon::Warning);
        return false;
    }
    const auto s = size_t(slot);
    if (F_Data) {
        db::Table mes(F_Data->DB, "Mesure.DB");
        if (!mes.open() || !mes.locate("PK_Mes", m.Slots[s].PkMes) || !mes.edit() || !mes.setValue("Note", text) ||
            !mes.post()) {
            ui::messageBox("La note de la mesure n'a pas pu être enregistrée.", caption, ui::Buttons::Ok,
                           ui::Icon::Error);
            return false;
        }
        // The row was written through a separate table object, so the data module's own view is
        // refreshed, but only when it stands on this measurement.
        if (!F_Data->tMes.isEmpty() && F_Data->tMes.asInteger("PK_Mes") == m.Slots[s].PkMes)
            F_Data->tMes.refresh();
    }
    m.SetMesNote(slot, text);
    return true;
}

} // namespace norv::app
