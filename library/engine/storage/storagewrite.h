#pragma once
// One unit of work over the storage tables: every row it writes lands together or none does. On
// rollback the tables forget what they cached of the rows that did not land.
#include "platform/db/database.h"

#include <QString>
#include <initializer_list>
#include <memory>
#include <vector>

namespace norv::db {
class Table;
}

namespace norv::engine {

class StorageWrite {
public:
    // The tables (null ones skipped) must be open; those on one database share its unit.
    explicit StorageWrite(std::initializer_list<db::Table*> tables);
    ~StorageWrite();
    StorageWrite(const StorageWrite&) = delete;
    StorageWrite& operator=(const StorageWrite&) = delete;

    bool ok() const { return ok_; }
    // Lands the work; false (and everything undone) when the database refused it.
    bool commit();

private:
    std::vector<db::Table*> tables_;
    std::vector<std::unique_ptr<db::Savepoint>> units_;
    bool ok_ = true;
    bool done_ = false;
};

// Logs a storage failure with the table's last error.
void LogStorageError(const QString& what, const db::Table& table);

} // namespace norv::engine
