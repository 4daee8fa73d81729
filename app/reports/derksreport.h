#pragma once
// The morphology-points report (ppDerks, "Derks Calculations"): the footprint with its construction
// as the window shows it, and the lengths of its results.
#include "app/reports/reportheader.h"

#include <QImage>
#include <QStringList>

namespace norv::app {

void DerksReportLayout(Report& report);
// `memo`: the window's results, title and empty line first; the report prints the lengths.
void PrepareDerksReport(Report& report, const HeaderFacts& header, const QImage& foot, const QStringList& memo);

} // namespace norv::app
