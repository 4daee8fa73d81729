#pragma once
// The program's start until its own start-up exists: check the database, initialise the library
// on the data folder, report, close.
#include <QString>
#include <QStringList>

namespace norv::app {

struct HostCheck {
    int dbVersion = 0;  // result of the database check
    int init = 0;       // result of the library's initialisation
    int exit = 0;       // result of closing it
    QString version;    // library version text
    QStringList lines;  // the report, in French

    bool ok() const { return dbVersion == 1 && (init == 1 || init == 2 || init == -5 || init == -6); }
};

// Runs the check; `window` receives the library's messages. `keepOpen` leaves the library
// initialised (the caller closes it).
HostCheck runHostCheck(int window, const QString& alias, bool createAlias, bool keepOpen);

// The text of a result of the library's initialisation.
QString initResultText(int code);

} // namespace norv::app
