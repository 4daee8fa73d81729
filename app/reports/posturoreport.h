#pragma once
// The posturology report (ppPosturo): header, the footprint, the foot result block, the iso legend or
// the colour scale, and the posturology indices of the slot; the extended indices only when the
// settings ask for them.
#include "app/reports/printslots.h"
#include "app/reports/report.h"
#include "app/reports/reportheader.h"
#include "app/reports/staticreport.h"

#include <array>

namespace norv::app {

class ReportLibrary;

struct PosturoFacts {
    HeaderFacts header;
    PrintSlot slot;
    float linePos = 0.5f;
    StaticViewFacts view; // the static view shows a posturology recording
    QString unitArea, unitPressure, unitLength, unitSmallArea, unitSpeed, unitPerLength;
    QString pathFormat;               // the library's format of posturology values
    std::array<float, 48> results{}; // the slot's posturology indices
    int durationMs = 0;
    bool resultLight = false; // the extended indices
    bool widePlate = false;   // a plate twice as wide as deep: the footprint half as high
};

void PosturoReportLayout(Report& report);
void FillPosturo(Report& report, const PosturoFacts& facts, ReportLibrary& library);

} // namespace norv::app
