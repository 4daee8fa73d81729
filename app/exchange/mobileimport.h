#pragma once
// The mobile captures into the patient file: each mobile patient paired by key with a local one (or
// made), one examination and clinical sheet per patient and date, and each measurement with its
// recording and photos in one transaction of its own.
#include "app/exchange/mobilebatch.h"

#include <QSqlDatabase>
#include <QStringList>
#include <functional>

namespace norv::app {

// The local patient a mobile patient goes to; key 0 for a patient to make.
struct TMobilePairing {
    qint64 Key = 0;
    QString Nom, Prenom;
};

// The first local patient (in key order) whose names equal the mobile ones in any case.
QList<TMobilePairing> MatchMobilePatients(QSqlDatabase db, const TMobileBatch& batch);

class TMobileImport {
public:
    TMobileImport(QSqlDatabase db, int user, QString moviesDir);

    // The patient's measurements under its pairing; a patient of key 0 is made first and the
    // pairing takes its key. A measurement that does not read is refused and said in `Refused`,
    // the others go on; false when the patient itself could not be reached or made.
    bool ImportPatient(const TMobilePatient& patient, TMobilePairing& pairing, float softVer);

    // A static or posturology recording just stored (to recentre it when the settings say so).
    std::function<void(int recording, int kind)> Recorded;

    int Patients = 0;  // patients made
    int Measures = 0;  // measurements stored
    int Skipped = 0;   // measurements whose time was there already
    QStringList Refused;

private:
    bool importMeasure(const TMobileMeasure& m, const QSqlRecord& patient, float softVer, const QString& who);
    QSqlDatabase db_;
    int user_;
    QString movies_;
};

} // namespace norv::app
