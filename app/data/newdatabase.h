#pragma once
// A practice database: every table the program and the library open on the practice's alias, and
// the rows a new installation cannot start without (the version list and the plate catalogue).
#include "platform/db/schema.h"

#include <QList>
#include <QString>

namespace norv::app {

// Version written into the "Data" row of a new "Version" table; the library accepts 3.3 and above.
inline constexpr double kDatabaseVersion = 3.3;

// Every table of a practice database, in creation order: the patient file, the recording storage
// and plate catalogue of the library, the library's step scratch table and the version list.
QList<norv::db::TableDef> PracticeTables();

// Creates the database of `folder` (and the folder) with every table of `PracticeTables()` and the
// seed rows. Tables and rows that exist are left as they are, so a second call changes nothing and
// an older database only gains what it lacks. False with the error text when anything fails; then
// nothing is written.
bool CreatePracticeDatabase(const QString& folder, QString* error = nullptr);

} // namespace norv::app
