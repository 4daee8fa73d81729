#pragma once
// The butterfly report (ppButterfly, "Analyse dynamique"): the butterfly view's drawing as it shows.
// It prints without a colour scale: its two scale end labels stay empty.
#include "app/reports/report.h"
#include "app/reports/reportheader.h"

#include <QImage>

namespace norv::app {

void ButterflyReportLayout(Report& report);
void PrepareButterflyReport(Report& report, const HeaderFacts& header, const QImage& drawing);

} // namespace norv::app
