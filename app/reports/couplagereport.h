#pragma once
// The coupling report (ppCouplage): header, the measurement's date, time, protocol, duration,
// frequency and stimulation, the foot result block with the coupling view's fore and rear values,
// the coupling view's drawing, the legend, and the posturology indices tested against the slot's
// norm, an index outside its norm in bold red.
#include "app/reports/printslots.h"
#include "app/reports/report.h"
#include "app/reports/reportheader.h"

#include <QColor>
#include <QImage>
#include <array>
#include <functional>

namespace norv::app {

class ReportLibrary;

// What the coupling view shows: weights, and per foot the fore/rear values as its edits show them
// (fore surface, thrust, share, rear surface, thrust, share, whole thrust).
struct CouplingViewFacts {
    std::array<QString, 2> weights;
    std::array<std::array<QString, 7>, 2> zones;
    std::array<QColor, 3> isoColours{QColor(Qt::red), QColor(Qt::yellow), QColor(Qt::green)};
};

struct CouplageFacts {
    HeaderFacts header;
    PrintSlot slot;
    float linePos = 0.5f;
    CouplingViewFacts view;
    QString examDate, mesTime, protocol, condition;
    QString reference; // "Référentiel : ..." and the filter of the coupling view
    int durationMs = 0;
    int frequency = 0;
    QString unitArea, unitPressure, unitLength, unitSmallArea, unitSpeed;
    QString pathFormat;
    std::array<float, 48> results{};
    // The slot's norm: whether a value of a norm parameter passes, and its text.
    std::function<bool(int parameter, float value)> inNorm;
    std::function<QString(int parameter)> normText;
    // The coupling view's drawing of the slot alone at that size.
    std::function<QImage(QSize)> picture;
};

void CouplageReportLayout(Report& report);
void FillCouplage(Report& report, const CouplageFacts& facts, ReportLibrary& library);

// The value as the posturology reports print it: the path format, then a blank and the unit when
// there is one.
QString PathValue(const QString& format, double value, const QString& unit);

} // namespace norv::app
