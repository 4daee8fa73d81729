#pragma once
// Row copies between the practice database and the archives' scratch tables: columns matched by
// name in any case, values always bound, column names taken from the target table itself.
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>
#include <vector>

namespace norv::app {

// The rows of a query with bound values; empty on failure.
std::vector<QSqlRecord> SelectRows(QSqlDatabase db, const QString& sql, const QVariantList& values = {});
std::optional<QSqlRecord> SelectRow(QSqlDatabase db, const QString& sql, const QVariantList& values = {});

// A new row of `table`: every column but `key` that `set` or `from` names, `set` first. The new
// key, or -1 with `error`.
qint64 InsertRow(QSqlDatabase db, const QString& table, const QString& key, const QSqlRecord& from,
                 const QVariantMap& set = {}, QString* error = nullptr);

// The key of the row of `table` whose `nameField` equals `name` in any case; a row made from
// `from` when there is none. 0 for an empty name.
qint64 FindOrAddByName(QSqlDatabase db, const QString& table, const QString& key, const QString& nameField,
                       const QString& name, const QSqlRecord& from);

} // namespace norv::app
