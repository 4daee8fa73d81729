#pragma once
// The examination half of the record commands: new, modify, validate, cancel and delete of the
// current examination of the current patient, with its clinical sheet.
#include <QVariant>
#include <functional>

namespace norv::app {

class TF_Data;
class TExamenPage;

class TExamenRecord {
public:
    TExamenRecord(TF_Data& data, TExamenPage& page);

    // True when an examination key is held by a loaded measurement.
    std::function<bool(int)> InUse;

    // A new examination of the current patient, dated today, with the patient's body measures,
    // stored at once so that it has its key. False without a patient or when a table refused.
    bool New(const QVariant& user);
    bool Modify();
    // False (still editing) when a value is refused.
    bool Validate();
    void Cancel(bool isNew);
    // True when the examination was deleted.
    bool Delete();
    // The patient takes the examination's body measures.
    void CopyToPatient();
    // A modified examination's body measures reach the recordings of examination `examKey` (the
    // weight) and their posturology series (class, shoe size, height), so that pressures follow
    // the corrected weight. Nothing for key 0. False, said, when the database refused.
    bool CarryToRecordings(int examKey);
    // Correspondent and pathology names of the current examination, and the commands that need one.
    void ShowNames();
    // A correspondent or pathology typed that is not known yet is added when the user agrees, else
    // the examination's own comes back.
    void PresExit();
    void PathExit();

private:
    TF_Data& data_;
    TExamenPage& page_;
};

} // namespace norv::app
