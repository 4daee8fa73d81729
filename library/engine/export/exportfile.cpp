/*
 * Stores finished export bytes under their name in one step and provides the folder for link
 * files.
 */
#include "exportfile.h"

#include "library/base/globals.h"

#include <QDir>
#include <QSaveFile>

namespace norv::engine {

bool WriteWholeFile(const QString& path, const QByteArray& bytes, bool ownerOnly)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Done before the first byte is written, so that the content is not open to other users in the
    // meantime.
    if (ownerOnly && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    if (file.write(bytes) != bytes.size())
        return false;
    return file.commit();
}

QString LinkFolder()
{
    const QString folder = lib::gDataPath + QLatin1String("link");
    return QDir().mkpath(folder) ? folder + QLatin1Char('/') : QString();
}

} // namespace norv::engine
