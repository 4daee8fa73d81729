/*
 * Keeps a cursor over one SQLite table: a list of rowids in filter, range and sort order, a
 * position in it, and the values of the row there. Opening reads the columns and key, then the
 * rowids; each move reads one row, and blobs wait until asked for. append or edit fills a buffer,
 * setValue writes into it, post turns it into an INSERT or UPDATE, and cancel drops it. A table
 * can follow a master, whose current row sets the detail's range; changed() passes moves and
 * changes down that chain, then calls the data handler.
 */
#include "table.h"

#include "blob.h"
#include "database.h"

#include <QDateTime>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <QDeadlineTimer>
#include <QThread>
#include <algorithm>

namespace norv::db {

namespace {

// Gives a value the form in which it is stored and compared: logicals as 1 or 0, date and time
// objects as ISO text, so that text order is time order. A time of 9:05 becomes "09:05:00". Dates
// that are already text pass unchanged, and null stays null.
QVariant toStorage(FieldType t, const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return QVariant();
    switch (t) {
    case FieldType::Logical: return v.toBool() ? 1 : 0;
    case FieldType::Date:
        return v.typeId() == QMetaType::QDate ? QVariant(v.toDate().toString(Qt::ISODate)) : v;
    case FieldType::Time:
        return v.typeId() == QMetaType::QTime ? QVariant(v.toTime().toString("HH:mm:ss")) : v;
    case FieldType::Timestamp:
        return v.typeId() == QMetaType::QDateTime ? QVariant(v.toDateTime().toString(Qt::ISODate)) : v;
    default: return v;
    }
}
} // namespace

Table::Table(QString databaseName, QString tableName)
    : databaseName_(std::move(databaseName)), table_(db::tableName(tableName))
{
}

Table::~Table()
{
    // The links are cut on both sides before close(): the master must not keep a pointer to this
    // table, and with details_ emptied, close() calls back into no detail.
    unlinkMaster();
    for (Table* d : details_)
        d->master_ = nullptr;
    details_.clear();
    close();
}

void Table::setDatabaseName(const QString& name)
{
    // Ignored while the table is open, since the columns, rowids and prepared statement belong to
    // the old database.
    if (!isOpen())
        databaseName_ = name;
}

void Table::setTableName(const QString& name)
{
    if (!isOpen())
        table_ = db::tableName(name);
}

void Table::setError(const QString& e) { error_ = e; }

QString Table::quotedTable() const { return quoted(table_); }

// Index of a field in columns_, or -1 when unknown. Names compare without regard to case, and
// callers use the spelling in columns_ for their SQL.
int Table::column(const QString& field) const
{
    for (size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].name.compare(field, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

bool Table::open()
{
    if (isOpen())
        return true;
    // A statement left from an earlier opening must not outlive the connection handle that is
    // replaced next.
    rowQuery_.reset();
    db_ = db::open(databaseName_);
    if (!db_.isValid() || !db_.isOpen()) {
        setError(QString("Base de données introuvable : %1").arg(databaseName_));
        return false;
    }
    if (!tableExists(db_, table_)) {
        setError(QString("Table introuvable : %1").arg(table_));
        return false;
    }
    // The table's own spelling, so that later statements quote a name that exists.
    QSqlQuery q(db_);
    // A scratch table shadows the stored one of the same name, as statements find it.
    q.prepare("SELECT name, sql FROM sqlite_temp_master WHERE type='table' AND lower(name)=lower(?) UNION ALL "
              "SELECT name, sql FROM sqlite_master WHERE type='table' AND lower(name)=lower(?)");
    q.addBindValue(table_);
    q.addBindValue(table_);
    QString definition;
    // Just the first row is taken. The scratch part of the union comes first, so its definition
    // wins over the stored one.
    if (q.exec() && q.next()) {
        table_ = q.value(0).toString();
        definition = q.value(1).toString();
    }
    columns_.clear();
    primaryKey_.clear();
    if (!q.exec("PRAGMA table_info(" + quotedTable() + ")")) {
        setError(q.lastError().text());
        return false;
    }
    QMap<int, QString> keyOrder;
    while (q.next()) {
        // table_info gives in column 5 the place of a field in the primary key, counted from 1, or
        // 0 outside it. The map sorts by that place: with A at 2 and B at 1 the key is B, A,
        // whatever the column order.
        if (q.value(5).toInt() > 0)
            keyOrder.insert(q.value(5).toInt(), q.value(1).toString());
        int size = 0;
        const FieldType t = q.value(2).toString().contains("AUTOINCREMENT", Qt::CaseInsensitive)
                                ? FieldType::AutoInc
                                : fieldType(q.value(2).toString(), &size);
        columns_.push_back({q.value(1).toString(), t, size});
    }
    primaryKey_ = keyOrder.values();
    // AUTOINCREMENT is not kept in the declared type: find it in the table's statement.
    if (!definition.isEmpty()) {
        const QString& sql = definition;
        for (auto& c : columns_) {
            // Looks for the quoted column name followed by the exact text that sqlType writes for
            // an AutoInc field.
            const QRegularExpression re(QRegularExpression::escape(quoted(c.name)) + "\\s+INTEGER PRIMARY KEY AUTOINCREMENT",
                                        QRegularExpression::CaseInsensitiveOption);
            if (re.match(sql).hasMatch())
                c.type = FieldType::AutoInc;
        }
    }
    // The state must be Browse before toFirst(), which refuses a closed table. It goes back to
    // Inactive when the rows cannot be read.
    state_ = State::Browse;
    if (!loadRows()) {
        state_ = State::Inactive;
        return false;
    }
    toFirst();
    changed();
    return true;
}

// Drops the rows, the pending edit and this table's handle on the connection; the shared
// connection itself stays open for others. The sort order, filter and range settings are kept for
// the next open.
void Table::close()
{
    const bool wasOpen = isOpen();
    state_ = State::Inactive;
    rows_.clear();
    current_.clear();
    currentRow_ = -1;
    buffer_.clear();
    pos_ = -1;
    eof_ = bof_ = true;
    // The statement goes before the handle it was prepared on.
    rowQuery_.reset();
    db_ = QSqlDatabase();
    // The details are told last, when this table already counts as closed, so they find no master
    // row and become empty.
    if (wasOpen)
        for (Table* d : std::vector<Table*>(details_))
            d->masterChanged();
}

// Sets the sort order from a list such as "Name; Date", which gives Name, then Date. An unknown
// field leaves the old order in place; on a closed table the names are taken unchecked. An empty
// text goes back to rowid order.
bool Table::setIndexFieldNames(const QString& fields)
{
    QStringList list;
    for (const QString& f : fields.split(';', Qt::SkipEmptyParts)) {
        const QString t = f.trimmed();
        if (isOpen() && column(t) < 0) {
            setError(QString("Champ inconnu : %1").arg(t));
            return false;
        }
        list << t;
    }
    order_ = list;
    return isOpen() ? refresh() : true;
}

bool Table::setIndexName(const QString& index)
{
    if (index.isEmpty()) {
        order_.clear();
        return isOpen() ? refresh() : true;
    }
    // A closed table can take an index too: its fields are read through the shared connection.
    QSqlDatabase d = isOpen() ? db_ : db::open(databaseName_);
    QSqlQuery q(d);
    if (!q.exec("PRAGMA index_info(" + quoted(indexName(table_, index)) + ")")) {
        setError(q.lastError().text());
        return false;
    }
    QStringList list;
    while (q.next())
        list << q.value(2).toString();
    // SQLite answers index_info for an unknown index with no rows rather than an error, so the
    // empty list is the test.
    if (list.isEmpty()) {
        setError(QString("Index inconnu : %1").arg(index));
        return false;
    }
    order_ = list;
    return isOpen() ? refresh() : true;
}

// Translates a filter into SQL with bound values. It takes comparisons of a field with a number or
// quoted text, joined by "and". From "[Qty] >= 3 and Code <> 'x'" come a Qty >= ? part and a part
// for Code that also accepts null, with 3 and x as values. A text that does not fit is refused and
// leaves no filter set; the loaded rows stay as they are.
bool Table::setFilter(const QString& filter)
{
    filterText_ = filter;
    filterSql_.clear();
    filterBinds_.clear();
    if (filter.trimmed().isEmpty())
        return isOpen() ? refresh() : true;
    static const QRegularExpression cond(
        R"(^\s*\[?([A-Za-z_][A-Za-z0-9_ ]*?)\]?\s*(<>|<=|>=|=|<|>)\s*('(?:[^']|'')*'|"[^"]*"|-?[0-9]+(?:\.[0-9]+)?)\s*$)");
    static const QRegularExpression andSplit(R"(\s+and\s+)", QRegularExpression::CaseInsensitiveOption);
    QStringList parts;
    QVariantList binds;
    for (const QString& c : filter.split(andSplit)) {
        const auto m = cond.match(c);
        if (!m.hasMatch() || (isOpen() && column(m.captured(1)) < 0)) {
            setError(QString("Filtre incorrect : %1").arg(filter));
            filterText_.clear();
            return false;
        }
        QString v = m.captured(3);
        QVariant bound;
        // The outer quotes go and a doubled quote becomes one: 'it''s' is bound as it's.
        if (v.startsWith('\'') || v.startsWith('"'))
            bound = v.mid(1, v.size() - 2).replace("''", "'");
        else if (v.contains('.'))
            bound = v.toDouble();
        else
            bound = v.toLongLong();
        const QString field = quoted(m.captured(1));
        // In SQL a null compared with <> is not true, so without the second test rows with an
        // empty field would drop out.
        if (m.captured(2) == "<>")
            parts << "(" + field + " <> ? OR " + field + " IS NULL)";
        else
            parts << field + ' ' + m.captured(2) + " ?";
        binds << bound;
    }
    filterSql_ = parts.join(" AND ");
    filterBinds_ = binds;
    // With filtering switched off the new filter is just stored, and setFiltered(true) applies it
    // later.
    return isOpen() && filtered_ ? refresh() : true;
}

void Table::setFiltered(bool on)
{
    filtered_ = on;
    if (isOpen())
        refresh();
}

// Links this table to a master, or unlinks it when master is null, which also clears the range.
// The master fields pair by position with the leading fields of this table's order, or of its
// primary key when no order is set.
bool Table::setMasterSource(Table* master, const QStringList& masterFields)
{
    // Walks up the chain of masters. A loop in it would make changed() and masterChanged() call
    // each other without end.
    for (Table* m = master; m; m = m->master_)
        if (m == this)
            return false; // a table cannot follow itself
    unlinkMaster();
    if (master) {
        master_ = master;
        masterFields_ = masterFields;
        master->details_.push_back(this);
    } else {
        rangeFields_.clear();
        rangeValues_.clear();
    }
    if (isOpen())
        masterChanged();
    return true;
}

// Removes the link on both sides but leaves the last range in place; setMasterSource(nullptr)
// clears that itself.
void Table::unlinkMaster()
{
    if (!master_)
        return;
    auto& d = master_->details_;
    d.erase(std::remove(d.begin(), d.end(), this), d.end());
    master_ = nullptr;
    masterFields_.clear();
}

// Rebuilds the range from the master's row. It runs at each load, so a new order or a moved master
// takes effect there. With the key Order, Line and the single master field Id, the range is Order
// = the master's Id.
void Table::applyMasterRange()
{
    if (!master_)
        return;
    const QStringList keys = order_.isEmpty() ? primaryKey_ : order_;
    rangeFields_ = keys.mid(0, masterFields_.size());
    rangeValues_.clear();
    // A master that is inserting has no stored row yet, so its details count as having no parent.
    const bool hasRow = master_->isOpen() && master_->state() != State::Insert && !master_->isEmpty();
    for (int i = 0; i < rangeFields_.size(); ++i)
        rangeValues_ << (hasRow ? master_->value(masterFields_[i]) : QVariant());
    // A null value matches no row, so a master without a row leaves the detail empty; so does an
    // order with fewer fields than the link.
    if (rangeFields_.size() < masterFields_.size()) {
        // whereClause writes a name that is no column as it stands, so this gives "rowid = ?" with
        // a null value, which is true for no row.
        rangeFields_ = QStringList{QStringLiteral("rowid")};
        rangeValues_ = QVariantList{QVariant()};
    }
}

// Called by the master after a move, change or close. The pending edit is dropped because it
// belongs to a row of the old range; then the rows are read again and the news goes on to this
// table's own details.
void Table::masterChanged()
{
    if (!isOpen())
        return;
    if (state_ != State::Browse)
        cancel();
    if (!loadRows())
        return;
    toFirst();
    changed();
}

// Tells the details first, then the handler, so the handler sees details that already fit the new
// row. The loop runs over a copy of the list, as a handler called on the way may link or unlink
// tables.
void Table::changed()
{
    for (Table* d : std::vector<Table*>(details_))
        d->masterChanged();
    if (onDataChange)
        onDataChange(*this);
}

// Limits the rows to those where each field equals its value. Both lists must have the same
// length, and a null value matches no row.
bool Table::setRange(const QStringList& fields, const QVariantList& values)
{
    if (master_)
        return false; // the master sets the range
    if (fields.size() != values.size())
        return false;
    for (const auto& f : fields)
        if (isOpen() && column(f) < 0)
            return false;
    rangeFields_ = fields;
    rangeValues_ = values;
    return isOpen() ? refresh() : true;
}

void Table::cancelRange()
{
    rangeFields_.clear();
    rangeValues_.clear();
    if (isOpen())
        refresh();
}

// Builds the condition from the filter, when switched on, and the range. The values are appended
// to binds in the order of their '?' marks, filter first; a caller that adds conditions must add
// its values after them, as locate() does.
QString Table::whereClause(QVariantList& binds) const
{
    QStringList parts;
    if (filtered_ && !filterSql_.isEmpty()) {
        parts << "(" + filterSql_ + ")";
        binds << filterBinds_;
    }
    for (int i = 0; i < rangeFields_.size(); ++i) {
        const int c = column(rangeFields_[i]);
        parts << (c < 0 ? rangeFields_[i] : quoted(columns_[c].name)) + " = ?";
        binds << toStorage(c < 0 ? FieldType::Memo : columns_[c].type, rangeValues_[i]);
    }
    return parts.isEmpty() ? QString() : " WHERE " + parts.join(" AND ");
}

QString Table::orderClause() const
{
    QStringList ord;
    for (const auto& f : order_)
        ord << quoted(f);
    // The rowid as last key gives rows with equal sort fields a fixed order, so positions do not
    // change between two loads of the same data.
    ord << "rowid";
    return " ORDER BY " + ord.join(", ");
}

// Reads the rowids of the visible rows, not their contents. It leaves pos_ alone, so each caller
// must place the cursor again afterwards. When the query fails, the old list stays.
bool Table::loadRows()
{
    applyMasterRange();
    QVariantList binds;
    const QString sql = "SELECT rowid FROM " + quotedTable() + whereClause(binds) + orderClause();
    QSqlQuery q(db_);
    q.setForwardOnly(true);
    q.prepare(sql);
    for (const auto& b : binds)
        q.addBindValue(b);
    if (!q.exec()) {
        setError(q.lastError().text());
        return false;
    }
    rows_.clear();
    while (q.next())
        rows_.push_back(q.value(0).toLongLong());
    return true;
}

// Reloads and then notifies; reload() does the same work silently.
bool Table::refresh()
{
    if (!reload())
        return false;
    changed();
    return true;
}

bool Table::reload()
{
    if (!isOpen())
        return false;
    // The row is remembered by rowid, since its position may differ after the load. With rowids 4,
    // 7, 9 and the cursor on 7, a new row 2 sorted in front moves pos_ from 1 to 2.
    const qint64 keep = (pos_ >= 0 && pos_ < int(rows_.size())) ? rows_[pos_] : -1;
    if (!loadRows())
        return false;
    pos_ = -1;
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i] == keep)
            pos_ = int(i);
    if (pos_ < 0) {
        toFirst(); // an empty result is still a successful refresh
        return true;
    }
    eof_ = bof_ = false;
    return loadCurrent();
}

// Reads the row at pos_ into current_, under lower-case field names. The old values go first, so a
// failure leaves no row rather than the previous one. Blob columns are left out and read by
// blobOfCurrent.
bool Table::loadCurrent()
{
    current_.clear();
    currentRow_ = -1;
    if (pos_ < 0 || pos_ >= int(rows_.size()))
        return false;
    // Every move reads one row: the statement is prepared once per open and reset after each read,
    // so that it holds no read snapshot between moves. A statement the connection has dropped
    // meanwhile (closed, schema gone) is prepared afresh once.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!rowQuery_) {
            rowQuery_ = std::make_unique<QSqlQuery>(db_);
            rowQuery_->setForwardOnly(true);
            QStringList read;
            for (const auto& c : columns_)
                if (c.type != FieldType::Blob)
                    read << quoted(c.name);
            // A table with nothing but blob columns still needs something to select, to learn
            // whether the row exists.
            if (read.isEmpty())
                read << "rowid";
            if (!rowQuery_->prepare("SELECT " + read.join(", ") + " FROM " + quotedTable() + " WHERE rowid = ?")) {
                setError(rowQuery_->lastError().text());
                rowQuery_.reset();
                return false;
            }
        }
        QSqlQuery& q = *rowQuery_;
        q.bindValue(0, rows_[pos_]);
        if (!q.exec()) {
            setError(q.lastError().text());
            // Dropping the statement makes the second attempt prepare a new one; a second failure
            // ends the loop with false.
            rowQuery_.reset();
            continue;
        }
        const bool found = q.next();
        if (found) {
            const QSqlRecord r = q.record();
            for (int i = 0; i < r.count(); ++i)
                current_.insert(r.fieldName(i).toLower(), r.value(i));
            currentRow_ = rows_[pos_];
        } else {
            setError(q.lastError().text());
        }
        q.finish();
        return found;
    }
    return false;
}

// Value of a field of the current row; the key must be in lower case. Values already in current_
// are returned directly. A blob is read on first use and kept there, so asking again costs no
// query. Unknown names give null.
QVariant Table::blobOfCurrent(const QString& key) const
{
    const auto known = current_.constFind(key);
    if (known != current_.constEnd() || currentRow_ < 0)
        return known != current_.constEnd() ? *known : QVariant();
    const int c = column(key);
    if (c < 0 || columns_[c].type != FieldType::Blob)
        return QVariant();
    QSqlQuery q(db_);
    q.setForwardOnly(true);
    q.prepare("SELECT " + quoted(columns_[c].name) + " FROM " + quotedTable() + " WHERE rowid = ?");
    q.addBindValue(currentRow_);
    const QVariant v = q.exec() && q.next() ? q.value(0) : QVariant();
    current_.insert(key, v);
    return v;
}

// Needed before an edit: from then on value() reads the buffer alone, and a blob missing there
// would look null.
void Table::readBlobsOfCurrent()
{
    for (const auto& c : columns_)
        if (c.type == FieldType::Blob)
            blobOfCurrent(c.name.toLower());
}

bool Table::first()
{
    const bool ok = toFirst();
    if (isOpen())
        changed();
    return ok;
}

// Moves to the first row without notifying, for callers that still have work to do and call
// changed() once at the end. With no rows both ends are set and the result is false.
bool Table::toFirst()
{
    if (!isOpen())
        return false;
    if (state_ != State::Browse)
        cancel();
    bof_ = true;
    if (rows_.empty()) {
        pos_ = -1;
        eof_ = true;
        current_.clear();
        currentRow_ = -1;
        return false;
    }
    pos_ = 0;
    eof_ = false;
    return loadCurrent();
}

bool Table::last()
{
    if (!isOpen() || rows_.empty())
        return first();
    if (state_ != State::Browse)
        cancel();
    pos_ = int(rows_.size()) - 1;
    // eof_ is true on arrival here, whereas next() sets it on the attempt to go past the last row.
    // With 3 rows, two calls of next() reach position 2 with eof_ false, and the third sets it.
    eof_ = true;
    bof_ = false;
    const bool ok = loadCurrent();
    changed();
    return ok;
}

bool Table::next()
{
    if (!isOpen() || rows_.empty()) {
        eof_ = true;
        return false;
    }
    // At the end the cursor stays on the last row, a pending edit is kept and nobody is notified.
    if (pos_ + 1 >= int(rows_.size())) {
        eof_ = true;
        return false;
    }
    if (state_ != State::Browse)
        cancel();
    ++pos_;
    bof_ = false;
    const bool ok = loadCurrent();
    changed();
    return ok;
}

bool Table::prior()
{
    // Covers the first row and an empty table alike: the cursor does not move and bof_ is set.
    if (!isOpen() || pos_ <= 0) {
        bof_ = true;
        return false;
    }
    if (state_ != State::Browse)
        cancel();
    --pos_;
    eof_ = false;
    const bool ok = loadCurrent();
    changed();
    return ok;
}

// Moves to the first row, in the current order, whose fields equal the values. The search keeps to
// the filter and range. When nothing is found, the position and a pending edit stay as they were.
bool Table::locate(const QStringList& fields, const QVariantList& values, bool caseInsensitive)
{
    if (!isOpen() || fields.size() != values.size() || fields.isEmpty())
        return false;
    QVariantList binds;
    QString where = whereClause(binds);
    QStringList conds;
    for (int i = 0; i < fields.size(); ++i) {
        const int c = column(fields[i]);
        if (c < 0)
            return false;
        // "= ?" with a null is true for no row, so a null value needs its own test and binds
        // nothing.
        if (values[i].isNull()) {
            conds << quoted(columns_[c].name) + " IS NULL";
            continue;
        }
        conds << (caseInsensitive ? "lower(" + quoted(columns_[c].name) + ") = lower(?)" : quoted(columns_[c].name) + " = ?");
        binds << toStorage(columns_[c].type, values[i]);
    }
    where += (where.isEmpty() ? " WHERE " : " AND ") + conds.join(" AND ");
    QSqlQuery q(db_);
    q.prepare("SELECT rowid FROM " + quotedTable() + where);
    for (const auto& b : binds)
        q.addBindValue(b);
    if (!q.exec()) {
        setError(q.lastError().text());
        return false;
    }
    QSet<qint64> hits;
    while (q.next())
        hits.insert(q.value(0).toLongLong());
    if (hits.isEmpty())
        return false;
    // The query has no order of its own; walking rows_ picks the first hit as the user sees the
    // rows. A row stored by others since the last load is not in rows_ and is not found.
    for (size_t i = 0; i < rows_.size(); ++i)
        if (hits.contains(rows_[i])) {
            if (state_ != State::Browse)
                cancel();
            pos_ = int(i);
            eof_ = bof_ = false;
            const bool ok = loadCurrent();
            changed();
            return ok;
        }
    return false;
}

bool Table::findKey(const QVariantList& values)
{
    // Fewer values than key fields are allowed: with the order A, B, C and the one value 5, the
    // search is for A = 5.
    const QStringList fields = order_.isEmpty() ? primaryKey_ : order_;
    if (values.size() > fields.size() || values.isEmpty())
        return false;
    return locate(fields.mid(0, values.size()), values);
}

// Starts a new row in the buffer; nothing is stored before post(). The cursor stays where it was,
// so cancel() returns to that row.
bool Table::append()
{
    if (!isOpen())
        return false;
    if (state_ != State::Browse)
        cancel();
    buffer_.clear();
    // The new row starts with the range values, which makes it a child of the current master row
    // without the caller setting the link fields.
    for (int i = 0; i < rangeFields_.size(); ++i)
        buffer_.insert(rangeFields_[i].toLower(), rangeValues_[i]);
    state_ = State::Insert;
    return true;
}

bool Table::edit()
{
    if (!isOpen() || pos_ < 0)
        return false;
    if (state_ == State::Edit)
        return true;
    // The buffer starts as a full copy of the row, blobs included, so that post() can tell changed
    // fields from unchanged ones.
    readBlobsOfCurrent();
    buffer_ = current_;
    state_ = State::Edit;
    return true;
}

// Drops the buffer and goes back to browsing. It neither moves the cursor nor notifies; current_
// still holds the stored values.
void Table::cancel()
{
    if (!isOpen())
        return;
    buffer_.clear();
    state_ = State::Browse;
}

bool Table::setValue(const QString& field, const QVariant& value)
{
    if (state_ != State::Edit && state_ != State::Insert)
        return false;
    const int c = column(field);
    if (c < 0)
        return false;
    QVariant v = value;
    // Text longer than the declared size is cut, not refused: with size 5, "abcdefg" is kept as
    // "abcde". SQLite itself does not enforce the size of a VARCHAR.
    if (columns_[c].type == FieldType::Alpha && columns_[c].size > 0 && !v.isNull()) {
        const QString s = v.toString();
        if (s.size() > columns_[c].size)
            v = s.left(columns_[c].size);
    }
    // Kept in stored form, so that post() compares like with like.
    buffer_.insert(columns_[c].name.toLower(), toStorage(columns_[c].type, v));
    return true;
}

namespace {
// Another program on the same data folder may hold the write lock past the busy wait (a large
// recording being stored): a write outside a transaction is tried again rather than lost.
bool execWaiting(QSqlQuery& q, const QSqlDatabase& db)
{
    // Up to 30 seconds, with 50 ms between tries, during which the calling thread is blocked. The
    // deadline is looked at after a failed try, so at least one is made. Inside a transaction a
    // busy error goes straight back to the caller.
    QDeadlineTimer deadline(30000);
    while (!q.exec()) {
        if (!isBusy(q.lastError()) || inTransaction(db) || deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    return true;
}
} // namespace

// Stores the buffer. A row being browsed has nothing to store and counts as success; a closed
// table gives false. When the statement fails, the state and the buffer stay, so the caller can
// correct the values, post again or cancel.
bool Table::post()
{
    if (state_ != State::Edit && state_ != State::Insert)
        return state_ == State::Browse;
    QStringList names;
    QVariantList binds;
    for (const auto& c : columns_) {
        const QString k = c.name.toLower();
        // On an insert, a field that was not set is left out of the statement and gets the
        // column's default.
        if (!buffer_.contains(k))
            continue;
        // On an edit just the changed fields are written. Null is compared separately, so that a
        // change between null and an empty text counts even where the two variants compare equal.
        if (state_ == State::Edit && buffer_.value(k) == current_.value(k) && buffer_.value(k).isNull() == current_.value(k).isNull())
            continue;
        names << quoted(c.name);
        binds << buffer_.value(k);
    }
    QSqlQuery q(db_);
    qint64 rowid = -1;
    if (state_ == State::Insert) {
        QStringList marks;
        for (int i = 0; i < names.size(); ++i)
            marks << "?";
        // SQL has no INSERT with an empty column list, so a row with no field set uses DEFAULT
        // VALUES.
        q.prepare(names.isEmpty() ? "INSERT INTO " + quotedTable() + " DEFAULT VALUES"
                                  : "INSERT INTO " + quotedTable() + " (" + names.join(", ") + ") VALUES (" + marks.join(", ") + ")");
        for (const auto& b : binds)
            q.addBindValue(b);
        if (!execWaiting(q, db_)) {
            setError(q.lastError().text());
            return false;
        }
        rowid = q.lastInsertId().toLongLong();
    } else {
        rowid = rows_[pos_];
        if (!names.isEmpty()) {
            QStringList sets;
            for (const auto& n : names)
                sets << n + " = ?";
            q.prepare("UPDATE " + quotedTable() + " SET " + sets.join(", ") + " WHERE rowid = ?");
            for (const auto& b : binds)
                q.addBindValue(b);
            // Bound last, for the '?' of the WHERE that follows the SET list.
            q.addBindValue(rowid);
            if (!execWaiting(q, db_)) {
                setError(q.lastError().text());
                return false;
            }
        }
    }
    state_ = State::Browse;
    buffer_.clear();
    // The stored values may have moved the row in the sort order or out of the filter, so the list
    // is read again and the row looked up by rowid.
    loadRows();
    pos_ = -1;
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i] == rowid)
            pos_ = int(i);
    if (pos_ < 0)
        toFirst(); // the new row lies outside the filter or range
    else {
        eof_ = bof_ = false;
        loadCurrent();
    }
    changed();
    return true;
}

// Deletes the current row, or just gives up a row that is being inserted. beforeDelete runs in the
// same unit of work, so what it changed in the database is rolled back when it refuses or the
// deletion fails.
bool Table::deleteRecord()
{
    if (!isOpen() || pos_ < 0 || pos_ >= int(rows_.size()))
        return false;
    if (state_ == State::Insert) {
        cancel();
        return true;
    }
    cancel();
    // Taken before the hook runs, since the hook may move the cursor or reload the rows.
    const qint64 victim = rows_[pos_];
    {
        Savepoint work(db_);
        if (!work.ok()) {
            setError(db_.lastError().text());
            return false;
        }
        if (beforeDelete && !beforeDelete(*this))
            return false;
        QSqlQuery q(db_);
        q.prepare("DELETE FROM " + quotedTable() + " WHERE rowid = ?");
        q.addBindValue(victim);
        if (!q.exec()) {
            setError(q.lastError().text());
            return false;
        }
        if (!work.release()) {
            setError(db_.lastError().text());
            return false;
        }
    }
    // The place of the deleted row is looked up again for the same reason, and the cursor then
    // takes the row that moved into it. Of 3 rows, deleting position 1 leaves the cursor at 1, on
    // the former third row; deleting position 2 gives 1 by the clamp.
    int at = pos_;
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i] == victim)
            at = int(i);
    loadRows();
    if (rows_.empty()) {
        toFirst();
    } else {
        pos_ = std::clamp(at, 0, int(rows_.size()) - 1);
        eof_ = bof_ = false;
        loadCurrent();
    }
    changed();
    return true;
}

// Deletes several rows as one unit: all go or, on a failure, none. An empty list succeeds and just
// reloads. Afterwards the cursor returns to its row if that is still there, else to the first.
bool Table::deleteRows(const std::vector<qint64>& rowIds)
{
    if (!isOpen())
        return false;
    cancel();
    const qint64 keep = (pos_ >= 0 && pos_ < int(rows_.size())) ? rows_[pos_] : -1;
    bool done = rowIds.empty();
    if (!done) {
        Savepoint work(db_);
        if (!work.ok()) {
            setError(db_.lastError().text());
            return false;
        }
        // With a hook the rows go one by one through deleteRecord(), whose savepoint nests in this
        // one. The cursor must stand on each row first, because the hook reads the table it is
        // given.
        if (beforeDelete) {
            done = loadRows();
            for (const qint64 id : rowIds) {
                const auto at = std::find(rows_.begin(), rows_.end(), id);
                // Ids outside the visible rows, deleted by an earlier hook or listed twice are
                // passed over without failing. After a failure the remaining ids are passed over
                // too.
                if (!done || at == rows_.end())
                    continue;
                pos_ = int(at - rows_.begin());
                eof_ = bof_ = false;
                done = loadCurrent() && deleteRecord();
            }
        } else {
            // A few rows per statement, far below the bound parameters SQLite takes in one.
            constexpr std::size_t kPerStatement = 100;
            done = true;
            for (std::size_t from = 0; done && from < rowIds.size(); from += kPerStatement) {
                // 250 ids go in three statements of 100, 100 and 50. This path goes by rowid alone
                // and does not look at the filter or range.
                const std::size_t n = std::min(kPerStatement, rowIds.size() - from);
                QSqlQuery q(db_);
                q.prepare("DELETE FROM " + quotedTable() + " WHERE rowid IN (" +
                          QStringList(qsizetype(n), QStringLiteral("?")).join(", ") + ")");
                for (std::size_t i = 0; i < n; ++i)
                    q.addBindValue(rowIds[from + i]);
                done = q.exec();
                if (!done)
                    setError(q.lastError().text());
            }
        }
        // When done is false the savepoint is not released and rolls back at the end of this
        // block, so the load below finds the rows back in place.
        if (done && !work.release()) {
            setError(db_.lastError().text());
            done = false;
        }
    }
    loadRows();
    const auto at = std::find(rows_.begin(), rows_.end(), keep);
    if (keep < 0 || at == rows_.end()) {
        toFirst();
    } else {
        pos_ = int(at - rows_.begin());
        eof_ = bof_ = false;
        loadCurrent();
    }
    changed();
    return done;
}

// Deletes all rows of the table, whatever the filter or range, and without calling beforeDelete.
// It also works on a closed table, through the shared connection.
bool Table::emptyTable()
{
    QSqlDatabase d = isOpen() ? db_ : db::open(databaseName_);
    if (!d.isOpen() || !tableExists(d, table_))
        return false;
    QSqlQuery q(d);
    if (!q.exec("DELETE FROM " + quoted(db::tableName(table_)))) {
        setError(q.lastError().text());
        return false;
    }
    if (isOpen()) {
        cancel();
        loadRows();
        toFirst();
        changed();
    }
    return true;
}

bool Table::hasField(const QString& field) const { return column(field) >= 0; }

QStringList Table::fieldNames() const
{
    QStringList out;
    for (const auto& c : columns_)
        out << c.name;
    return out;
}

FieldType Table::fieldTypeOf(const QString& field) const
{
    const int c = column(field);
    // An unknown field reads as Memo; hasField() tells it from a real one.
    return c < 0 ? FieldType::Memo : columns_[c].type;
}

int Table::fieldSize(const QString& field) const
{
    const int c = column(field);
    return c < 0 ? 0 : columns_[c].size;
}

// While editing or inserting, the pending values are read, so a field not yet set in a new row is
// null. Otherwise the stored row answers, and a blob may be fetched at this point.
QVariant Table::value(const QString& field) const
{
    const QString k = field.toLower();
    if (state_ == State::Edit || state_ == State::Insert)
        return buffer_.value(k);
    return blobOfCurrent(k);
}

QString Table::asString(const QString& field) const
{
    const QVariant v = value(field);
    return v.isNull() ? QString() : v.toString();
}

int Table::asInteger(const QString& field) const { return value(field).toInt(); }
double Table::asFloat(const QString& field) const { return value(field).toDouble(); }
bool Table::asBoolean(const QString& field) const
{
    const QVariant v = value(field);
    // Text is true for "1" and "true" in any case, and false for other text. Numbers are true when
    // not 0, and null is false.
    if (v.typeId() == QMetaType::QString)
        return v.toString() == "1" || v.toString().compare("true", Qt::CaseInsensitive) == 0;
    return v.toInt() != 0;
}
QByteArray Table::asBlob(const QString& field) const { return value(field).toByteArray(); }
bool Table::isNull(const QString& field) const { return value(field).isNull(); }

// Reads some fields of all visible rows in one query, in the current order, without moving the
// cursor or notifying. Pending edits are not seen. The output list is cleared first, even when the
// call then fails.
bool Table::peekRows(const QStringList& fields, std::vector<std::pair<qint64, QVariantList>>* rows)
{
    rows->clear();
    if (!isOpen())
        return false;
    QStringList selected{QStringLiteral("rowid")};
    for (const QString& f : fields) {
        const int c = column(f);
        if (c < 0) {
            setError(QString("Champ inconnu : %1").arg(f));
            return false;
        }
        selected << quoted(columns_[c].name);
    }
    QVariantList binds;
    QSqlQuery q(db_);
    q.setForwardOnly(true);
    q.prepare("SELECT " + selected.join(", ") + " FROM " + quotedTable() + whereClause(binds) + orderClause());
    for (const auto& b : binds)
        q.addBindValue(b);
    if (!q.exec()) {
        setError(q.lastError().text());
        return false;
    }
    while (q.next()) {
        QVariantList values;
        // Column 0 is the rowid, so the requested fields start at 1, in the order they were asked
        // for.
        for (int i = 1; i <= fields.size(); ++i)
            values << q.value(i);
        rows->emplace_back(q.value(0).toLongLong(), std::move(values));
    }
    return true;
}

// Works on any row by its rowid, not just the current one. A closed table or an unknown field
// gives false.
bool Table::blobEquals(qint64 rowId, const QString& field, std::initializer_list<QByteArrayView> pieces) const
{
    const int c = column(field);
    return isOpen() && c >= 0 && db::blobEquals(db_, table_, columns_[c].name, rowId, pieces);
}

BlobReader Table::blobReader(const QString& field) const
{
    const int c = column(field);
    // A reader goes to the stored blob, so it is given out just while browsing; during an edit the
    // buffer may hold another value. In the other cases the result is a default reader.
    if (state_ != State::Browse || currentRow_ < 0 || c < 0 || columns_[c].type != FieldType::Blob)
        return BlobReader();
    return BlobReader(db_, table_, columns_[c].name, currentRow_);
}

} // namespace norv::db
