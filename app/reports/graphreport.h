#pragma once
// The graph report (ppGraph): the title of the measurement and the charts of the graphs page.
#include "app/reports/report.h"

namespace norv::app {

void GraphReportLayout(Report& report);

} // namespace norv::app
