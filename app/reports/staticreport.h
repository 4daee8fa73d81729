#pragma once
// The static report (ppStatic): header, the footprint in its current view, the results of each
// foot and of its fore and rear parts, the iso legend or the colour scale, the arch thumbnails,
// and the QR code.
#include "app/reports/printslots.h"
#include "app/reports/report.h"
#include "app/reports/reportheader.h"

#include <QColor>
#include <QImage>
#include <array>

namespace norv::app {

class ReportLibrary;

// What the static view shows beside the drawing.
struct StaticViewFacts {
    QString weightLeft, weightRight; // the weight edits as shown
    bool archVisible = false;
    std::array<QImage, 3> arch;      // flat, hollow, normal
    int archType = -1;               // the one found: 0 flat, 1 hollow, 2 normal
    std::array<QColor, 3> isoColours{QColor(Qt::red), QColor(Qt::yellow), QColor(Qt::green)};
    QImage scanPicture;              // the scanner's superposition, for a print from the scanner
    QString cursorX, cursorY;        // the cursor coordinate edits as shown
};

struct StaticFacts {
    HeaderFacts header;
    PrintSlot slot;
    float linePos = 0.5f;
    StaticViewFacts view;
    QString unitArea, unitPressure;
    bool visu3D = false;
    QImage qrCode; // null when it could not be made
    QImage picture3D; // the 3D view of the footprint; null when it could not be drawn
};

// The foot result block: surface, pressures, weight and thrust of each foot, then of its fore and
// rear parts, in a table at the right of the footprint; its items are named `prefix` + "SurfPG",
// `prefix` + `maxName` + "PG" (the maximum pressure) and the like.
struct FootResultFacts {
    PrintSlot slot;
    float linePos = 0.5f;
    QString weights[2]; // as the view shows them
    QString unitWeight, unitArea, unitPressure;
};
void AddFootResults(Report& report, const QString& prefix, const QString& maxName);
void FillFootResults(Report& report, const QString& prefix, const QString& maxName, const FootResultFacts& facts,
                     ReportLibrary& library);

void StaticReportLayout(Report& report);
// Fills the report; with `fromScan` the footprint is the scanner's picture.
void FillStatic(Report& report, const StaticFacts& facts, ReportLibrary& library, bool fromScan = false);

} // namespace norv::app
