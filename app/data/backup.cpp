/*
 * Fills an existing target folder in three steps: the database through the database layer, the
 * loose files of the data folder, then two whole folder trees. The first failure ends the run, and
 * what was copied before it stays in place. Files reach their final name through copyFile, which
 * copyFolder calls while it descends. Nothing is deleted from the target because it has gone from
 * the source. The counter rule at the end touches no file, so the caller supplies the outcome.
 */
#include "app/data/backup.h"

#include "platform/db/database.h"
#include "platform/os/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>

namespace norv::app {

namespace {
bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

bool copyFile(const QString& from, const QString& to, QString* error)
{
    // Copied beside and renamed over, so that a failed copy keeps the previous one.
    const QString partial = to + ".partial";
    // QFile::copy refuses to overwrite, so a partial file left by an interrupted run would block
    // every later copy.
    QFile::remove(partial);
    if (!QFile::copy(from, partial)) {
        QFile::remove(partial);
        return fail(error, QString("Impossible de copier %1 vers %2").arg(from, to));
    }
    std::error_code renamed;
    // This rename replaces an existing target, which QFile::rename would refuse to do; the error
    // code keeps a failure from throwing.
    std::filesystem::rename(std::filesystem::path(partial.toStdU16String()), std::filesystem::path(to.toStdU16String()),
                            renamed);
    if (renamed) {
        QFile::remove(partial);
        return fail(error, QString("Impossible de remplacer %1").arg(to));
    }
    return true;
}

bool copyFolder(const QString& from, const QString& to, QString* error)
{
    if (!QDir().mkpath(to))
        return fail(error, QString("Impossible de créer %1").arg(to));
    const QFileInfoList entries = QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& e : entries) {
        const QString target = os::join(to, e.fileName());
        // Links are neither followed nor copied; one pointing to a parent folder would make the
        // recursion endless.
        if (e.isSymLink())
            continue;
        if (e.isDir() ? !copyFolder(e.filePath(), target, error) : !copyFile(e.filePath(), target, error))
            return false;
    }
    return true;
}

QString withoutSlash(QString dir)
{
    // With "/x/Documents/" QFileInfo::fileName() is empty, and the content would land directly in
    // the target. The size test keeps a lone "/".
    while (dir.size() > 1 && dir.endsWith('/'))
        dir.chop(1);
    return dir;
}
} // namespace

bool BackupData(const QString& dataFolder, const QString& docsDir, const QString& moviesDir, const QString& target,
                QString* error)
{
    if (!QFileInfo(target).isDir())
        return fail(error, QString("Le dossier %1 n'existe pas").arg(target));
    const QString database = os::join(dataFolder, db::kDatabaseFile);
    if (QFileInfo::exists(database)) {
        if (!db::backupTo(db::connectionForFolder(dataFolder), os::join(target, db::kDatabaseFile), error))
            return false;
    }
    // The other files of the data folder; the database's own files are in the copy above.
    const QFileInfoList files = QDir(dataFolder).entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo& f : files) {
        if (f.size() == 0 || f.fileName().startsWith(db::kDatabaseFile))
            continue;
        if (!copyFile(f.filePath(), os::join(target, f.fileName()), error))
            return false;
    }
    for (const QString& dir : {docsDir, moviesDir}) {
        const QString from = withoutSlash(dir);
        if (from.isEmpty() || !QFileInfo(from).isDir())
            continue;
        if (!copyFolder(from, os::join(target, QFileInfo(from).fileName()), error))
            return false;
    }
    return true;
}

int NextSaveIndex(int saveIndex, bool backupDue, bool backupFolderExists, bool backupOk)
{
    // From 10: a due backup that fails gives 10, one that succeeds 0, a run with none due 11.
    if (backupDue)
        return backupFolderExists && !backupOk ? saveIndex : 0;
    return backupFolderExists ? saveIndex + 1 : 0;
}

} // namespace norv::app
