#pragma once
// The synthesis curves report (ppGrDynLR): the surface, mean pressure and maximum pressure charts
// of both feet and the footprint of each foot at the image chosen, for a dynamic measurement or
// two steps of a walk.
#include "app/reports/report.h"
#include "app/reports/reportheader.h"

#include <QImage>

namespace norv::app {

struct GrDynLRReportFacts {
    QString title; // the measurement
    QImage surface, mean, maximum;
    QImage left, right;
};

// The size the charts and the footprints are drawn at.
QSize GrDynLRChartSize();
QSize GrDynLRFootSize();

void GrDynLRReportLayout(Report& report);
void PrepareGrDynLRReport(Report& report, const HeaderFacts& header, const GrDynLRReportFacts& facts);

} // namespace norv::app
