#pragma once
// The patient description that outside programs read ("patient.ini", "INF_<key>.ini"): the
// current patient, examination and measurement in settings-file form, written into the existing
// file so that its other sections stay.
#include <QDate>
#include <QString>
#include <QTime>
#include <optional>

namespace norv::app {

class TF_Data;

struct TLinkPatient {
    int pkPat = 0, flag1 = 0;
    QString nom, prenom, poids, pointure;
    QDate birth;
    int pkExa = 0;
    QString title, examNote;
    QDate examDate;
    int pkMes = 0;
    QTime hour;
    QString mesureNote;
    int nbImage = 0;
    double duration = 0, frequency = 0;
    struct Plate {
        int nbCapX = 0, nbCapY = 0;
        double dimCapX = 0, dimCapY = 0;
    };
    std::optional<Plate> plate;
    // Written only when set: the measurement's videos, in the movies folder.
    std::optional<QString> videoLeft, videoRight;
};

// The current rows of the data module; the plate row of the library's loaded recording; the
// videos for brand 7.
TLinkPatient CurrentLinkPatient(TF_Data& data);

// False when the file cannot be written. Line breaks in values are written as "\n".
bool WriteLinkPatientIni(const QString& path, const TLinkPatient& p);

// A value of one line for a settings file.
QString IniValue(const QString& text);

} // namespace norv::app
