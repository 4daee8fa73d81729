#include "seed.h"

#include "newdatabase.h"
#include "platform/db/database.h"
#include "platform/os/paths.h"

#include <QDir>
#include <QFile>

namespace norv::app {

namespace {
bool writeIfMissing(const QString& path, const QByteArray& text, QString* error)
{
    if (QFile::exists(path))
        return true;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size()) {
        if (error)
            *error = QString("Impossible d'écrire %1").arg(path);
        return false;
    }
    return true;
}

// The simulated plate answers on USB so that a newcomer can record without a plate.
const char* const kLibrarySettings = R"([PLATE]
Interface=USB
NAME=BXEN15
CODE=15
MULTIPLE=0
Simulator=1
Filter=30
UsbFilter=5
vhmFilter=7

[CONFIG]
UnitPressure=0
MesureSystem=0

[DYNAMIC]
Duration=1.0
Freq=100
NBImgMax=200

[POSTURO]
Duration=51.2
Freq=100
NBImgMax=512

[Main]
LastUser=99
BROADCAST=0
)";

const char* const kHostSettings = R"([Main]
Language=12
CreateAlias=1
)";
} // namespace

bool seedDataFolder(const QString& folder, QString* error)
{
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QString("Impossible de créer le dossier %1").arg(folder);
        return false;
    }
    if (!writeIfMissing(os::join(folder, "NORVBOX.INI"), kLibrarySettings, error)
        || !writeIfMissing(os::join(folder, "qoral.INI"), kHostSettings, error))
        return false;
    // Touch the log so that the library keeps it (it appends only to an existing file).
    QFile log(os::join(folder, "_norvbox.log"));
    if (!log.exists() && log.open(QIODevice::WriteOnly))
        log.close();
    const QString data = os::join(folder, "DATA");
    if (!createPracticeDatabase(data, error))
        return false;
    db::closeConnection(data);
    return db::Aliases(folder).add(kDefaultAlias, data);
}

} // namespace norv::app
