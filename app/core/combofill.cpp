/*
 * Empties the list before trying the table, so a table that cannot be opened leaves it empty; one
 * already open stays open.
 */
#include "combofill.h"

#include "platform/db/table.h"

#include <QComboBox>

namespace norv::app {

void FillComboFromTable(QComboBox* combo, db::Table& table)
{
    if (!combo)
        return;
    combo->clear();
    const bool wasOpen = table.isOpen();
    if (!wasOpen && !table.open())
        return;
    for (bool more = table.first(); more; more = table.next())
        combo->addItem(table.asString("NOM"));
    if (!wasOpen)
        table.close();
}

} // namespace norv::app
