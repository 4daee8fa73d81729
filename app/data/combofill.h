#pragma once
// A combo box listing the names of a reference table.
class QComboBox;
class QString;

namespace norv::db {
class Table;
}

namespace norv::app {

// The combo box lists the field NOM of every row of the table in its current order, through a table
// model that replaces its list. The table keeps its current row; a closed table is opened for the
// occasion and closed again. An empty list says where it is filled: `editor` names the menu entry
// of the editor (for example "Fichiers > Pathologies").
void FillComboFromTable(QComboBox* combo, db::Table& table, const QString& editor = {});
// An empty list's placeholder names the menu entry where it is filled, as fully as the list's width
// shows (the whole sentence goes in its tooltip); a list with items has none.
void ShowEmptyListHint(QComboBox* combo, const QString& editor);
// Whether the list is empty and says so.
bool ListHintShown(const QComboBox* combo);

} // namespace norv::app
