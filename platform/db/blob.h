#pragma once
// Blob cells compared and written where SQLite keeps them, a block at a time: a query would copy a
// megabyte blob whole into SQLite's memory, then into a QVariant, before a byte of it is looked at,
// and a write would need the pieces joined into one buffer first.
#include <QByteArrayView>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <initializer_list>

namespace norv::db {

// Whether the blob in `column` of the row `rowid` of `table` holds exactly the bytes of `pieces`,
// one after another. False as well when the row, the column or a blob there is missing, or the
// connection is not one of SQLite.
bool blobEquals(const QSqlDatabase& db, const QString& table, const QString& column, qint64 rowid,
                std::initializer_list<QByteArrayView> pieces);

// Adds a row to `table` with `values` (field, value) and, in `blobColumn`, the bytes of `pieces` one
// after another, written straight from them. Its row identifier, or -1 (nothing added) on failure,
// with the reason in `error`. Meant inside a unit of work of the caller's.
qint64 insertBlobRow(const QSqlDatabase& db, const QString& table, const QList<std::pair<QString, QVariant>>& values,
                     const QString& blobColumn, std::initializer_list<QByteArrayView> pieces, QString* error = nullptr);

} // namespace norv::db
