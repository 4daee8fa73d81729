#pragma once
// The text of a posturology condition: eyes open or closed, and the stimulations applied.
#include <QString>

namespace norv::db {
class Table;
}

namespace norv::app {

// `situation`: 7 characters, the eyes ("0" open) then one flag per stimulation ("1" active).
// `stimulations`: the stimulation table (names `Nom1` to `Nom6`); left on its last row.
QString StimulationText(const QString& situation, int stimulationKey, db::Table& stimulations);
// The same on the data module's stimulation table.
QString StimulationText(const QString& situation, int stimulationKey);

} // namespace norv::app
