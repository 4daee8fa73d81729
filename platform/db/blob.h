#pragma once
// Blob cells compared where SQLite keeps them, a block at a time: a query would copy a megabyte
// blob whole into SQLite's memory, then into a QVariant, before a byte of it is looked at.
#include <QByteArrayView>
#include <QSqlDatabase>
#include <QString>

#include <initializer_list>

namespace norv::db {

// Whether the blob in `column` of the row `rowid` of `table` holds exactly the bytes of `pieces`,
// one after another. False as well when the row, the column or a blob there is missing, or the
// connection is not one of SQLite.
bool blobEquals(const QSqlDatabase& db, const QString& table, const QString& column, qint64 rowid,
                std::initializer_list<QByteArrayView> pieces);

} // namespace norv::db
