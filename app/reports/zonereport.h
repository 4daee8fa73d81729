#pragma once
// The seven-zone report (ppZone): each foot with its zones as the window shows them, and its four
// charts (force, surface, maximum and mean pressure).
#include "app/reports/report.h"
#include "app/reports/reportheader.h"

#include <QImage>
#include <array>

namespace norv::app {

struct ZoneFacts {
    HeaderFacts header;
    QImage left, right;
    // Force, surface, maximum pressure, mean pressure.
    std::array<QImage, 4> leftCharts, rightCharts;
};

void ZoneReportLayout(Report& report);
void FillZone(Report& report, const ZoneFacts& facts);

} // namespace norv::app
