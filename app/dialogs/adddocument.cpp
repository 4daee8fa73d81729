/*
 * Adds a row to the document table for a file in the attachments folder, linked to the current
 * patient and examination, and raises the examination's FLAG1.
 */
#include "app/dialogs/adddocument.h"

#include "app/core/define.h"
#include "app/data/datamodule.h"
#include "platform/db/table.h"

#include <QDate>
#include <QFileInfo>

namespace norv::app {

namespace {
// Only the last suffix counts, in any case: "scan.PDF" gives 3, and an unlisted or missing suffix
// gives 5.
int documentType(const QString& name)
{
    const QString ext = QFileInfo(name).suffix().toLower();
    if (ext == "doc" || ext == "docx")
        return 2;
    if (ext == "pdf")
        return 3;
    if (ext == "jpg" || ext == "jpeg" || ext == "bmp")
        return 4;
    return 5;
}
} // namespace

bool DocumentRegistered(const QString& name)
{
    if (!F_Data)
        return false;
    db::Table docs(F_Data->DB, "Docs.DB");
    return docs.open() && docs.locate(QStringList{"NOM"}, {name}, true);
}

int AddDocument(const QString& name)
{
    // Plain concatenation, so AttachedDir has to end with a separator.
    const QString path = AttachedDir + name;
    if (!QFileInfo::exists(path))
        return 255;
    // Both current rows supply keys for the new one, so neither table may be empty.
    if (!F_Data || F_Data->tPat.isEmpty() || F_Data->tExa.isEmpty())
        return 0;
    db::Table docs(F_Data->DB, "Docs.DB");
    if (!docs.open() || !docs.append())
        return 0;
    docs.setValue("DATE_COURRIER", QDate::currentDate().toString(ShortDateFormat));
    docs.setValue("FK_PAT", F_Data->tPat.asInteger("PK_PAT"));
    docs.setValue("FK_EXA", F_Data->tExa.asInteger("PK_Exa"));
    docs.setValue("CHEMIN", path);
    docs.setValue("NOM", name);
    docs.setValue("TYPE", documentType(name));
    if (!docs.post())
        return 0;
    db::Table& exa = F_Data->tExa;
    // The document row is already posted here, so a failure to update the examination does not
    // change the result.
    if (exa.edit()) {
        exa.setValue("FLAG1", exa.asInteger("FLAG1") + 1);
        exa.post();
    }
    return 1;
}

} // namespace norv::app
