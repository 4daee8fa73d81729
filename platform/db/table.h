#pragma once
// A dataset over one table, as the forms of the original used theirs: a current row, first/next/eof,
// locate and find by key, append/edit/post/cancel/delete, typed fields with declared sizes, blobs,
// a simple filter, a named or field-list index that sets the order, a key range, master-detail
// links between two tables, and before-delete and data-change handlers. Values always reach SQL as
// bound parameters; names (table, fields, index) are checked against the table's own before they
// are quoted in.
#include "blob.h"
#include "schema.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace norv::db {

class Table {
public:
    enum class State { Inactive, Browse, Edit, Insert };

    Table() = default;
    Table(QString databaseName, QString tableName);
    ~Table();
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    // Database name: an alias, or a folder (it holds a '/'). Table name with or without ".db".
    void setDatabaseName(const QString& name);
    const QString& databaseName() const { return databaseName_; }
    void setTableName(const QString& name);
    const QString& tableName() const { return table_; }
    QSqlDatabase database() const { return db_; }

    bool open();   // false with lastError() set
    void close();
    bool isOpen() const { return state_ != State::Inactive; }
    State state() const { return state_; }
    const QString& lastError() const { return error_; }

    // Order: field names separated by ';' ("ID_Acq"), or a named index of the table.
    bool setIndexFieldNames(const QString& fields);
    bool setIndexName(const QString& index);
    // Filter: conditions `Field op value` joined by "and"; op one of = <> < > <= >=; value a number
    // or a quoted text. Applied while filtered is on. A blank field differs from every value.
    bool setFilter(const QString& filter);
    const QString& filter() const { return filterText_; }
    void setFiltered(bool on);
    bool filtered() const { return filtered_; }
    // Restricts the rows to those whose leading fields equal the values.
    bool setRange(const QStringList& fields, const QVariantList& values);
    void cancelRange();
    bool refresh();

    // Master-detail link: this table shows only the rows whose leading index fields (the current
    // order, else the primary key) equal the fields `masterFields` of the master's current row, and
    // follows every move and change of the master, going to its own first row. A master that is
    // closed, empty or inserting leaves this table empty. Null master unlinks. Both tables must
    // outlive the link or be destroyed (which unlinks).
    bool setMasterSource(Table* master, const QStringList& masterFields);
    Table* masterSource() const { return master_; }

    int recordCount() const { return int(rows_.size()); }
    bool isEmpty() const { return rows_.empty(); }
    bool first();
    bool last();
    bool next();  // false and eof() at the end
    bool prior();
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    int recNo() const { return pos_ + 1; }

    // Positions on the first row (in the current order) whose fields equal the values.
    bool locate(const QStringList& fields, const QVariantList& values, bool caseInsensitive = false);
    bool locate(const QString& field, const QVariant& value) { return locate(QStringList{field}, {value}); }
    // Positions on the row whose index fields (current order, else the primary key) equal the values.
    bool findKey(const QVariantList& values);

    bool append();
    bool edit();
    bool post();
    void cancel();
    bool deleteRecord();
    // Deletes the rows named by their identifiers (as peekRows gives them) in one unit of work, in
    // one statement rather than a move and a delete per row. The current row stays when it is not
    // one of them, else the table goes to its first row; the rows are read again, as a refresh does,
    // even when the list is empty. A before-delete handler sees each row as the current one,
    // deleted one at a time; a refusal ends the unit of work undone.
    bool deleteRows(const std::vector<qint64>& rowIds);
    // Removes every row of the table (not only the filtered ones).
    bool emptyTable();

    bool hasField(const QString& field) const;
    QStringList fieldNames() const;
    // Fields of the table's primary key, in key order.
    const QStringList& primaryKey() const { return primaryKey_; }
    FieldType fieldTypeOf(const QString& field) const;
    int fieldSize(const QString& field) const;

    QVariant value(const QString& field) const;
    QString asString(const QString& field) const;
    int asInteger(const QString& field) const;
    double asFloat(const QString& field) const;
    bool asBoolean(const QString& field) const;
    QByteArray asBlob(const QString& field) const;
    bool isNull(const QString& field) const;

    // Per row the table shows (filter and range applied, in its order): its row identifier and the
    // values of `fields`, read in one statement that neither moves the current row nor reads the
    // other columns. False with lastError() set.
    bool peekRows(const QStringList& fields, std::vector<std::pair<qint64, QVariantList>>* rows);
    // Whether the blob `field` of the row `rowId` holds exactly the bytes of `pieces`, compared
    // where the database keeps it, never read whole.
    bool blobEquals(qint64 rowId, const QString& field, std::initializer_list<QByteArrayView> pieces) const;
    // The blob `field` of the current row as stored, read a block at a time where the database keeps
    // it; closed outside Browse, on an empty table, or when the field holds no blob.
    BlobReader blobReader(const QString& field) const;
    // In Edit or Insert only; false for an unknown field. Texts are cut to the declared size.
    bool setValue(const QString& field, const QVariant& value);

    // Handlers: before a delete (return false to refuse it; the delete and everything the handler
    // wrote are one unit of work, undone together on refusal or failure), and after the current row
    // moved or the data changed (on open, moves, post, delete, refresh and master moves; not on
    // append, edit or cancel). Linked details follow before the handler runs.
    std::function<bool(Table&)> beforeDelete;
    std::function<void(Table&)> onDataChange;

private:
    struct Column {
        QString name;
        FieldType type;
        int size;
    };
    int column(const QString& field) const;
    QString quotedTable() const;
    bool loadRows();
    bool loadCurrent();
    bool toFirst();
    bool reload();
    void changed();
    void masterChanged();
    void applyMasterRange();
    void unlinkMaster();
    void setError(const QString& e);
    QString whereClause(QVariantList& binds) const;
    QString orderClause() const;

    QString databaseName_;
    QString table_;
    QSqlDatabase db_;
    State state_ = State::Inactive;
    QString error_;

    std::vector<Column> columns_;
    QStringList primaryKey_;
    QStringList order_;
    QString filterText_;
    QString filterSql_;
    QVariantList filterBinds_;
    bool filtered_ = false;
    QStringList rangeFields_;
    QVariantList rangeValues_;
    Table* master_ = nullptr;
    QStringList masterFields_;
    std::vector<Table*> details_;

    std::vector<qint64> rows_; // rowids in the current order
    int pos_ = -1;
    bool eof_ = true;
    bool bof_ = true;
    // The current row's values; its blobs are read at their first use, since a move to a row of a
    // megabyte blob should not copy it for a look at the row's other fields.
    mutable QVariantMap current_;
    qint64 currentRow_ = -1;
    QVariant blobOfCurrent(const QString& key) const;
    void readBlobsOfCurrent();
    QVariantMap buffer_;
    std::unique_ptr<QSqlQuery> rowQuery_; // reads the current row but its blobs; reset after each read
};

} // namespace norv::db
