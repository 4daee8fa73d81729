#pragma once
// The report set: every report of the program with its paper, and the layout that builds it afresh
// for a print. Reports whose layout is not made yet are listed with their paper and refuse to print.
#include "app/reports/report.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace norv::app {

struct ReportEntry {
    QString name;
    ReportPaper paper;
    std::function<void(Report&)> layout; // lays out the items; empty while the report cannot be made
};

const std::vector<ReportEntry>& ReportSet();
// The second report module's reports (walkway, agenda, morphology, butterfly, synthesis, ten zones).
const std::vector<ReportEntry>& SecondReportSet();
const ReportEntry* FindReport(const QString& name);

// A fresh report of that name, or none when the set has no layout for it.
std::optional<Report> MakeReport(const QString& name);

// What the user is told when a report cannot be made yet.
QString ReportMissingText(const QString& name);

} // namespace norv::app
