#pragma once
// The step mosaic report (ppMosaic): the mosaic's page as one picture, or the images kept in it as
// up to nine framed thumbnails, with the gait events of a dynamic measurement.
#include "app/reports/report.h"
#include "app/reports/reportheader.h"

#include <QImage>
#include <array>
#include <vector>

namespace norv::app {

struct MosaicReportFacts {
    QString title;               // the measurement
    QImage whole;                // the page shown, when no image is kept
    std::vector<QImage> kept;    // the kept images in their order, at most nine
    bool dynamic = false;        // the gait events are printed
    std::array<QString, 4> time, percent;      // T1..T4
    std::array<QString, 3> phase, phasePercent; // Ph1..Ph3
};

// The whole mosaic picture's size, which the picture is drawn at.
QSize MosaicPictureSize();
// The size each kept image is drawn at.
constexpr int kMosaicThumbnail = 230;

void MosaicReportLayout(Report& report);
void PrepareMosaicReport(Report& report, const HeaderFacts& header, const MosaicReportFacts& facts);

} // namespace norv::app
