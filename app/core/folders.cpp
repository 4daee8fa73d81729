/*
 * Resolves numbered special folders to paths, adds up folder sizes, turns a size into display text
 * and creates owner-only folders. The functions keep no state, but their units differ: FolderSize
 * and DatabaseSaturated work in bytes, while SizeText's thresholds fit a count of thousands of
 * bytes.
 */
#include "app/core/folders.h"

#include "platform/os/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace norv::app {

QString GetSpecialFolder(int id)
{
    QStandardPaths::StandardLocation location;
    switch (id) {
    case 0: location = QStandardPaths::DesktopLocation; break;
    case 5: location = QStandardPaths::DocumentsLocation; break;
    case 13: location = QStandardPaths::MusicLocation; break;
    case 14: location = QStandardPaths::MoviesLocation; break;
    case 26: location = QStandardPaths::GenericConfigLocation; break;
    case 28: location = QStandardPaths::GenericDataLocation; break;
    case 39: location = QStandardPaths::PicturesLocation; break;
    default: return {};
    }
    QString path = QStandardPaths::writableLocation(location);
    // The length test keeps the root "/" whole instead of chopping it to an empty path.
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    return path;
}

qint64 FolderSize(const QString& folder, bool recurse)
{
    qint64 total = 0;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& e : entries) {
        // Links are skipped, so a link back to a parent folder can't cause endless recursion or
        // count a file twice.
        if (e.isSymLink())
            continue;
        if (e.isDir()) {
            // Only sub-folders are filtered by the leading dot; files with such names are still
            // counted.
            if (recurse && !e.fileName().startsWith('.'))
                total += FolderSize(e.filePath(), true);
        } else {
            total += e.size();
        }
    }
    return total;
}

QString SizeText(qint64 size)
{
    // Zero and negative sizes end here too.
    if (size < 1000)
        return "< 1 mo";
    const bool mega = size < 1000000;
    // 1500 gives "  1.5 Mo" and 2500000 gives "  2.5 Go", padded to five characters; asprintf
    // writes a '.' whatever the locale, hence the replacement.
    QString s = QString::asprintf("%5.1f", mega ? double(size) / 1000 : double(size) / 1000000);
    s.replace('.', os::decimalSeparator());
    return s + (mega ? " Mo" : " Go");
}

bool MakePrivateFolder(const QString& folder)
{
    // An existing folder is accepted with its permissions as they are.
    if (QFileInfo(folder).isDir())
        return true;
    if (!QDir().mkpath(folder))
        return false;
    return QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}


bool DatabaseSaturated(qint64 folderBytes)
{
    // More than 1900 units of 1 024 000 bytes, counted in 64 bits: a 32-bit count wraps past 2 GiB
    // and would hide the largest folders.
    return folderBytes > qint64(1900) * 1024000;
}

} // namespace norv::app
