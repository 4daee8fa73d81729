#pragma once
// The list of an examination's measurements as the pages and the load dialog show it.
#include <QStringList>

class QTableView;

namespace norv::app {

class TTableModel;

// The measurement fields shown, the key first (hidden).
QStringList MesureListFields();
QStringList MesureListCaptions();
// Read-only, whole rows, the key column hidden.
void SetUpMesureList(QTableView* view, TTableModel* model);
// Any record list the same way; `keyed`: the model's first column is its key, hidden.
void SetUpRecordList(QTableView* view, TTableModel* model, bool keyed);

} // namespace norv::app
