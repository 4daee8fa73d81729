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
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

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
    // Only the walk and its curves: the items of a stored walk (steps, parameters, phases, scale and
    // line keys) are hidden.
    bool walkOnly = false;
};

// What the walkway view shows for the report: its force curves on white and, per step, surface,
// mean and maximum pressure.
struct WalkViewFacts {
    QImage chart;
    std::array<std::array<QString, 3>, 3> steps{};
};

// One spatio-temporal row: its caption and its left and right values in fixed columns.
QString SpacioRow(const QString& caption, const QString& left, const QString& right);

// The values of the nine rows of the spatio-temporal table (rows 1 to 6, then 8 to 10), left and
// right, from the walk's 18 gait-parameter cells; none when fewer than 18. An empty text for a value
// of 0 or less.
std::optional<std::array<std::array<QString, 2>, 9>> WalkParameterTexts(const std::vector<std::int32_t>& cells);
// The caption of a row (1 to 10) of the spatio-temporal table; row 7 has none.
QString WalkParameterCaption(int row);
// The ten rows of that walk's spatio-temporal table as printed; captions only for recording 0 or
// when the library has no parameters for it.
std::array<QString, 10> SpacioRows(int recording);

void LUDetailReportLayout(Report& report);
void PrepareLUDetailReport(Report& report, const LUDetailFacts& facts, ReportLibrary& library);

} // namespace norv::app
