// The clinical vocabulary in the interface language: each data folder keeps one copy per language
// in a folder "BilanParamXX" (a database with its own BilanParam table); the chosen one replaces
// the vocabulary of the practice database.
#include "app/data/datamodule.h"

#include "app/data/newdatabase.h"

#include "platform/db/database.h"
#include "platform/db/table.h"
#include "platform/os/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>

namespace norv::app {

namespace {
// Maps a language code to its folder name; a code without a case of its own shares the English
// folder.
QString languageFolder(int language)
{
    switch (language) {
    case 6: return "BilanParamDA";
    case 7: return "BilanParamDE";
    case 10: return "BilanParamES";
    case 12: return "BilanParamFR";
    case 16: return "BilanParamIT";
    case 17: return "BilanParamJP";
    case 19: return "BilanParamNL";
    case 21: return "BilanParamPL";
    case 22: return "BilanParamPT";
    default: return "BilanParamEN";
    }
}
} // namespace

// Copies the practice vocabulary out to the language's folder, creating the folder and its table
// on first use. CopyLanguageVocabulary does the reverse.
bool SaveLanguageVocabulary(const QString& dataPath, int language)
{
    const QString folder = os::join(dataPath, languageFolder(language));
    // The rows are held in memory, so the source query is finished before the target database is
    // opened.
    QList<QSqlRecord> rows;
    {
        QSqlQuery q(db::connectionForFolder(dataPath));
        if (!q.exec("SELECT * FROM \"BilanParam\""))
            return false;
        while (q.next())
            rows << q.record();
    }
    // An empty practice vocabulary counts as success and leaves an existing language copy
    // untouched.
    if (rows.isEmpty())
        return true;
    QDir().mkpath(folder);
    bool ok = false;
    {
        // This block ends the lives of the database handle, transaction and table before
        // closeConnection below, because a Qt connection must not be removed while objects still
        // use it.
        QSqlDatabase target = db::connectionForFolder(folder);
        for (const db::TableDef& def : PracticeTables())
            if (def.name == "BilanParam" && !db::tableExists(target, def.name))
                db::createTable(target, def);
        db::Transaction tx(target);
        db::Table vocabulary(folder, "BilanParam");
        ok = tx.ok() && vocabulary.open() && vocabulary.emptyTable();
        for (const QSqlRecord& r : rows) {
            if (!ok || !vocabulary.append())
                break;
            // Values are matched by field name, not position, so the two tables may order their
            // columns differently; a field the target lacks is skipped.
            for (int i = 0; i < r.count(); ++i)
                if (vocabulary.hasField(r.fieldName(i)))
                    vocabulary.setValue(r.fieldName(i), r.value(i));
            ok = vocabulary.post();
        }
        vocabulary.close();
        ok = ok && tx.commit();
    }
    db::closeConnection(folder);
    return ok;
}

// Replaces the practice vocabulary with the language's copy. It returns nothing, so a caller
// cannot tell a copy from an early return.
void CopyLanguageVocabulary(const QString& dataPath, int language)
{
    const QString folder = os::join(dataPath, languageFolder(language));
    if (!QFileInfo(os::join(folder, db::kDatabaseFile)).isFile())
        return;
    QList<QSqlRecord> rows;
    {
        QSqlDatabase source = db::connectionForFolder(folder);
        if (db::tableExists(source, "BilanParam")) {
            QSqlQuery q(source);
            if (q.exec("SELECT * FROM \"BilanParam\""))
                while (q.next())
                    rows << q.record();
            else
                rows.clear();
        }
    }
    // The rows are already in memory and the handle went with its block, so the language database
    // can be closed before the practice one is written.
    db::closeConnection(folder);
    // A missing, unreadable or empty copy must not wipe the practice vocabulary, so this test
    // comes before emptyTable.
    if (rows.isEmpty())
        return;

    QSqlDatabase target = db::connectionForFolder(dataPath);
    if (!db::tableExists(target, "BilanParam"))
        return;
    // The emptying and the refilling belong to one transaction, and each early return below leaves
    // without committing.
    db::Transaction tx(target);
    db::Table vocabulary(dataPath, "BilanParam");
    if (!tx.ok() || !vocabulary.open() || !vocabulary.emptyTable())
        return;
    for (const QSqlRecord& r : rows) {
        if (!vocabulary.append())
            return;
        for (int i = 0; i < r.count(); ++i)
            if (vocabulary.hasField(r.fieldName(i)))
                vocabulary.setValue(r.fieldName(i), r.value(i));
        if (!vocabulary.post())
            return;
    }
    // Reached only once every row has been appended and posted.
    tx.commit();
}

} // namespace norv::app
