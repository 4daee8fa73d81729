/*
 * Turns table definitions into SQLite CREATE statements and reads declared column types back into
 * field types. createTable joins the quoted names with the text from sqlType, adds the primary
 * key, then creates the indexes one by one. Its IF NOT EXISTS clauses let it run again on a table
 * that is already there.
 */
#include "schema.h"

#include "database.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace norv::db {

QString sqlType(const FieldDef& f)
{
    switch (f.type) {
    // An Alpha without a size becomes VARCHAR(255), and fieldType then reads its size back as 255.
    case FieldType::Alpha: return QString("VARCHAR(%1)").arg(f.size > 0 ? f.size : 255);
    case FieldType::Integer: return "INTEGER";
    case FieldType::Short: return "SMALLINT";
    case FieldType::Float: return "DOUBLE";
    case FieldType::Currency: return "NUMERIC";
    case FieldType::Logical: return "BOOLEAN";
    case FieldType::Date: return "DATE";
    case FieldType::Time: return "TIME";
    case FieldType::Timestamp: return "TIMESTAMP";
    case FieldType::Memo: return "TEXT";
    case FieldType::Blob: return "BLOB";
    // The key is part of the column text, so a definition with an AutoInc field must leave
    // primaryKey empty: SQLite refuses two primary keys in one table.
    case FieldType::AutoInc: return "INTEGER PRIMARY KEY AUTOINCREMENT";
    }
    return "TEXT";
}

FieldType fieldType(const QString& declared, int* size)
{
    const QString t = declared.toUpper();
    if (size)
        *size = 0;
    static const QRegularExpression varchar("^VARCHAR\\((\\d+)\\)");
    if (auto m = varchar.match(t); m.hasMatch()) {
        if (size)
            *size = m.captured(1).toInt();
        return FieldType::Alpha;
    }
    if (t.startsWith("SMALLINT")) return FieldType::Short;
    // An AutoInc column also reads back as Integer here; Table::open tells the two apart.
    if (t.startsWith("INTEGER")) return FieldType::Integer;
    if (t.startsWith("DOUBLE")) return FieldType::Float;
    if (t.startsWith("NUMERIC")) return FieldType::Currency;
    if (t.startsWith("BOOLEAN")) return FieldType::Logical;
    if (t.startsWith("DATE")) return FieldType::Date;
    // Tested before TIME, which is a prefix of it.
    if (t.startsWith("TIMESTAMP")) return FieldType::Timestamp;
    if (t.startsWith("TIME")) return FieldType::Time;
    if (t.startsWith("BLOB")) return FieldType::Blob;
    return FieldType::Memo;
}

// SQLite index names are shared by the whole database, so the table name in front keeps equal
// index names of two tables apart: "Data" and "ByName" give "Data:ByName".
QString indexName(const QString& table, const QString& index) { return table + ':' + index; }

bool createTable(QSqlDatabase db, const TableDef& def, QString* error)
{
    QStringList cols;
    for (const auto& f : def.fields)
        cols << quoted(f.name) + ' ' + sqlType(f);
    if (!def.primaryKey.isEmpty()) {
        QStringList k;
        for (const auto& f : def.primaryKey)
            k << quoted(f);
        cols << "PRIMARY KEY (" + k.join(", ") + ")";
    }
    QSqlQuery q(db);
    if (!q.exec("CREATE TABLE IF NOT EXISTS " + quoted(def.name) + " (" + cols.join(", ") + ")")) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    for (const auto& ix : def.indexes) {
        QStringList k;
        for (const auto& f : ix.fields)
            k << quoted(f);
        const QString sql = QString("CREATE %1INDEX IF NOT EXISTS %2 ON %3 (%4)")
                                .arg(ix.unique ? "UNIQUE " : "", quoted(indexName(def.name, ix.name)),
                                     quoted(def.name), k.join(", "));
        // A failure here leaves the table and the earlier indexes created, unless the caller rolls
        // back a transaction around the call.
        if (!q.exec(sql)) {
            if (error)
                *error = q.lastError().text();
            return false;
        }
    }
    return true;
}

} // namespace norv::db
