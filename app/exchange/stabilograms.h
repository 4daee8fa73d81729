#pragma once
// The stabilograms handed to the outside posturology program: a description "Patient.ini" of the
// patient, the practitioner and each measurement, and one file of samples per measurement
// ("Patient_<measurement key>.dat": X then Y of each sample, 4-byte little-endian floats).
#include <QDate>
#include <QList>
#include <QString>
#include <QVector>
#include <functional>

namespace norv::app {

struct StabiloPatient {
    QString nom, prenom, adresse, cp, ville, taille, pointure;
    int classe = 0;
    QDate birth;
};
struct StabiloPractice {
    QString nom, adresse, tel;
};
struct StabiloMesure {
    QString examDate, mesTime, condText, note;
    int frequency = 0;
    int durationMs = 0;
    int pkMes = 0;
    QVector<float> x, y; // one value per sample each
};

// Writes the files into `folder` and returns their base name, "Patient"; empty when a file could
// not be written (the program is then not started).
QString WriteStabilograms(const QString& folder, const StabiloPatient& patient, const StabiloPractice& practice,
                          const QList<StabiloMesure>& mesures, const QString& dateFormat);

} // namespace norv::app

namespace norv::app {

class TMesures;

// The stabilograms of the shown measurements (`shown`: slots 1 to 4), drawn in the referential
// `base`, for the outside posturology program; the patient of the first shown slot becomes the
// current patient. The base name, or empty when a file could not be written.
QString ExportStabilograms(const QString& folder, TMesures& mesures, const std::function<bool(int)>& shown, int base);

} // namespace norv::app
