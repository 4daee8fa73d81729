#pragma once
// The graph report (ppGraph): the practice header, the title of the graph, the charts of the
// graphs page (one tall or two half-height) and what goes with them by kind of measurement: the
// gait events of a dynamic measurement, the deviation values of a posturology one, the legends of
// the curves and the spectrum band tables of coupled captures.
#include "app/reports/report.h"
#include "app/reports/reportheader.h"

#include <QColor>
#include <QImage>
#include <QStringList>
#include <array>
#include <vector>

namespace norv::app {

struct GraphReportFacts {
    char kind = 0; // the current slot's kind letter
    QString title;
    QImage chartX;        // the chart shown alone, or the top one
    QImage chartY;        // the bottom one when both are shown
    bool both = false;
    // Dynamic: the gait events of each foot as the page shows them (T1..T4, Ph1..Ph3).
    bool gaitEvents = false;
    std::array<QString, 4> leftT, rightT;
    std::array<QString, 3> leftPh, rightPh;
    // Posturology deviations: range, mean deviation and mean speed, X then Y, with their units.
    bool deviations = false;
    std::array<QString, 6> deviationTexts; // EtdX, EtdY, EcartX, EcartY, VitMoyX, VitMoyY
    // The combined curves' legend, else the legend of the measurements (colour and caption each).
    bool combinedLegend = false;
    std::array<QColor, 3> combinedColours;
    std::vector<std::pair<QColor, QString>> measures;
    // The spectrum band tables (rows of cells) over the lateral and antero-posterior charts; the
    // antero-posterior chart alone puts its table where the lateral one goes.
    std::vector<QStringList> fftX, fftY;
    bool fftYAtTop = false;
    // Coupled captures: the referential and filter, and the spectrum's caption when it shows.
    QString reference, infoFft;
};

constexpr int kGraphFftRows = 5, kGraphFftColumns = 7;

// The size of the charts' pictures for the facts' kind and layout.
QSize GraphPictureSize(const GraphReportFacts& facts);

void GraphReportLayout(Report& report);
void PrepareGraphReport(Report& report, const HeaderFacts& header, const GraphReportFacts& facts);

} // namespace norv::app
