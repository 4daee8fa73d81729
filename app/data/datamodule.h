#pragma once
// The program's data module: the practice database through the alias, one dataset per table of
// the patient file and of the recording storage, linked master to detail, the shared and statistics
// queries, the delete cascades and the data-change handlers. The current rows of tPat, tExa and
// tMes are the program's current patient, examination and measurement.
#include "app/widgets/filedial.h"
#include "platform/db/query.h"
#include "platform/db/table.h"

#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

namespace norv::app {

// What the patient page shows of the current patient besides its own fields.
struct PatientDisplay {
    QString profession;
    QString ageText;
    QString weightWarning;
    QString author; // the name of the user who created it
};

// What the examination form and the main window show of the current examination.
struct ExamDisplay {
    QString prescriber;
    QString pathology;
    QString weightWarning;
    QString docsCaption; // "*" when documents are attached
    QString author;      // the name of the user who created it
};

class TF_Data : public QObject {
    Q_OBJECT
public:
    // Connects, makes the folders, opens every table. When the alias is missing (and not to be
    // created) shows the message, asks the program to end and opens nothing. Throws
    // std::runtime_error when a table cannot be opened.
    explicit TF_Data(QObject* parent = nullptr);
    ~TF_Data() override;

    // False when the creation stopped at a missing alias.
    bool IsConnected() const { return connected_; }

    // The current examination is dated today: only such an examination takes new acquisitions.
    bool ExamOfToday() const;

    // The town names of the current patient's postal code; also sent to the town list.
    QStringList recupListeVilles();

    // Set by the main window and the examination form: true while their "new" button is enabled
    // (no edit in progress). Unset, the data-change handlers do nothing, as before those windows
    // exist.
    std::function<bool()> PatientIdle;
    std::function<bool()> ExamIdle;

    QString DataPath; // the data folder, ending with '/'
    QString DB;       // the database every dataset and query uses: the alias

    db::Table tPat, tExa, tMes, tData, tPosturo, tBilan, tFPI, tClefs, tType, tProf, tPres, tPath, tUser, tNorme,
        tVille, tStimu, TRef, tPlate, tBilanParam, tDocs;
    db::Query Query, QueryG, QueryD, qStatCpt, QStatCptM, QStatCptF, qListPres, qListPath, qListProf;
    // Shared file dialogs; each exists only while it runs.
    TFileDial OpenDial{TFileDial::Mode::Open, "Ouvrir"};
    TFileDial SaveDial{TFileDial::Mode::Save, "Enregistrer sous"};

signals:
    void townsChanged(const QStringList& towns);
    void patientDisplayChanged(const norv::app::PatientDisplay& display);
    void examDisplayChanged(const norv::app::ExamDisplay& display);

private:
    bool F_DataCreate();
    void F_DataDestroy();
    void setUpDatasets();
    void openTables();
    std::vector<db::Table*> tables();

    bool tPatBeforeDelete();
    bool tExaBeforeDelete();
    bool tMesBeforeDelete();
    void sPatDataChange();
    void sExaDataChange();
    QString lookupName(const QString& table, const QString& keyField, const QVariant& key, const QString& nameField);

    bool connected_ = false;
};

inline TF_Data* F_Data = nullptr;

// Copies the clinical vocabulary of the interface language (folder "BilanParamXX" of the data
// folder) over the data folder's, when the settings ask for it once.
void CopyLanguageVocabulary(const QString& dataPath, int language);
// Keeps the data folder's clinical vocabulary as the copy of a language, before another is chosen.
bool SaveLanguageVocabulary(const QString& dataPath, int language);

} // namespace norv::app
