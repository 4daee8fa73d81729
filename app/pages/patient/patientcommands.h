#pragma once
// The record commands of the patient page: new, modify, validate, cancel and delete of the current
// patient, its prints and the exits of its fields. A patient just added goes on to its first
// examination on the examination page.
#include "app/pages/patient/patientrecord.h"

#include <QObject>

namespace norv::app {

class TPatientPage;
struct TContext;

class TPatientCommands : public QObject {
    Q_OBJECT
public:
    TPatientCommands(TContext& context, TPatientPage& page);

    void B_NewClick();
    void B_ModifClick();
    void B_ValidClick();
    void B_CancelClick();
    void B_DeleteClick();

    TPatientRecord Record;

private:
    TContext& ctx_;
    TPatientPage& page_;
};

} // namespace norv::app
