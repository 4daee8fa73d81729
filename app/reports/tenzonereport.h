#pragma once
// The ten-zone maxima report (pp10Zone): each foot with its zones, maxima and points as the window
// shows them, beside the chart of its ten zone curves.
#include "app/reports/report.h"
#include "app/reports/reportheader.h"

#include <QImage>

namespace norv::app {

struct TenZoneFacts {
    HeaderFacts header;
    QImage left, right;           // the feet, on white
    QImage chartLeft, chartRight; // the curves, on white
};

void TenZoneReportLayout(Report& report);
void FillTenZone(Report& report, const TenZoneFacts& facts);

} // namespace norv::app
