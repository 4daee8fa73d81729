#pragma once
// The notes report: the patient's identity and, for each examination in date order, its date,
// title and notes, on as many pages as they take.
#include "app/reports/report.h"

#include <QDate>
#include <QImage>
#include <QList>
#include <QString>

namespace norv::app {

struct ExamNote {
    QDate date;
    QString title;
    QString note;
};

struct NotesFacts {
    QImage logo;
    bool printDate = false;
    QDate today;
    QString nom, prenom;
    QDate birth;
    QString dateFormat = "dd/MM/yyyy";
    QList<ExamNote> exams;
};

// Adds the report's items, filled; an examination's block never straddles two pages unless it is
// longer than a page.
void FillNotesReport(Report& report, const NotesFacts& facts);

} // namespace norv::app
