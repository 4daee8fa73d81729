/*
 * Gathers what the video report needs from the loaded measurement, the shown picture and its time,
 * then fills a report with it. VideoReport hands the filled report to its caller, while
 * PrintVideoReport passes the filling to the print button's path. Both use the same facts and
 * FillVideo, so their contents agree.
 */
#include "app/pages/video/videoprint.h"

#include "app/core/library.h"
#include "app/core/mesures.h"
#include "app/core/units.h"
#include "app/dialogs/toolprint.h"
#include "app/reports/print.h"
#include "app/reports/reportlibrary.h"
#include "app/reports/reportset.h"
#include "app/reports/videoreport.h"

namespace norv::app {

VideoFacts VideoReportFacts(const TMesures& mesures, const QImage& picture, const QString& time)
{
    VideoFacts f;
    const PrintSlots loaded = SlotsOf(mesures);
    f.slot = loaded.current();
    // The film's patient, whoever is current now.
    if (F_Print)
        f.header = F_Print->HeaderOf(f.slot);
    // A handle of 0 or less has nothing to look up in the library and counts as 0 bytes.
    f.imageBytes = f.slot.handle > 0 ? Library().Size(f.slot.handle) : 0;
    f.frame = picture;
    f.time = time;
    f.unitArea = UnitArea;
    f.unitPressure = UnitPressure;
    // The picture is made only when the report asks, at the size it gives. The lambda holds its
    // own slot and tests F_Print again because it can run after this function has returned.
    if (f.slot.type == 'C' && F_Print && F_Print->CouplingPicture)
        f.coupling = [slot = loaded.curSlot](QSize size) {
            return F_Print && F_Print->CouplingPicture ? F_Print->CouplingPicture(slot, size) : QImage();
        };
    return f;
}

std::optional<Report> VideoReport(const TMesures& mesures, const QImage& picture, const QString& time)
{
    std::optional<Report> report = MakeReport(QStringLiteral("ppVideo"));
    if (report)
        FillVideo(*report, VideoReportFacts(mesures, picture, time), DefaultReportLibrary());
    return report;
}

void PrintVideoReport(const TMesures& mesures, const QImage& picture, const QString& time, QAbstractButton* button,
                      QWidget* owner)
{
    const VideoFacts facts = VideoReportFacts(mesures, picture, time);
    // The facts are captured by reference, so the filling has to run before this function returns.
    PrintFromButton(button, QStringLiteral("ppVideo"),
                    [&facts](Report& report) { FillVideo(report, facts, DefaultReportLibrary()); }, owner);
}

} // namespace norv::app
