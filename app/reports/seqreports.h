#pragma once
// The twelve-zone sequence report (ppAnaSeq) and the fore/rear loads report (ppDyn2Zones), filled
// from what their windows show, handed over as pictures and texts.
#include "app/core/seqrules.h"
#include "app/reports/report.h"
#include "app/reports/reportheader.h"

#include <QColor>
#include <QImage>
#include <array>

namespace norv::app {

struct AnaSeqFacts {
    HeaderFacts header;
    bool charts = true; // not for a static measurement
    // Force, surface, maximum pressure, mean pressure.
    std::array<QImage, 4> chartImages;
    QImage legend, protocol;
    TGridCells grid;
    std::array<QColor, 13> zoneColours{};
};

struct Dyn2ZonesFacts {
    HeaderFacts header;
    bool iso = false; // the slot is shown in iso-pressure
    std::array<int, 3> isoLevels{};
    std::array<QColor, 3> isoColours{QColor(Qt::red), QColor(Qt::yellow), QColor(Qt::green)};
    QImage left, right;
    // Surface, maximum and mean pressure of each foot at the current image, with their units.
    std::array<QString, 3> leftValues, rightValues;
    QImage chartLeft, chartRight;
};

void AnaSeqReportLayout(Report& report);
void FillAnaSeq(Report& report, const AnaSeqFacts& facts);
void Dyn2ZonesReportLayout(Report& report);
void FillDyn2Zones(Report& report, const Dyn2ZonesFacts& facts);

} // namespace norv::app
