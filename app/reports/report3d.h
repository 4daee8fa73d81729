#pragma once
// The 3D report (pp3D): the 3D view's surface with the results of both feet of the image shown, and
// the colour scale; a walkway's results are covered.
#include "app/reports/report.h"
#include "app/reports/reportheader.h"

#include <QImage>
#include <QString>

namespace norv::app {

class ReportLibrary;

struct Report3DFacts {
    HeaderFacts header;
    int id = 0;
    int image = 0;
    bool walkway = false; // the current slot holds a walkway measurement
    QString unitArea, unitPressure;
    QImage picture; // the 3D view's surface; null when it could not be drawn
};

void Report3DLayout(Report& report);
void Fill3D(Report& report, const Report3DFacts& facts, ReportLibrary& library);

} // namespace norv::app
