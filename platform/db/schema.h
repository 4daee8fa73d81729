#pragma once
// Table definitions in the original's terms (typed fields with declared sizes, a primary key,
// named secondary indexes), created as SQLite tables.
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace norv::db {

enum class FieldType { Alpha, Integer, Short, Float, Currency, Logical, Date, Time, Timestamp, Memo, Blob, AutoInc };

struct FieldDef {
    QString name;
    FieldType type = FieldType::Alpha;
    int size = 0; // characters of an Alpha field
};

struct IndexDef {
    QString name;
    QStringList fields;
    bool unique = false;
};

struct TableDef {
    QString name;
    QList<FieldDef> fields;
    QStringList primaryKey; // empty when the table's key is its AutoInc field or it has none
    QList<IndexDef> indexes;
};

// The SQL type written for a field; `fieldType` reads it back.
QString sqlType(const FieldDef& f);
FieldType fieldType(const QString& declaredType, int* size = nullptr);

// The stored name of a named index of a table.
QString indexName(const QString& table, const QString& index);

// Creates the table and its indexes; an existing table is left as it is. False with the error text.
bool createTable(QSqlDatabase db, const TableDef& def, QString* error = nullptr);

} // namespace norv::db
