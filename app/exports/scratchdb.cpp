/*
 * Opens an SQLite file under a connection name unique in the process, by a running counter, so
 * that several scratch databases can be open at once.
 */
#include "app/exports/scratchdb.h"

#include "app/exports/exchangearchive.h"

#include <QAtomicInt>
#include <QSqlQuery>

namespace norv::app {

namespace {
QAtomicInt counter;
}

ScratchDb::ScratchDb(const QString& file, bool create)
    : name_(QString("norv-scratch-%1").arg(counter.fetchAndAddRelaxed(1)))
{
    db_ = QSqlDatabase::addDatabase("QSQLITE", name_);
    db_.setDatabaseName(file);
    // An archive from outside is only read.
    if (!create && file != ":memory:")
        db_.setConnectOptions("QSQLITE_OPEN_READONLY");
    if (!db_.open())
        return;
    if (create)
        for (const db::TableDef& def : ScratchTables())
            db::createTable(db_, def);
}

ScratchDb::~ScratchDb()
{
    db_.close();
    // Qt requires that no QSqlDatabase still refers to a connection being removed, so the member
    // is emptied first; copies taken through db() must be gone too.
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(name_);
}

bool ScratchDb::hasTable(const QString& table) const
{
    return db_.tables().contains(table, Qt::CaseInsensitive);
}

} // namespace norv::app
