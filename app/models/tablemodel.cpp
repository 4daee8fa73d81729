/*
 * Copies the rows of a table or an open query into `rows_`, with one key per row in `keys_`, and
 * answers views and lookups from that copy. Both `Load`s fill the two vectors in step, so a row
 * number holds for either, and do so between the reset signals, so that views drop their old
 * indexes. Later changes of the dataset do not show until the next `Load`.
 */
#include "tablemodel.h"

#include "platform/db/query.h"
#include "platform/db/table.h"

#include <QRegularExpression>

#include <functional>
#include <utility>

namespace norv::app {

TTableModel::TTableModel(QObject* parent) : QAbstractTableModel(parent) {}

namespace {
// Mutes a dataset's change handler and puts its current row back when it goes.
class KeepPlace {
public:
    // The handler is taken out before the walk moves the table, so it hears of none of the rows
    // passed over.
    explicit KeepPlace(db::Table& t) : table_(t), handler_(std::exchange(t.onDataChange, nullptr))
    {
        // An empty table is at both ends at once: no value is read and `key_` stays empty.
        if (!t.eof() || !t.bof())
            for (const QString& f : t.primaryKey())
                key_ << t.value(f);
    }
    ~KeepPlace()
    {
        // The row may have gone meanwhile, hence the first one instead. The handler comes back
        // last, so that this move is not reported to it either.
        if (!key_.isEmpty() && !table_.locate(table_.primaryKey(), key_))
            table_.first();
        table_.onDataChange = std::move(handler_);
    }
    KeepPlace(const KeepPlace&) = delete;
    KeepPlace& operator=(const KeepPlace&) = delete;

private:
    db::Table& table_;
    std::function<void(db::Table&)> handler_;
    QVariantList key_;
};
} // namespace

bool TTableModel::Load(db::Table& table, const QStringList& fields)
{
    beginResetModel();
    fields_ = fields;
    rows_.clear();
    keys_.clear();
    const bool wasOpen = table.isOpen();
    bool ok = wasOpen || table.open();
    for (const QString& f : fields)
        ok = ok && table.hasField(f);
    if (ok) {
        const QString keyField = table.primaryKey().value(0);
        // `place` ends with this block, while the table is still open: its `locate` has to run
        // before the `close` below.
        KeepPlace place(table);
        for (bool more = table.first(); more; more = table.next()) {
            QVariantList row;
            for (const QString& f : fields)
                row << table.value(f);
            rows_.push_back(std::move(row));
            // A row without a key still gets an entry, an invalid one, to keep `keys_` as long as
            // `rows_`.
            keys_.push_back(keyField.isEmpty() ? QVariant() : table.value(keyField));
        }
    }
    if (!wasOpen && table.isOpen())
        table.close();
    endResetModel();
    return ok;
}

bool TTableModel::Load(db::Query& query, const QStringList& fields, const QString& keyField)
{
    beginResetModel();
    fields_ = fields;
    rows_.clear();
    keys_.clear();
    const QStringList names = query.fieldNames();
    std::vector<int> columns;
    bool ok = query.isOpen();
    // The key goes last: with fields A, B and key K, `columns` holds three places, the row loop
    // takes 0 and 1, and `columns.back()` is K's.
    const QStringList wanted = QStringList(fields) << keyField;
    for (const QString& f : wanted) {
        // Escaped and anchored, a name matches only as a whole, in either case: "nom" finds "NOM"
        // but not "PRENOM".
        const qsizetype c = names.indexOf(QRegularExpression("^" + QRegularExpression::escape(f) + "$",
                                                             QRegularExpression::CaseInsensitiveOption));
        ok = ok && c >= 0;
        columns.push_back(int(c));
    }
    if (ok) {
        rows_.reserve(size_t(query.recordCount()));
        keys_.reserve(size_t(query.recordCount()));
        for (bool more = query.first(); more; more = query.next()) {
            QVariantList row;
            for (size_t i = 0; i + 1 < columns.size(); ++i)
                row << query.value(columns[i]);
            rows_.push_back(std::move(row));
            keys_.push_back(query.value(columns.back()));
        }
    }
    endResetModel();
    return ok;
}

void TTableModel::SetCaptions(const QStringList& captions)
{
    captions_ = captions;
    if (!fields_.isEmpty())
        emit headerDataChanged(Qt::Horizontal, 0, int(fields_.size()) - 1);
}

QVariant TTableModel::Value(int row, const QString& field) const
{
    const qsizetype column = fields_.indexOf(field);
    if (row < 0 || row >= rowCount() || column < 0)
        return {};
    return rows_[size_t(row)][column];
}

QVariant TTableModel::Key(int row) const { return row >= 0 && row < rowCount() ? keys_[size_t(row)] : QVariant(); }

// Walks the keys from the start, so of equal keys the first row wins. Invalid entries are passed
// over, otherwise an invalid `key` would find a row that has none.
int TTableModel::RowOfKey(const QVariant& key) const
{
    for (size_t i = 0; i < keys_.size(); ++i)
        if (keys_[i].isValid() && keys_[i] == key)
            return int(i);
    return -1;
}

int TTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

int TTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(fields_.size()); }

QVariant TTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    const QVariant& v = rows_[size_t(index.row())][index.column()];
    return role == Qt::DisplayRole ? QVariant(v.toString()) : v;
}

QVariant TTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    // Captions may be fewer than the fields: with two for three columns, section 2 shows its field
    // name.
    return section < captions_.size() ? captions_[section] : fields_[section];
}

} // namespace norv::app
