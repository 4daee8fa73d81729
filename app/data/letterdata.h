#pragma once
// What the letter editor reads and writes of the patient file: the texts of the merge fields from the
// current patient, examination, measurement and prescriber, the count of the patient's letters, and
// the letter's document row.
#include <QString>

namespace norv::app {

struct LetterFacts {
    QString prenom, nom, birth, adresse, cp, ville, taille, poids, pointure, patientNote;
    QString prescriptionDate, examNote, mesureNote;
    QString presPrenom, presNom, presAdresse, presCp, presVille;
};

// The current rows' texts; dates in the short date format.
LetterFacts CurrentLetterFacts();

// The letters (documents of type 1) of the current patient.
int LetterCount();

// True when `base`, a letter name without its extension, already names a registered letter or a
// file of the letters' folder, whatever the extension and case.
bool LetterNameTaken(const QString& base);

// True when the letter `name` is registered for a patient other than the current one.
bool LetterOfAnotherPatient(const QString& name);

// Registers the letter file `name` (in the letters' folder, full path `path`) for the current patient
// and examination, unless a letter of that name (in any case) is registered already. False when the
// row could not be written.
bool RegisterLetter(const QString& path, const QString& name);

} // namespace norv::app
