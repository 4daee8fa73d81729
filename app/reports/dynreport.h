#pragma once
// The dynamic reports: one foot (ppDyn1) or both feet side by side (ppDyn2), with the foot results,
// the iso legend or the colour scale, the gait and maximum line legend, and for both feet the CPEI
// and the risk legend of the dynamic result panel.
#include "app/reports/printslots.h"
#include "app/reports/report.h"
#include "app/reports/reportheader.h"

#include <QColor>
#include <QImage>
#include <array>

namespace norv::app {

class ReportLibrary;

// What the analysis page and its dynamic result panel show beside the drawings.
struct DynViewFacts {
    bool gaitLine = false, maxLine = false; // the line boxes ticked
    QColor gaitColour, maxColour;           // the library's colours of the lines
    bool cpeiVisible = false;
    QString cpeiLeft, cpeiLeftClass, cpeiRight, cpeiRightClass;
    int cpeiLeftKind = 0, cpeiRightKind = 0; // the class of each foot, as its picture is numbered
    bool riskLegend = false; // the ratio legend shown
    std::array<QColor, 3> isoColours{QColor(Qt::red), QColor(Qt::yellow), QColor(Qt::green)};
};

struct DynFacts {
    HeaderFacts header;
    PrintSlot slot; // the current slot; the left foot's of ppDyn2
    PrintSlot next; // the right foot's slot of ppDyn2
    DynViewFacts view;
    QString unitArea, unitPressure;
    bool visu3D = false;
    QImage qrCode;
    QImage picture3D; // the 3D view of the foot; null when it could not be drawn
    bool askedNote = false; // the note was asked for this print
    QString note;           // the measurement's note
};

// The swatch colour of a line: black in place of white, which would not show on paper.
QColor LineSwatchColour(const QColor& colour);

// The gait and maximum line swatches with their captions (`prefix` + "ColGaitLine", "LabGaitLine" and
// the like), hidden until filled; filled, a ticked line's swatch takes its colour and its caption shows.
void AddLineLegend(Report& report, const QString& prefix, double top);
void FillLineLegend(Report& report, const QString& prefix, const DynViewFacts& view);

void Dyn1ReportLayout(Report& report);
void Dyn2ReportLayout(Report& report);
void FillDyn1(Report& report, const DynFacts& facts, ReportLibrary& library);
void FillDyn2(Report& report, const DynFacts& facts, ReportLibrary& library);

} // namespace norv::app
