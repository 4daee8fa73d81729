#pragma once
// The header every measurement report carries: the practice, the patient and the examination, the
// print date and the footer.
#include "app/reports/report.h"

#include <QDate>
#include <QImage>
#include <QString>

namespace norv::app {

struct PracticeIdentity {
    QString name, address, tel, mail, web;
    QImage logo;
};

struct PatientFacts {
    QString nom, prenom;
    QDate birth;
    QString taille, poids; // as stored
    QDate examDate;
    QString examTitle;
    QString examTaille, examPoids, examPointure; // the examination's own, as stored
    QString prescriber, prescriberFirstName, pathology, profession;
    qint64 prescriberKey = 0, pathologyKey = 0, professionKey = 0;
};

struct HeaderFacts {
    PracticeIdentity practice;
    PatientFacts patient;
    QString unitHeight, unitWeight;
    QDate today;
    bool printDate = false;
    QString footer;
};

// The names a report gives its practice heading's logo, print date and footer.
struct PracticeHeaderNames {
    QString logo, printDate, footer;
};

// The practice heading across the top of a page `width` wide (logo, practice texts, print date) and
// the footer line at `footerTop`.
void AddPracticeHeader(Report& report, const PracticeHeaderNames& names, double width, double footerTop);
// Fills them: logo and print date first, the address on one line.
void FillPracticeHeader(Report& report, const PracticeHeaderNames& names, const HeaderFacts& facts);

// Lays out the header items, named after the report (`prefix` + "Logo" and the like), or with the
// practice heading's own names.
void AddMeasureHeader(Report& report, const QString& prefix);
void AddMeasureHeader(Report& report, const QString& prefix, const PracticeHeaderNames& names,
                      double footerTop = 1050);
// Fills them: logo and print date first, the address on one line.
void FillMeasureHeader(Report& report, const QString& prefix, const HeaderFacts& facts);
void FillMeasureHeader(Report& report, const QString& prefix, const PracticeHeaderNames& names,
                       const HeaderFacts& facts);

// The patient block beside the practice heading (right-hand 250 of a page `width` wide), for the
// pages whose contents start under the heading; the practice texts give it room.
void AddPatientBlock(Report& report, const QString& prefix, double width);
void FillPatientBlock(Report& report, const QString& prefix, const HeaderFacts& facts);

} // namespace norv::app
