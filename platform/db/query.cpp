/*
 * Runs one SQL statement on a shared connection and keeps its result rows in memory. open() and
 * exec() both go through run(), which drops the old result, prepares the text, binds the values in
 * order and executes; open() also copies the rows and stands on the first. Walking and reading
 * then work on that copy, without the database.
 */
#include "query.h"

#include "database.h"

#include <QSqlError>
#include <QSqlQuery>

namespace norv::db {

Query::Query(QString databaseName, QString sql) : databaseName_(std::move(databaseName)), sql_(std::move(sql)) {}

void Query::setDatabaseName(const QString& name)
{
    close();
    databaseName_ = name;
}

void Query::setSql(const QString& sql)
{
    close();
    sql_ = sql;
    params_.clear();
}

bool Query::run(bool keepRows)
{
    // Closed before anything can fail, so a failed run leaves no rows of the previous one.
    close();
    QSqlDatabase db = db::open(databaseName_);
    if (!db.isValid() || !db.isOpen()) {
        error_ = QString("Base de données introuvable : %1").arg(databaseName_);
        return false;
    }
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql_)) {
        error_ = q.lastError().text();
        return false;
    }
    for (const auto& p : params_)
        q.addBindValue(p);
    if (!q.exec()) {
        error_ = q.lastError().text();
        return false;
    }
    if (keepRows) {
        while (q.next())
            rows_.push_back(q.record());
        open_ = true;
        first();
    }
    return true;
}

bool Query::open() { return run(true); }

bool Query::exec() { return run(false); }

void Query::close()
{
    open_ = false;
    rows_.clear();
    pos_ = -1;
    eof_ = true;
}

bool Query::first()
{
    pos_ = rows_.empty() ? -1 : 0;
    eof_ = rows_.empty();
    return !eof_;
}

bool Query::next()
{
    // On the last row the position stays: with 3 rows and pos_ 2, eof_ turns true and that row can
    // still be read.
    if (pos_ + 1 >= int(rows_.size())) {
        eof_ = true;
        return false;
    }
    ++pos_;
    return true;
}

QStringList Query::fieldNames() const
{
    QStringList out;
    // The names come from the first row, so an empty result has none.
    if (!rows_.empty())
        for (int i = 0; i < rows_.front().count(); ++i)
            out << rows_.front().fieldName(i);
    return out;
}

QVariant Query::value(const QString& field) const
{
    if (pos_ < 0 || pos_ >= int(rows_.size()))
        return {};
    const QSqlRecord& r = rows_[pos_];
    // When a join returns two columns of the same name, the first one wins.
    for (int i = 0; i < r.count(); ++i)
        if (r.fieldName(i).compare(field, Qt::CaseInsensitive) == 0)
            return r.value(i);
    return {};
}

QVariant Query::value(int index) const
{
    if (pos_ < 0 || pos_ >= int(rows_.size()))
        return {};
    return rows_[pos_].value(index);
}

QString Query::asString(const QString& field) const
{
    const QVariant v = value(field);
    return v.isNull() ? QString() : v.toString();
}

int Query::asInteger(const QString& field) const { return value(field).toInt(); }

} // namespace norv::db
