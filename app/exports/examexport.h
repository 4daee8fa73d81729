#pragma once
// Writing exchange archives: one patient with chosen examinations, their clinical sheets,
// documents, measurements and recordings, and the files they name.
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace norv::app {

struct ExamExportCounts {
    int exams = 0, mesures = 0;
    int added = -1; // entries of the archive; -1 when it was not written
};

class ExamExport {
public:
    // Works on the database of `alias`.
    explicit ExamExport(QString alias);

    // Only the patients of this user, when set (the settings' user filter).
    std::optional<int> UserFilter;

    // The unattended export of one examination into `folder` + patient key + "_" + examination key
    // + ".NRV": -2 patient not found, -1 examination not found, else 1 whatever the outcome;
    // `relink` points the archived examination at the archived patient.
    int ExportExamen(const QString& folder, int pkPat, bool relink, int pkExa);

    // The archive of the patient's examinations `exams` at `destFile` (extension ".NRV"); false
    // when nothing was written.
    bool Export(const QString& destFile, int pkPat, const QList<int>& exams, bool relink);

    // The default archive name of the wizard: NOM_PRENOM.NRV, blanks as "_".
    static QString DefaultName(const QString& nom, const QString& prenom);

    // Told the examinations written and to write, then the archive's progress; false stops the
    // export (an earlier archive at the destination stays as it was).
    std::function<bool(qint64 done, qint64 total)> Progress, ArchiveStep;

    ExamExportCounts Counts;
    QString Error;

private:
    QString alias_;
};

} // namespace norv::app
