#pragma once
// Paradox tables (".DB", with ".MB" for memos and blobs and ".PX" for the primary index), the form
// the exchange archives' scratch tables travel in. Tables are written through pxlib; the blob file
// is read here, since pxlib cannot open one for reading. A table from outside is checked whole
// (header, block chain, rows) before pxlib reads it.
#include "platform/db/schema.h"

#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QString>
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
};
using ParadoxFiles = QList<ParadoxFile>;

// The same files, made in memory and appended to `out`, so that nothing of them lies on a disk.
bool MakeParadoxTable(QSqlDatabase source, const db::TableDef& def, ParadoxFiles& out, QString* error = nullptr);

// Whether the table file is whole: a header that fits the file, a block chain that stays inside
// it, ends and holds the rows the header claims, at most `maxRows` rows. False with the reason.
bool CheckParadoxTable(const QString& dbFile, qint64 maxRows, QString* error = nullptr);

// Reads the table file (checked first) into a new table `name` of `target` with the file's own
// fields in order: dates as "yyyy-MM-dd", times as "HH:mm:ss", logicals as 0/1, texts from the
// table's code page, memos and blobs from the ".MB" beside it. False with the reason, also when
// `stopped` says so.
bool ReadParadoxTable(const QString& dbFile, QSqlDatabase target, const QString& name, qint64 maxRows,
                      QString* error = nullptr, const std::function<bool()>& stopped = {});

} // namespace norv::app
