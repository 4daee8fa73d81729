#pragma once
// What the reports print of the practice, the current patient and examination, and the measurement
// note they may store.
#include "app/reports/reportheader.h"

namespace norv::app {

// The practice's row of Clefs.DB (no logo: the practice form keeps it).
PracticeIdentity CurrentPractice();
// The current patient and examination, with the names of their prescriber, pathology and profession.
PatientFacts CurrentPatientFacts();
// The patient and examination of a measurement row, read from the database whatever rows are
// current; empty when the row or its examination cannot be found.
PatientFacts MesurePatientFacts(int pkMes);
// The e-mail addresses of the current patient and of the examination's prescriber.
struct MailAddresses {
    QString patient, prescriber;
};
MailAddresses CurrentMailAddresses();
// The note of a measurement row; empty when the row cannot be found.
QString MesureNote(int pkMes);
// Stores the note of a measurement row; false when the row cannot be found or stored.
bool StoreMesureNote(int pkMes, const QString& note);

} // namespace norv::app
