#pragma once
// The warning of a data folder about to fill the database, shown at the first showing.
#include <QtGlobal>

namespace norv::app {

// A data folder this big (bytes, its own files only) is about to fill the database.
bool DatabaseSaturated(qint64 folderBytes);

} // namespace norv::app
