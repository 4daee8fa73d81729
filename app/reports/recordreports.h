#pragma once
// The reports of the records rather than of a measurement: the patient card, the clinical
// examination sheet and the patient list. Each carries the practice's logo and name and the print
// date when asked for; the fillers take the texts as the pages show them.
#include "app/reports/report.h"

#include <QDate>
#include <QImage>
#include <QList>
#include <QString>
#include <array>

namespace norv::app {

struct RecordHeaderFacts {
    QImage logo;
    QString practice; // the practice's name
    bool printDate = false;
    QDate today;
    QString dateFormat = "dd/MM/yyyy";
};

// ppFichePatient: the patient page's edits as they show, saved or not.
struct FichePatientFacts {
    RecordHeaderFacts header;
    QString nom, prenom, adresse, cp, ville;
    QString telPerso, telProf, mobile, mail;
    QString dateNais, lieuNais;
    QString sexe; // "M" or "F"
    QString taille, poids, pointure;
    QString profession, pied;
    QString unitHeight, unitWeight;
};

void FichePatientLayout(Report& report);
void FillFichePatient(Report& report, const FichePatientFacts& facts);

// ppExamen: the examination form and its clinical sheet.
struct ExamenFacts {
    RecordHeaderFacts header;
    QString nom, prenom, age;
    QString date, intitule;
    QString poids, taille, pointure, unitWeight, unitHeight;
    QString classe;              // the item of "Enfant" / "Adulte" at the examination's class
    QString presCaption = "Adressé par";
    QString prescriber, prescDate;
    QString pathology;
    QString interrogatoire, note;
    // Rows 1 to 11 of the sheet: caption, left and right values (right empty for single lists).
    std::array<QString, 12> paramCaption;
    std::array<QString, 12> paramLeft, paramRight;
    QString formule;             // empty without a foot type
    QString autre, detail;
    // Shoe wear (inside/outside, front/rear, left/right) and shoe kinds, by check box name.
    QList<QPair<QString, bool>> checks;
};

// The names of the report's check boxes, in the sheet's order of fields.
struct ExamCheck {
    const char* box;
    const char* field;
    const char* caption;
};
extern const std::array<ExamCheck, 15> kExamChecks;

void ExamenLayout(Report& report);
void FillExamen(Report& report, const ExamenFacts& facts);

// ppListPatient: one line per patient that the patient table shows.
struct ListedPatient {
    QString nom, prenom;
    QDate birth;
    QString sexe;
    QString cp, ville, telPerso, mobile;
    QString taille, poids;
};

struct ListPatientFacts {
    RecordHeaderFacts header;
    QString unitHeight, unitWeight;
    QList<ListedPatient> patients;
};

void ListPatientLayout(Report& report);
// Adds the lines, on as many pages as they take, each page with its title and its number.
void FillListPatient(Report& report, const ListPatientFacts& facts);

} // namespace norv::app
