#pragma once
// The comparison reports of the comparison page: foot pressures (ppPodoComp) and posturology
// (ppPostComp) of two or four measurements, and the library's two-measurement posturology
// comparison, eyes closed against eyes open, with its Romberg ratios (ppPostCompFull).
#include "app/reports/report.h"
#include "app/reports/reportheader.h"
#include "app/reports/sidebyside.h"

#include <array>
#include <functional>

namespace norv::app {

class ReportLibrary;

struct PodoCompFacts {
    HeaderFacts header;
    int count = 2;                    // 2 or 4 measurements, slots 1 to count
    std::array<CompareSlot, 5> column{};
    std::array<QString, 5> titles, situations; // the window's labels of each measurement
    std::array<double, 5> examWeights{};       // the weight typed on each measurement's examination
    float linePos = 0.5f;
    QString unitArea, unitPressure, unitWeight;
    std::function<QImage(int slot, QSize size)> coupling;
    QString reference; // "Référentiel : ..." of a coupled capture
};

struct PostCompFacts {
    HeaderFacts header;
    int count = 2;
    std::array<CompareSlot, 5> column{};
    std::array<int, 5> durationMs{}, frequency{};
    std::array<QString, 5> conditions, protocols;
    std::array<std::array<float, 48>, 5> results{};    // the posturology indices of each slot
    std::array<std::array<QString, 10>, 5> values{};   // the window's grid of each slot, as shown
    std::array<QString, 10> titles;                    // the grids' column titles
    std::array<QString, 4> quotientCaptions;           // 2/1, 4/3, 3/1, 4/2
    std::array<std::array<QString, 2>, 4> quotients{}; // surface and length of each
    std::function<bool(int slot, int parameter, float value)> inNorm;
    std::function<QString(int slot, int parameter)> normText;
    std::function<QImage(int slot, QSize size)> coupling;
    QString reference; // "Référentiel : ..." of a coupled capture
};

struct PostCompFullFacts {
    HeaderFacts header;
    std::array<CompareSlot, 3> column{}; // 1 eyes closed, 2 eyes open
    std::array<int, 3> durationMs{}, frequency{};
    QString unitSmallArea, unitLength, unitSpeed;
};

void PodoCompReportLayout(Report& report);
void PostCompReportLayout(Report& report);
void PostCompFullReportLayout(Report& report);
void FillPodoComp(Report& report, const PodoCompFacts& facts, ReportLibrary& library);
void FillPostComp(Report& report, const PostCompFacts& facts, ReportLibrary& library);
void FillPostCompFull(Report& report, const PostCompFullFacts& facts, ReportLibrary& library);

} // namespace norv::app
