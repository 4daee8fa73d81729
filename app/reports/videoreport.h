#pragma once
// The video capture report (ppVideo): the film's picture beside the pressure image of the same
// moment, the image's surface and pressures, and the film time.
#include "app/reports/printslots.h"
#include "app/reports/report.h"
#include "app/reports/reportheader.h"

#include <QImage>
#include <QString>
#include <functional>

namespace norv::app {

class ReportLibrary;

struct VideoFacts {
    HeaderFacts header;
    PrintSlot slot;     // the current slot
    int imageBytes = 0; // bytes per image of its recording
    QImage frame;       // what the video panel shows
    QString time;       // the film time text
    QString unitArea, unitPressure;
    // The coupling view's drawing of the slot in the print colours, for a coupled capture.
    std::function<QImage(QSize)> coupling;
};

void VideoReportLayout(Report& report);
void FillVideo(Report& report, const VideoFacts& facts, ReportLibrary& lib);

} // namespace norv::app
