#pragma once
// The second report module (walkway details, butterfly, dynamic synthesis). Created once at
// start-up.
#include "app/reports/ludetailreport.h"
#include "app/reports/report.h"

#include <QObject>

namespace norv::app {

class TMesures;

class TF_Print2 : public QObject {
public:
    explicit TF_Print2(QObject* parent = nullptr) : QObject(parent) { setObjectName("F_Print2"); }

    // Fills the walkway detail report of the current slot with what the walkway view shows; what
    // cannot be drawn stays empty.
    void PrepareLUDetailReport(Report& report, TMesures& mesures, const WalkViewFacts& view);
    // Fills the agenda report with its title, user label and the grid's picture at that size.
    void PrepareAgendaReport(Report& report, const QString& title, const QString& user, const QImage& picture,
                             int width, int height);
};

inline TF_Print2* F_Print2 = nullptr;

} // namespace norv::app
