#pragma once
// The walkway detail report (ppLUDetail, "Analyse de la marche") of the second report module: the
// walk drawn whole, the force curves, the phase bars, the colour scale, the gait and maximum line
// keys, the results of the first three steps and the spatio-temporal parameters.
#include "app/reports/dynreport.h"
#include "app/reports/printslots.h"
#include "app/reports/report.h"
#include "app/reports/reportheader.h"

#include <QImage>
#include <QSize>
#include <array>
#include <functional>

namespace norv::app {

class ReportLibrary;

struct LUDetailFacts {
    HeaderFacts header;
    PrintSlot slot;
    bool compact = false; // images of 8192 bytes: the walkway is twice as wide as high, else three times
    DynViewFacts lines;   // the gait and maximum line boxes of the main window and their colours
    // The walk drawn at that size; the slot's view from the library when none.
    std::function<QImage(QSize)> walk;
    QImage chart;  // the force curves on white
    QImage phases; // the phase bars
    std::array<std::array<QString, 3>, 3> steps{}; // per step: surface, mean and maximum pressure
    std::array<QString, 10> spacio{};              // the spatio-temporal rows as printed
};

// One spatio-temporal row: its caption and its left and right values in fixed columns.
QString SpacioRow(const QString& caption, const QString& left, const QString& right);

void LUDetailReportLayout(Report& report);
void PrepareLUDetailReport(Report& report, const LUDetailFacts& facts, ReportLibrary& library);

} // namespace norv::app
