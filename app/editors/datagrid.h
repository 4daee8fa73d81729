#pragma once
// The read-only grid of the list editors: the rows of a dataset, one selected row that the dataset
// follows, a mouse wheel that moves one row at a time, and a search that goes to the nearest row.
#include <QStringList>
#include <QTableView>

namespace norv::db {
class Table;
}

namespace norv::app {

class TTableModel;

class TDataGrid : public QTableView {
    Q_OBJECT
public:
    explicit TDataGrid(QWidget* parent = nullptr);

    // Shows `fields` of the table's rows, on its current row; the grid's moves move the table.
    void Show(db::Table& table, const QStringList& fields, const QStringList& captions = {});
    // Reads the rows again and shows the table's current row (a row change for the views of it).
    void Reload();
    // Goes to the first row whose `field` is at or after `text` in the table's order (letters
    // compared without regard to case), else to the last row.
    void SeekNearest(const QString& field, const QString& text);
    // Moves one row, when there is one.
    void Step(int delta);

    TTableModel* Model() const { return model_; }
    db::Table* Table() const { return table_; }

signals:
    void rowChanged();

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    void selectTableRow();
    void rowSelected(int row);

    TTableModel* model_ = nullptr;
    db::Table* table_ = nullptr;
    QStringList fields_;
    QStringList captions_;
    bool selecting_ = false;
};

} // namespace norv::app
