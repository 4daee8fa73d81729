/*
 * Reads rows into memory and inserts copies of them through SQL built from quoted names and bound
 * values. InsertRow walks the target table's own columns and looks for a value for each, so fields
 * the table lacks are dropped. FindOrAddByName searches through the select helpers and falls back
 * on InsertRow when no name matches.
 */
#include "app/exports/rowcopy.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QStringList>

namespace norv::app {

namespace {

// A quote inside the name is doubled, as SQL requires: a"b becomes "a""b".
QString quoted(const QString& name) { return '"' + QString(name).replace('"', "\"\"") + '"'; }

QVariant lookup(const QVariantMap& set, const QString& column, bool& found)
{
    for (auto it = set.begin(); it != set.end(); ++it)
        if (it.key().compare(column, Qt::CaseInsensitive) == 0) {
            found = true;
            return it.value();
        }
    // The flag tells a column that is absent from one deliberately set to a null value.
    found = false;
    return {};
}

} // namespace

std::vector<QSqlRecord> SelectRows(QSqlDatabase db, const QString& sql, const QVariantList& values)
{
    std::vector<QSqlRecord> rows;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        return rows;
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec())
        return rows;
    while (q.next())
        rows.push_back(q.record());
    return rows;
}

std::optional<QSqlRecord> SelectRow(QSqlDatabase db, const QString& sql, const QVariantList& values)
{
    std::vector<QSqlRecord> rows = SelectRows(db, sql, values);
    if (rows.empty())
        return std::nullopt;
    return rows.front();
}

qint64 InsertRow(QSqlDatabase db, const QString& table, const QString& key, const QSqlRecord& from,
                 const QVariantMap& set, QString* error)
{
    const QSqlRecord columns = db.record(table);
    QStringList names;
    QVariantList values;
    for (int i = 0; i < columns.count(); ++i) {
        const QString c = columns.fieldName(i);
        // The key is left out so that the database assigns a new one to the copy.
        if (c.compare(key, Qt::CaseInsensitive) == 0)
            continue;
        bool found = false;
        QVariant v = lookup(set, c, found);
        if (!found) {
            const int at = from.indexOf(c);
            if (at < 0)
                continue;
            v = from.value(at);
        }
        // Names and values grow together, so the nth placeholder receives the nth column's value.
        names << quoted(c);
        values << v;
    }
    QSqlQuery q(db);
    // An empty column list is not valid SQL, hence the DEFAULT VALUES form. Two columns A and B
    // give ("A", "B") VALUES (?, ?).
    const QString sql = names.isEmpty()
                            ? QString("INSERT INTO %1 DEFAULT VALUES").arg(quoted(table))
                            : QString("INSERT INTO %1 (%2) VALUES (%3)")
                                  .arg(quoted(table), names.join(", "), QStringList(names.size(), "?").join(", "));
    if (!q.prepare(sql)) {
        if (error)
            *error = q.lastError().text();
        return -1;
    }
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec()) {
        if (error)
            *error = q.lastError().text();
        return -1;
    }
    return q.lastInsertId().toLongLong();
}

qint64 FindOrAddByName(QSqlDatabase db, const QString& table, const QString& key, const QString& nameField,
                       const QString& name, const QSqlRecord& from)
{
    // Trimming serves this test alone; the comparisons below use the name with its spaces.
    if (name.trimmed().isEmpty())
        return 0;
    const QString sql = QString("SELECT %1 FROM %2 WHERE LOWER(%3) = LOWER(?)").arg(quoted(key), quoted(table), quoted(nameField));
    if (const auto row = SelectRow(db, sql, {name}))
        return row->value(0).toLongLong();
    // SQLite folds only ASCII letters: "É" and "é" are compared here.
    for (const QSqlRecord& row : SelectRows(db, QString("SELECT %1, %2 FROM %3").arg(quoted(key), quoted(nameField), quoted(table))))
        if (row.value(1).toString().compare(name, Qt::CaseInsensitive) == 0)
            return row.value(0).toLongLong();
    // Only the fields of `from` are copied, so the new row carries the name only if `from` does. A
    // failed insertion gives 0, the same as an empty name.
    const qint64 made = InsertRow(db, table, key, from);
    return made < 0 ? 0 : made;
}

} // namespace norv::app
