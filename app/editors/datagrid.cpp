/*
 * Keeps a grid and a dataset on the same row in both directions. Reload fills the model and
 * selects the table's current row; a move in the grid reaches rowSelected, which locates that
 * row's key in the table and emits rowChanged. selecting_ is set while the code itself changes the
 * selection, so that such a change does not move the table in turn.
 */
#include "app/editors/datagrid.h"

#include "app/models/tablemodel.h"
#include "platform/db/table.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QWheelEvent>

namespace norv::app {

TDataGrid::TDataGrid(QWidget* parent) : QTableView(parent), model_(new TTableModel(this))
{
    setModel(model_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { rowSelected(current.row()); });
}

void TDataGrid::Show(db::Table& table, const QStringList& fields, const QStringList& captions)
{
    table_ = &table;
    fields_ = fields;
    captions_ = captions;
    horizontalHeader()->setVisible(!captions.isEmpty());
    Reload();
}

void TDataGrid::Reload()
{
    if (!table_)
        return;
    selecting_ = true;
    model_->Load(*table_, fields_);
    if (!captions_.isEmpty())
        model_->SetCaptions(captions_);
    selecting_ = false;
    selectTableRow();
    emit rowChanged(); // the row's values may have changed
}

void TDataGrid::selectTableRow()
{
    const QString keyField = table_->primaryKey().value(0);
    const int row = table_->isEmpty() ? -1 : model_->RowOfKey(table_->value(keyField));
    selecting_ = true;
    if (row >= 0)
        setCurrentIndex(model_->index(row, 0));
    else
        selectionModel()->clearCurrentIndex();
    selecting_ = false;
}

void TDataGrid::rowSelected(int row)
{
    if (selecting_ || !table_ || row < 0)
        return;
    table_->locate(table_->primaryKey().value(0), model_->Key(row));
    emit rowChanged();
}

void TDataGrid::SeekNearest(const QString& field, const QString& text)
{
    const int rows = model_->rowCount();
    if (rows == 0)
        return;
    // The scan takes the rows as loaded, so it supposes them sorted on the field. With ADAM,
    // LEROY, MARTIN, the text "LE" stops at LEROY, and "Z" matches none and keeps the last row.
    int row = rows - 1;
    for (int r = 0; r < rows; ++r)
        if (model_->Value(r, field).toString().compare(text, Qt::CaseInsensitive) >= 0) {
            row = r;
            break;
        }
    setCurrentIndex(model_->index(row, 0));
}

void TDataGrid::Step(int delta)
{
    // With no current row, row() is -1: a step of 1 reaches row 0, and a step of -1 gives -2,
    // which is ignored.
    const int row = currentIndex().row() + delta;
    if (table_ && table_->isOpen() && row >= 0 && row < model_->rowCount())
        setCurrentIndex(model_->index(row, 0));
}

void TDataGrid::wheelEvent(QWheelEvent* event)
{
    Step(event->angleDelta().y() < 0 ? 1 : -1);
    event->accept();
}

} // namespace norv::app
