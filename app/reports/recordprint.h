#pragma once
// What the record pages hand their prints of what they show, saved or not: the texts of the edits
// as they stand. The rest of each report comes from the data module's rows.
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace norv::app {

// The patient page's fields, as typed (masked fields with their separators).
struct PatientCardEdits {
    QString nom, prenom, adresse, cp, ville;
    QString telPerso, telProf, mobile, mail;
    QString dateNais, lieuNais;
    QString sexe;
    QString taille, poids, pointure;
    QString profession, pied;
};

// The examination form's fields and its clinical sheet's rows, as shown.
struct ExamenEdits {
    QString age, date, intitule;
    QString poids, taille, pointure; // masked fields, as typed
    QString prescriber, pathology;
    QString interrogatoire, note;
    // Rows 1 to 11 of the sheet: caption (none for the row without one), left and right values.
    std::array<std::optional<QString>, 12> paramCaption;
    std::array<QString, 12> paramLeft, paramRight;
    QString otherOrthosis; // the free text beside row 11
    // The items of the class and foot-type choices, in order; whether a foot type is chosen.
    QStringList classItems, formuleItems;
    bool formuleChosen = false;
    QString autre, detail;
};

} // namespace norv::app
