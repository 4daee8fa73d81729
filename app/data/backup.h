#pragma once
// The backup made at exit every so many runs: the practice database and its folders, copied into
// the backup folder of the settings.
#include <QString>

namespace norv::app {

// Copies into `target`: a consistent copy of the database of `dataFolder` (open or not), the other
// files of that folder, and the folders `docsDir` and `moviesDir` with their content (as
// "Documents" and "Movies", or whatever their names are). Existing copies are replaced. False with
// the reason at the first failure.
bool BackupData(const QString& dataFolder, const QString& docsDir, const QString& moviesDir, const QString& target,
                QString* error = nullptr);

// The backup counter written at exit: 0 after a backup; kept when a due backup failed, so that the
// next exit tries again; otherwise one more while the backup folder exists, else 0.
int NextSaveIndex(int saveIndex, bool backupDue, bool backupFolderExists, bool backupOk);

} // namespace norv::app
