#pragma once
// The balance report (ppBalance): the live balance's minimum, mean and maximum load of each foot,
// its chart, and a bar per foot filled to the last load share.
#include "app/reports/report.h"
#include "app/reports/reportheader.h"

#include <QColor>
#include <QImage>
#include <QString>

namespace norv::app {

struct BalanceFacts {
    HeaderFacts header;
    // The result grids' texts: maximum, mean, minimum.
    QString maxG, moyG, minG, maxD, moyD, minD;
    QImage chart;
    QColor colourG, colourD; // the gauges' colours
    int points = 0;          // readings of the left curve
    int lastG = 0, lastD = 0; // the last shares, in percent
};

void BalanceReportLayout(Report& report);
void FillBalance(Report& report, const BalanceFacts& facts);

} // namespace norv::app
