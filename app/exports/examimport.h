#pragma once
// Reading exchange archives into the practice database: the patient found or made, the
// examinations not yet there appended with their sheets, documents, measurements and recordings,
// the carried files copied into the installation's folders without overwriting anything.
#include <QString>

namespace norv::app {

class ExamImport {
public:
    explicit ExamImport(QString alias);

    int User = 0; // the current user, owner of the rows made

    // Imports every non-empty "*.NRV" of the folder unattended, deleting each after the attempt.
    int ImportFolder(const QString& folder);
    // One archive. Attended, the patient is looked up by name and birth date (made when absent) and
    // its missing shoe size and height asked; unattended, the examinations keep their archived
    // patient key. False after the failure message when the archive could not be read or merged.
    bool Import(const QString& archive, bool unattended);

    // The copies of carried files: 1 copied, -1 nothing to do, -2 not in the archive, -3 failed.
    // `name` becomes the stored name, or empty after -2 and -3.
    int CopyScanFile(QString& name, qint64 key);
    int CopyVideoFile(QString& name);
    int CopyDocFile(int kind, QString& name);

    int ExamCount = 0, MesureCount = 0;
    QString Extracted; // the folder of the archive being read
    QString PatientName; // NOM and PRENOM of the live patient of the last import

private:
    bool merge(bool unattended);
    QString source(const QString& name) const;
    QString alias_;
};

} // namespace norv::app
