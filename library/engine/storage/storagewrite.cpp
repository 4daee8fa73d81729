/*
 * Opens one savepoint per database connection behind the given tables and releases them all on
 * commit. A unit destroyed before its commit succeeded undoes its work, then makes the open tables
 * drop their edits and read again. Callers test ok() before the first write and call commit()
 * last.
 */
#include "storagewrite.h"

#include "library/base/liblog.h"
#include "platform/db/table.h"

#include <QSqlDatabase>

#include <algorithm>

namespace norv::engine {

StorageWrite::StorageWrite(std::initializer_list<db::Table*> tables)
{
    for (db::Table* t : tables)
        if (t)
            tables_.push_back(t);
    std::vector<QString> seen;
    for (db::Table* t : tables_) {
        if (!t->isOpen()) {
            ok_ = false;
            continue;
        }
        const QString name = t->database().connectionName();
        // Tables on one connection share a single savepoint, found by connection name.
        if (std::find(seen.begin(), seen.end(), name) != seen.end())
            continue;
        seen.push_back(name);
        units_.push_back(std::make_unique<db::Savepoint>(t->database()));
        if (!units_.back()->ok())
            ok_ = false;
    }
}

StorageWrite::~StorageWrite()
{
    if (done_)
        return;
    // Undo, inner units first, then drop what the tables cached of the undone rows.
    while (!units_.empty())
        units_.pop_back();
    for (db::Table* t : tables_)
        if (t->isOpen()) {
            t->cancel();
            t->refresh();
        }
}

bool StorageWrite::commit()
{
    if (!ok_)
        return false;
    // Newest first, as savepoints nest; done_ stays false on a refusal, so the destructor takes
    // its undo path.
    for (auto it = units_.rbegin(); it != units_.rend(); ++it)
        if (!(*it)->release())
            return false;
    done_ = true;
    return true;
}

void LogStorageError(const QString& what, const db::Table& table)
{
    lib::LogLine(what + " : " + table.lastError());
}

} // namespace norv::engine
