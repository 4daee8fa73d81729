/*
 * Keeps a text file in each shared folder with one file name per line, and deletes by that list.
 * NoteLibraryLinkFiles looks for files on disk, so it has to run after they are written;
 * ClearFolder later removes the listed ones. A file that was never noted survives the clearing.
 */
#include "app/exports/linkfiles.h"

#include "platform/os/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <sys/stat.h>

namespace norv::app {

namespace {
const QString kList = QStringLiteral(".norv99-fichiers");

QStringList listed(const QString& folder)
{
    QFile f(os::join(folder, kList));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
}

// Names are checked both when noted and when read back, so a list line such as "../x" cannot lead
// a deletion outside the folder.
bool plainName(const QString& name)
{
    return !name.isEmpty() && !name.contains('/') && name != "." && name != ".." && name != kList;
}
} // namespace

void NoteMadeFiles(const QString& folder, const QStringList& names)
{
    QStringList all = listed(folder);
    for (const QString& n : names)
        if (plainName(n) && !all.contains(n))
            all << n;
    QFile f(os::join(folder, kList));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write((all.join('\n') + '\n').toUtf8());
}

void NoteLibraryLinkFiles(const QString& folder)
{
    QStringList found;
    for (const char* base : {"DynLF", "DynRF", "Pos", "Dravo", "St"})
        for (const char* ext : {".dat", ".txt", ".bmp"}) {
            const QString name = QString(base) + ext;
            if (QFileInfo::exists(os::join(folder, name)))
                found << name;
        }
    NoteMadeFiles(folder, found);
}

bool ClearFolder(const QString& folder)
{
    if (folder.trimmed().isEmpty() || QDir::isRelativePath(folder) || QDir::cleanPath(folder) == "/")
        return false;
    QStringList kept;
    for (const QString& name : listed(folder)) {
        if (!plainName(name))
            continue;
        const QString path = os::join(folder, name);
        struct stat st {};
        // lstat looks at the entry itself; stat would follow a link and report its target as a
        // plain file.
        const bool exists = ::lstat(QFile::encodeName(path).constData(), &st) == 0;
        // Only a plain file is ours to delete; a link put in its place is left alone.
        if (exists && S_ISREG(st.st_mode) && !QFile::remove(path))
            kept << name;
    }
    // The old list goes first because NoteMadeFiles merges with what is there; names of files
    // deleted, already gone or not plain are thus forgotten.
    QFile::remove(os::join(folder, kList));
    if (!kept.isEmpty())
        NoteMadeFiles(folder, kept);
    return true;
}

} // namespace norv::app
