#pragma once
// A dataset's rows as a Qt table model, for the lists and combo boxes that show a table. The model
// reads the rows once (`Load`) in the dataset's order and keeps them; it is read again when the
// table changed.
#include <QAbstractTableModel>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace norv::db {
class Query;
class Table;
}

namespace norv::app {

class TTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TTableModel(QObject* parent = nullptr);

    // Reads `fields` of every row of `table` in its current order. The table's current row is put
    // back afterwards (its change handler is muted meanwhile); a closed table is opened for the
    // reading and closed again. A master's details follow the walk, so a list of the patient file
    // reads its own dataset rather than the one the program moves on. False when the table cannot
    // be opened or lacks a field; the model is then empty.
    bool Load(db::Table& table, const QStringList& fields);
    // Reads `fields` of every row of an open query, the key from `keyField`: one statement for the
    // whole list, for the long ones. False when a field is missing; the model is then empty.
    bool Load(db::Query& query, const QStringList& fields, const QString& keyField);
    // Header texts of the columns, in the order of the fields (the field names by default).
    void SetCaptions(const QStringList& captions);

    const QStringList& Fields() const { return fields_; }
    QVariant Value(int row, const QString& field) const;
    // The key (first primary-key field) of a row, and the row of a key (-1 when absent).
    QVariant Key(int row) const;
    int RowOfKey(const QVariant& key) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QStringList fields_;
    QStringList captions_;
    std::vector<QVariantList> rows_;
    std::vector<QVariant> keys_;
};

} // namespace norv::app
