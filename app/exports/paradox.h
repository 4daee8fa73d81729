#pragma once
// Paradox tables (".DB", with ".MB" for memos and blobs and ".PX" for the primary index), the form
// the exchange archives' scratch tables travel in. Tables are written through pxlib; the blob file
// is read here, since pxlib cannot open one for reading. A table from outside is checked whole
// (header, block chain, rows) before pxlib reads it.
#include "platform/db/schema.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <functional>

namespace norv::app {

// Writes the rows of `table` of `source` (ordered by its first field) as the Paradox table
// `folder`/`def.name`.DB with `def`'s fields in order, the first one the primary key, its ".PX"
// and, for each single-field index of `def`, the secondary index pair ".Xnn"/".Ynn" (nn the field's
// number in hexadecimal). Memo and blob fields take their in-record size from FieldDef::size.
// False with the reason.
bool WriteParadoxTable(QSqlDatabase source, const db::TableDef& def, const QString& folder, QString* error = nullptr);

// One file of a table made in memory ("TmpPat.DB", "TmpPat.PX" ...).
struct ParadoxFile {
    QString name;
    QByteArray bytes;
    bool packed = false; // mostly data compressed already, such as recordings: not deflated again
};
using ParadoxFiles = QList<ParadoxFile>;

// The blobs of a table kept out of the source database: those of its null blob cells, by field
// name and the row's key (its first field), null when there are none; `total` their size, so that
// the blob file takes its room at once.
struct OutsideBlobs {
    std::function<QByteArray(const QString& field, const QVariant& key)> bytes;
    qint64 total = 0;
};

// The same files, made in memory and appended to `out`, so that nothing of them lies on a disk.
bool MakeParadoxTable(QSqlDatabase source, const db::TableDef& def, ParadoxFiles& out, QString* error = nullptr,
                      const OutsideBlobs& outside = {});

// Whether the table file is whole: a header that fits the file, a block chain that stays inside
// it, ends and holds the rows the header claims, at most `maxRows` rows. False with the reason.
bool CheckParadoxTable(const QString& dbFile, qint64 maxRows, QString* error = nullptr);
// The same over the table file's bytes, `name` the file's in messages.
bool CheckParadoxTable(QByteArrayView dbFile, const QString& name, qint64 maxRows, QString* error = nullptr);

// Reads the table file (checked first) into a new table `name` of `target` with the file's own
// fields in order: dates as "yyyy-MM-dd", times as "HH:mm:ss", logicals as 0/1, texts from the
// table's code page, memos and blobs from the ".MB" beside it. False with the reason, also when
// `stopped` says so.
bool ReadParadoxTable(const QString& dbFile, QSqlDatabase target, const QString& name, qint64 maxRows,
                      QString* error = nullptr, const std::function<bool()>& stopped = {});
// The same over the bytes of the table file (named `fileName`) and of its blob file (empty when
// there is none), which an archive read in memory gives.
// `keep`, when given, is offered each blob cell's bytes with its field's name and the row's key
// (its first field); the cell of a blob it keeps stays null in `target`.
using KeepBlob = std::function<bool(const QString& field, const QVariant& key, const QByteArray& bytes)>;
bool ReadParadoxTable(const QByteArray& dbFile, const QByteArray& blobFile, const QString& fileName, QSqlDatabase target,
                      const QString& name, qint64 maxRows, QString* error = nullptr,
                      const std::function<bool()>& stopped = {}, const KeepBlob& keep = {});

} // namespace norv::app
