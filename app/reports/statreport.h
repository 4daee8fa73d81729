#pragma once
// The statistics reports (ppStat: the chart as a picture with the counters; ppStatList: the rows
// of the statistic) and the patient lists (ppListPres, ppListPath, ppListProf). Lists run on as
// many pages as their rows take, each page with its header and its number.
#include "app/reports/report.h"

#include <QDate>
#include <QImage>
#include <QString>
#include <vector>

namespace norv::app {

// What heads each of these reports: the practice's logo, and the print date when asked for.
struct StatHeaderFacts {
    QImage logo;
    bool printDate = false;
    QDate today = QDate::currentDate();
    QString dateFormat = "dd/MM/yyyy";
};

void StatReportLayout(Report& report);
// The size the chart is drawn at for ppStatImg, in report pixels.
QSize StatPictureSize();
struct StatFacts {
    StatHeaderFacts header;
    QString title;
    int nbPat = 0, nbExa = 0, nbMes = 0;
    QImage chart;
};
void FillStat(Report& report, const StatFacts& facts);

void StatListLayout(Report& report);
struct StatListFacts {
    StatHeaderFacts header;
    QString title;
    QString kindName; // the first column's title
    std::vector<std::pair<QString, int>> rows;
};
void FillStatList(Report& report, const StatListFacts& facts);

// ppListPres, ppListPath and ppListProf share one layout; the group's name prints once, on the
// first of its lines of a page.
void ListPresLayout(Report& report);
void ListPathLayout(Report& report);
void ListProfLayout(Report& report);
struct PatientListLine {
    QString group, patient;
    QDate birth;
};
struct PatientListFacts {
    StatHeaderFacts header;
    std::vector<PatientListLine> lines;
};
// Fills whichever of the three `report` is.
void FillPatientList(Report& report, const PatientListFacts& facts);

} // namespace norv::app

namespace norv::app {
// The practice's logo and the options' print date, as these reports print them now.
StatHeaderFacts CurrentStatHeader();
} // namespace norv::app
