#pragma once
// A read-only dataset over an SQL statement, as the original's query components were used: set the
// text, bind the values, open, walk the rows, close. Values reach the statement only as bound
// parameters ('?' in the text). The rows are read at open, so the statement holds no lock after.
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace norv::db {

class Query {
public:
    Query() = default;
    // Database name: an alias, or a folder (it holds a '/').
    explicit Query(QString databaseName, QString sql = {});

    void setDatabaseName(const QString& name);
    const QString& databaseName() const { return databaseName_; }
    // Replaces the text (lines joined with a blank) and forgets the bound values; closes first.
    void setSql(const QString& sql);
    void setSql(const QStringList& lines) { setSql(lines.join(' ')); }
    const QString& sql() const { return sql_; }
    // The values of the '?' marks, in order.
    void setParams(const QVariantList& values) { params_ = values; }

    bool open(); // false with lastError() set
    void close();
    bool isOpen() const { return open_; }
    // Runs a statement that returns no rows.
    bool exec();
    const QString& lastError() const { return error_; }

    int recordCount() const { return int(rows_.size()); }
    bool isEmpty() const { return rows_.empty(); }
    bool first();
    bool next();
    bool eof() const { return eof_; }

    QStringList fieldNames() const;
    QVariant value(const QString& field) const;
    QVariant value(int index) const;
    QString asString(const QString& field) const;
    int asInteger(const QString& field) const;

private:
    bool run(bool keepRows);

    QString databaseName_;
    QString sql_;
    QVariantList params_;
    QString error_;
    bool open_ = false;
    std::vector<QSqlRecord> rows_;
    int pos_ = -1;
    bool eof_ = true;
};

} // namespace norv::db
