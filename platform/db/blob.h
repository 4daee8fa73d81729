#pragma once
// Blob cells compared and written where SQLite keeps them, a block at a time: a query would copy a
// megabyte blob whole into SQLite's memory, then into a QVariant, before a byte of it is looked at,
// and a write would need the pieces joined into one buffer first.
#include <QByteArrayView>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <initializer_list>
#include <memory>

struct sqlite3_blob;

namespace norv::db {

// A blob cell read where SQLite keeps it, a block at a time: a query would copy a blob of
// megabytes whole into fresh memory twice (SQLite's, then the QVariant's) before a byte is used.
// The cell is read as it is when read; a reader of a row changed or deleted since it was opened
// reads nothing more.
class BlobReader {
public:
    BlobReader() = default;
    // Closed when the row, the column or a blob there is missing, or the connection is not SQLite's.
    BlobReader(const QSqlDatabase& db, const QString& table, const QString& column, qint64 rowid);
    bool isOpen() const { return blob_ != nullptr; }
    qint64 size() const;
    // `n` bytes from `offset` into `to`; false when they are not all there.
    bool read(qint64 offset, qint64 n, char* to) const;

private:
    struct Closer {
        void operator()(sqlite3_blob* b) const;
    };
    std::unique_ptr<sqlite3_blob, Closer> blob_;
};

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

// Where a database's writes stand: rows changed through this connection and the version others
// have written. Equal stamps mean nothing was written in between; invalid off SQLite.
struct WriteStamp {
    qint64 own = -1;
    qint64 others = -1;
    bool valid() const { return own >= 0 && others >= 0; }
    bool operator==(const WriteStamp&) const = default;
};
WriteStamp writeStamp(const QSqlDatabase& db);

} // namespace norv::db
