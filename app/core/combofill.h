#pragma once
// A combo box listing the names of a reference table.
class QComboBox;

namespace norv::db {
class Table;
}

namespace norv::app {

// Clears the combo box and adds the field NOM of every row of the table in its current order; a
// closed table is opened for the occasion and closed again.
void FillComboFromTable(QComboBox* combo, db::Table& table);

} // namespace norv::app
