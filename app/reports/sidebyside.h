#pragma once
// The reports that put loaded measurements side by side, one picture and a few values each: the
// two- and four-measurement reports (pp2imgs, pp4imgs), the walkway comparison of the second module
// (ppLUCompare) and its dynamic synthesis of both feet (ppSynthDyn).
#include "app/reports/dynreport.h"
#include "app/reports/printslots.h"
#include "app/reports/report.h"
#include "app/reports/reportheader.h"

#include <QImage>
#include <array>
#include <functional>

namespace norv::app {

class ReportLibrary;

struct CompareSlot {
    PrintSlot slot;
    QString kindName, patName, examDate, mesTime, note;
    int imageBytes = 0; // of one image of the recording
};

struct SideBySideFacts {
    HeaderFacts header;
    std::array<CompareSlot, 5> column{}; // 1 to 4
    // The main window's line boxes, of the static and of the other kinds.
    bool gaitLineS = false, maxLineS = false, gaitLineD = false, maxLineD = false;
    QString unitArea, unitPressure;
    // The coupling view's drawing of one slot alone at that size.
    std::function<QImage(int slot, QSize size)> coupling;
    // The spatio-temporal rows of the walks of slots 1 and 2 as printed (ppLUCompare).
    std::array<QString, 10> spacio1{}, spacio2{};
};

void TwoImagesReportLayout(Report& report);
void FourImagesReportLayout(Report& report);
void LUCompareReportLayout(Report& report);
void Fill2Images(Report& report, const SideBySideFacts& facts, ReportLibrary& library);
void Fill4Images(Report& report, const SideBySideFacts& facts, ReportLibrary& library);
void FillLUCompare(Report& report, const SideBySideFacts& facts, ReportLibrary& library);

// `source` turned by `angle` degrees about (cx, cy) into a picture of its size; points whose source
// falls outside it are white.
QImage RotateBitmap(const QImage& source, double angle, int cx, int cy);

// The dynamic synthesis: both feet of the dynamic measurement of `slot` and the slot after it.
struct SynthDynFacts {
    HeaderFacts header;
    PrintSlot left, right;
    DynViewFacts view;
    std::array<int, 2> cpeiClass{}; // of each foot
    QString cpeiFolder;            // where the class pictures lie
    QString unitArea, unitPressure;
};
void SynthDynReportLayout(Report& report);
void FillSynthDyn(Report& report, const SynthDynFacts& facts, ReportLibrary& library);

} // namespace norv::app
