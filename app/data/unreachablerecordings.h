#pragma once
// A recording is stored by the library before its measurement row is written: a stop between the
// two leaves a recording that no measurement reaches. Such recordings are found at the next start
// and removed through the library (which also removes a posturology series it names).
#include <QList>
#include <QString>

namespace norv::app {

class LibraryApi;

// The recordings of the database that no measurement row names, older than the newest one a
// measurement names: a newer one may belong to an acquisition another program on the same data
// folder is finishing at this very moment.
QList<int> UnreachableRecordings(const QString& database);

// Deletes them through the library; the number removed.
int RemoveUnreachableRecordings(const QString& database, LibraryApi& library);

} // namespace norv::app
