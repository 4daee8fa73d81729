/*
 * Works on blob cells through SQLite's incremental blob calls, using the raw handle beneath a Qt
 * connection. Reading and comparing share BlobReader, while insertion first creates the row with a
 * zero-filled cell of the final size and then writes the pieces into it, deleting the row if that
 * fails. The write stamp uses the same handle but touches no blob. Off SQLite, each entry point
 * gives its failure or empty result.
 */
#include "blob.h"

#include "database.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

namespace norv::db {

namespace {

// The SQLite handle under a Qt connection; null for any other driver.
sqlite3* Handle(const QSqlDatabase& db)
{
    if (!db.isOpen() || !db.driver())
        return nullptr;
    // Qt hands the handle over inside a QVariant, whose data is the pointer itself, hence the
    // double indirection below. The type name is checked first because another driver stores a
    // different type there.
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(v.constData());
}

struct BlobCloser {
    void operator()(sqlite3_blob* b) const { sqlite3_blob_close(b); }
};
using BlobHandle = std::unique_ptr<sqlite3_blob, BlobCloser>;

// A block that stays in the processor's cache while it is compared.
constexpr int kBlock = 64 * 1024;

// The blob cell opened for reading or writing; a scratch table of the connection shadows the stored
// one, as in statements.
BlobHandle OpenBlob(sqlite3* h, const QString& table, const QString& column, qint64 rowid, bool write)
{
    const QByteArray name = table.toUtf8(), field = column.toUtf8();
    // An unqualified name in a statement finds the temporary table first. The blob call needs an
    // explicit schema, and choosing differently would apply a row identifier from one table to the
    // other.
    const char* schema = sqlite3_table_column_metadata(h, "temp", name.constData(), field.constData(), nullptr,
                                                       nullptr, nullptr, nullptr, nullptr) == SQLITE_OK
                             ? "temp"
                             : "main";
    sqlite3_blob* opened = nullptr;
    const int rc = sqlite3_blob_open(h, schema, name.constData(), field.constData(), rowid, write ? 1 : 0, &opened);
    BlobHandle blob(opened); // closed even when the open failed and left a handle
    return rc == SQLITE_OK ? std::move(blob) : BlobHandle();
}

} // namespace

void BlobReader::Closer::operator()(sqlite3_blob* b) const { sqlite3_blob_close(b); }

BlobReader::BlobReader(const QSqlDatabase& db, const QString& table, const QString& column, qint64 rowid)
{
    if (sqlite3* h = Handle(db))
        blob_.reset(OpenBlob(h, table, column, rowid, false).release());
}

qint64 BlobReader::size() const { return blob_ ? sqlite3_blob_bytes(blob_.get()) : 0; }

bool BlobReader::read(qint64 offset, qint64 n, char* to) const
{
    if (!blob_ || offset < 0 || n < 0 || offset + n > size())
        return false;
    // An empty read succeeds without touching `to`. The casts fit once the range check has passed,
    // since SQLite gives a blob's size as an int.
    return n == 0 || sqlite3_blob_read(blob_.get(), to, int(n), int(offset)) == SQLITE_OK;
}

bool blobEquals(const QSqlDatabase& db, const QString& table, const QString& column, qint64 rowid,
                std::initializer_list<QByteArrayView> pieces)
{
    const BlobReader blob(db, table, column, rowid);
    if (!blob.isOpen())
        return false;
    qint64 expected = 0;
    for (QByteArrayView p : pieces)
        expected += p.size();
    // Different lengths settle the answer without reading any content.
    if (blob.size() != expected)
        return false;

    auto block = std::make_unique<char[]>(kBlock);
    qint64 offset = 0;
    for (QByteArrayView p : pieces) {
        // `done` counts within a piece and `offset` across the whole blob. A piece of 100000 bytes
        // is compared as 65536 and then 34464.
        for (qsizetype done = 0; done < p.size();) {
            const qsizetype n = std::min<qsizetype>(kBlock, p.size() - done);
            if (!blob.read(offset, n, block.get()) || std::memcmp(block.get(), p.data() + done, std::size_t(n)) != 0)
                return false;
            done += n;
            offset += n;
        }
    }
    return true;
}

qint64 insertBlobRow(const QSqlDatabase& db, const QString& table, const QList<std::pair<QString, QVariant>>& values,
                     const QString& blobColumn, std::initializer_list<QByteArrayView> pieces, QString* error)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return qint64(-1);
    };
    sqlite3* h = Handle(db);
    if (!h)
        return fail("Base de données fermée");
    qint64 total = 0;
    for (QByteArrayView p : pieces)
        total += p.size();
    // The blob calls take int sizes and offsets, so a larger total is refused before a row exists.
    if (total > std::numeric_limits<int>::max())
        return fail("Données trop volumineuses");
    QStringList names, marks;
    for (const auto& [field, value] : values) {
        names << quoted(field);
        marks << "?";
    }
    names << quoted(blobColumn);
    // An incremental write cannot change a cell's size, so the full length is reserved here. Its
    // parameter comes last, which is why `total` is bound after the values.
    marks << "zeroblob(?)";
    QSqlQuery q(db);
    q.prepare("INSERT INTO " + quoted(table) + " (" + names.join(", ") + ") VALUES (" + marks.join(", ") + ")");
    for (const auto& [field, value] : values)
        q.addBindValue(value);
    q.addBindValue(total);
    if (!q.exec())
        return fail(q.lastError().text());
    const qint64 rowid = q.lastInsertId().toLongLong();
    const auto undo = [&] {
        QSqlQuery d(db);
        d.prepare("DELETE FROM " + quoted(table) + " WHERE rowid = ?");
        d.addBindValue(rowid);
        d.exec();
    };
    const BlobHandle blob = OpenBlob(h, table, blobColumn, rowid, true);
    if (!blob) {
        // The message is copied before the undo, whose own statement would overwrite it.
        const QString why = QString::fromUtf8(sqlite3_errmsg(h));
        undo();
        return fail(why);
    }
    int offset = 0;
    for (QByteArrayView p : pieces) {
        if (sqlite3_blob_write(blob.get(), p.data(), int(p.size()), offset) != SQLITE_OK) {
            const QString why = QString::fromUtf8(sqlite3_errmsg(h));
            undo();
            return fail(why);
        }
        offset += int(p.size());
    }
    return rowid;
}

// Two counters are needed: data_version moves when another connection commits but not for this
// connection's own changes, which the total change count covers. Two failed stamps compare equal,
// so valid() has to be tested before equality means anything.
WriteStamp writeStamp(const QSqlDatabase& db)
{
    sqlite3* h = Handle(db);
    if (!h)
        return {};
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(h, "PRAGMA data_version", -1, &statement, nullptr) != SQLITE_OK)
        return {};
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> owned(statement, sqlite3_finalize);
    if (sqlite3_step(statement) != SQLITE_ROW)
        return {};
    return {qint64(sqlite3_total_changes64(h)), qint64(sqlite3_column_int64(statement, 0))};
}

} // namespace norv::db
