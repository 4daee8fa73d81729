#pragma once
// Reading exchange archives into the practice database: the patient found or made, the
// examinations not yet there appended with their sheets, documents, measurements and recordings,
// the carried files copied into the installation's folders without overwriting anything. Each
// archive is one unit of work: a failure leaves the database and the folders as they were.
#include "app/exports/exchangearchive.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace norv::app {

// The folder, inside the link folder, of the archives that could not be imported.
inline const QString kAsideFolder = QStringLiteral("Non importés");

class ExamImport {
public:
    explicit ExamImport(QString alias);

    int User = 0; // the current user, owner of the rows made

    // Imports every non-empty "*.NRV" of the folder unattended, also those that come while it
    // runs. Each is first moved into the folder's kAsideFolder, deleted once imported and left
    // there, never read again unattended, when it fails.
    int ImportFolder(const QString& folder);
    // Moves an archive into the kAsideFolder beside it, under a free name; its new path, or empty.
    static QString SetAside(const QString& archive);
    // One archive. Attended, the patient is looked up by name and birth date (made when absent) and
    // its missing shoe size and height asked; unattended, the examinations keep their archived
    // patient key. False after the failure message, which says why (also in `Error`), when the
    // archive could not be read or merged; then nothing of it stays.
    bool Import(const QString& archive, bool unattended);

    // Told the bytes extracted, then the examinations merged, and what there is to do; false
    // stops the import, which then leaves nothing.
    std::function<bool(qint64 done, qint64 total)> Progress;
    QString Error;

    // The copies of carried files: 1 copied, -1 nothing to do, -2 not in the archive, -3 failed.
    // `name` becomes the stored name, or empty after -2 and -3.
    int CopyScanFile(QString& name, qint64 key);
    int CopyVideoFile(QString& name);
    int CopyDocFile(int kind, QString& name);

    int ExamCount = 0, MesureCount = 0;
    QString Extracted; // the folder of the archive being read
    QString PatientName; // NOM and PRENOM of the live patient of the last import

private:
    bool readArchive(const QString& archive, const QString& scratchFile, const ArchiveLimits& limits);
    bool mergeAll(bool unattended, QSqlDatabase tmp);
    void merge(bool unattended, QSqlDatabase tmp, const QStringList& asked);
    QString source(const QString& name) const;
    void made(const QString& path);
    void madeFolder(const QString& folder);
    void undo();
    QString alias_;
    QString keptIn_; // where the archive being read unattended is kept should it fail
    QStringList made_, madeFolders_; // what the running import added to the folders
    std::optional<int> videoIndex_; // the movies' numbering before the running import
    // The recordings of the archive being read, by their archived key: they go from the archive's
    // blob file into the practice's database without passing through the scratch tables.
    QHash<qint64, QByteArray> recordings_;
};

} // namespace norv::app
