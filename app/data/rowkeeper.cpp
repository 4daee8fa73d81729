/*
 * Remembers each table's primary key values at construction and looks them up again in Restore, in
 * the order given.
 */
#include "app/data/rowkeeper.h"

#include "platform/db/table.h"

namespace norv::app {

TRowKeeper::TRowKeeper(std::initializer_list<db::Table*> tables)
{
    for (db::Table* t : tables) {
        QVariantList key;
        if (t && t->isOpen() && !t->isEmpty())
            for (const QString& field : t->primaryKey())
                key << t->value(field);
        // An empty key marks a table with nothing to restore.
        rows_.emplace_back(t, key);
    }
}

void TRowKeeper::Restore() const
{
    for (const auto& [table, key] : rows_) {
        // A table being edited is not moved.
        if (!table || key.isEmpty() || table->state() != db::Table::State::Browse)
            continue;
        bool same = true;
        for (int i = 0; i < key.size() && same; ++i)
            same = table->value(table->primaryKey().at(i)) == key.at(i);
        // Locating only when the key differs spares needless moves.
        if (!same)
            table->locate(table->primaryKey(), key);
    }
}

} // namespace norv::app
