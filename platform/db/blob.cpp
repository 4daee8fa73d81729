#include "blob.h"

#include <QSqlDriver>
#include <QVariant>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace norv::db {

namespace {

// The SQLite handle under a Qt connection; null for any other driver.
sqlite3* Handle(const QSqlDatabase& db)
{
    if (!db.isOpen() || !db.driver())
        return nullptr;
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

} // namespace

bool blobEquals(const QSqlDatabase& db, const QString& table, const QString& column, qint64 rowid,
                std::initializer_list<QByteArrayView> pieces)
{
    sqlite3* h = Handle(db);
    if (!h)
        return false;
    sqlite3_blob* opened = nullptr;
    const int rc = sqlite3_blob_open(h, "main", table.toUtf8().constData(), column.toUtf8().constData(), rowid, 0,
                                     &opened);
    BlobHandle blob(opened); // closed even when the open failed and left a handle
    if (rc != SQLITE_OK)
        return false;
    qint64 expected = 0;
    for (QByteArrayView p : pieces)
        expected += p.size();
    const int size = sqlite3_blob_bytes(blob.get());
    if (size != expected)
        return false;

    auto block = std::make_unique<char[]>(kBlock);
    int offset = 0;
    for (QByteArrayView p : pieces) {
        for (qsizetype done = 0; done < p.size();) {
            const int n = int(std::min<qsizetype>(kBlock, p.size() - done));
            if (sqlite3_blob_read(blob.get(), block.get(), n, offset) != SQLITE_OK ||
                std::memcmp(block.get(), p.data() + done, std::size_t(n)) != 0)
                return false;
            done += n;
            offset += n;
        }
    }
    return true;
}

} // namespace norv::db
