#pragma once
// The legend under a footprint: the three iso levels with their swatches, or the colour scale with
// its "-" and "+", as the view mode asks.
#include "app/reports/report.h"

#include <QColor>
#include <QString>
#include <array>
#include <cstdint>

namespace norv::app {

class ReportLibrary;

struct LegendNames {
    QString iso[3], swatch[3], scale, plus, minus;
};

// The legend's items named after the report: `prefix` + "IsoNiv1", "ShapeIso1", "Img_Ech", "Plus", "Moins".
LegendNames LegendOf(const QString& prefix);

// Lays out the legend from `top`: swatches and captions in a row, the scale below, 0 wide.
void AddLegend(Report& report, const LegendNames& names, double top);
// Empties it: no caption, transparent swatches, a scale 0 wide without picture.
void ResetLegend(Report& report, const LegendNames& names);
// "1 : " + level + " %" and the like, with the swatches in the iso colours.
void FillIsoLegend(Report& report, const LegendNames& names, const std::array<std::uint8_t, 3>& levels,
                   const std::array<QColor, 3>& colours);
// The scale of the view mode, full width, with its captions.
void FillScale(Report& report, const LegendNames& names, int view, ReportLibrary& library);

} // namespace norv::app
