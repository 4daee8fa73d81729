#pragma once
// The note of a loaded measurement, written to the measurement's own row (found by its key, not by
// the data module's current row) and to its slots.
#include <QString>

namespace norv::app {

class TMesures;

// True once written. While a new record is pending nothing is written and the user is told to
// validate first; the memo keeps its edit, so leaving it after validation saves it.
bool SaveMesureNote(TMesures& mesures, int slot, const QString& text, bool newRecordPending);

} // namespace norv::app
