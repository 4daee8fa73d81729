#pragma once
// The patient half of the record commands: new, modify, validate, cancel and delete of the current
// patient, and the exits of the profession, postcode and town fields. The rules of a patient are
// checked here, on what the user typed, before anything reaches the table.
#include <QVariant>
#include <functional>
#include <optional>

namespace norv::app {

class TF_Data;
class TPatientPage;

class TPatientRecord {
public:
    TPatientRecord(TF_Data& data, TPatientPage& page);

    // True when a patient key is held by a loaded measurement.
    std::function<bool(int)> InUse;
    // The coupling with an outside program is on (the settings' option).
    std::function<bool()> LinkOn;

    // Appends a patient dated today for the current user; false when the table refused.
    bool New(const QVariant& user);
    bool Modify();
    enum class Result { Refused, Added, Modified };
    Result Validate(bool isNew);
    void Cancel(bool isNew);
    // True when the patient was deleted.
    bool Delete();

    void ProfExit();
    void CPExit();
    void VilleExit();
    // Profession and age of the current patient, and the commands that need one.
    void ShowDisplay();

private:
    bool fromOutside() const;

    TF_Data& data_;
    TPatientPage& page_;
    std::optional<QVariant> before_; // the patient current before New
};

} // namespace norv::app
