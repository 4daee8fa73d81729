/*
 * Lists the recordings that no measurement row names, then asks the library to delete them one by
 * one, logging each refusal.
 */
#include "app/data/unreachablerecordings.h"

#include "app/core/applog.h"
#include "app/core/library.h"
#include "platform/db/database.h"

#include <QSqlQuery>

namespace norv::app {

QList<int> UnreachableRecordings(const QString& database)
{
    QList<int> ids;
    const QSqlDatabase db = db::open(database);
    if (!db.isOpen() || !db::tableExists(db, "Data") || !db::tableExists(db, "Mesure"))
        return ids;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // With recordings 1, 2, 3, 5 and measurements naming 1 and 3, only 2 is returned. An empty
    // Mesure makes max() null, so the comparison holds for no row.
    if (!q.exec("SELECT ID_Acq FROM Data WHERE ID_Acq < (SELECT max(FK_Dat) FROM Mesure)"
                " AND NOT EXISTS (SELECT 1 FROM Mesure WHERE Mesure.FK_Dat = Data.ID_Acq) ORDER BY ID_Acq"))
        return ids;
    while (q.next())
        ids << q.value(0).toInt();
    return ids;
}

int RemoveUnreachableRecordings(const QString& database, LibraryApi& library)
{
    int removed = 0;
    // The ids are all collected before the first deletion, so no query is open while the library
    // deletes.
    for (const int id : UnreachableRecordings(database)) {
        if (library.Delete(id) == 1)
            ++removed;
        else
            WriteLog(QString("Acquisition %1 sans mesure : suppression refusée").arg(id));
    }
    if (removed > 0)
        WriteLog(QString("%1 acquisition(s) sans mesure supprimée(s)").arg(removed));
    return removed;
}

} // namespace norv::app
