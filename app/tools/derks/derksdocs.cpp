/*
 * Finds and registers the rows of the Docs table that tie picture files to one measurement,
 * matched by patient, exam, measurement and type. Rows hold bare file names: AddDocRow stores the
 * name as it is given, and FindDocPictures puts AttachedDir in front when reading.
 */
#include "app/tools/derks/derksdocs.h"

#include "app/core/define.h"
#include "platform/db/query.h"
#include "platform/db/table.h"

#include <QDate>

namespace norv::app {

// Only the first row's name decides the sides; the second row takes the other side unchecked. With
// "R_1_2_3_.bmp" first, that file becomes Right and the second row becomes Left. Ordering by
// PK_COURRIER keeps the choice of rows stable between calls.
std::optional<TDocPictures> FindDocPictures(const QString& database, const TMesureKeys& k, int type)
{
    db::Query q(database);
    q.setSql(QStringLiteral("select NOM from Docs where FK_PAT = ? and FK_EXA = ? and FK_MES = ? and TYPE = ? "
                            "order by PK_COURRIER"));
    q.setParams({k.Pat, k.Exa, k.Mes, type});
    if (!q.open() || q.recordCount() < 2)
        return std::nullopt;
    q.first();
    const QString first = q.asString("NOM");
    q.next();
    const QString second = q.asString("NOM");
    // Rows name their file in the attachments folder, wherever the practice folder now lies.
    const bool firstLeft = first.startsWith('l', Qt::CaseInsensitive);
    return TDocPictures{AttachedDir + (firstLeft ? first : second), AttachedDir + (firstLeft ? second : first)};
}

bool AddDocRow(const QString& database, const TMesureKeys& k, const QString& name, int type)
{
    db::Query q(database);
    q.setSql(QStringLiteral("select count(*) from Docs where FK_PAT = ? and FK_EXA = ? and FK_MES = ? and TYPE = ? "
                            "and NOM = ?"));
    q.setParams({k.Pat, k.Exa, k.Mes, type, name});
    if (q.open() && !q.isEmpty() && q.value(0).toInt() > 0)
        return true;
    db::Table docs(database, QStringLiteral("Docs.DB"));
    if (!docs.open() || !docs.append())
        return false;
    docs.setValue("DATE_COURRIER", QDate::currentDate().toString(ShortDateFormat));
    docs.setValue("FK_PAT", k.Pat);
    docs.setValue("FK_EXA", k.Exa);
    docs.setValue("FK_MES", k.Mes);
    docs.setValue("CHEMIN", name);
    docs.setValue("NOM", name);
    docs.setValue("TYPE", type);
    if (docs.post())
        return true;
    // Drops the appended record that could not be posted.
    docs.cancel();
    return false;
}

} // namespace norv::app
