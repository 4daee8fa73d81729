#pragma once
// The agenda report (ppAgenda): a title, a user label, and the agenda grid drawn as one picture
// that fills the page between the header and footer bands.
#include "app/reports/report.h"

#include <QImage>
#include <QSize>

namespace norv::app {

// Letter paper, landscape for the week and month views, portrait for the day view.
ReportPaper AgendaPaper(bool portrait);
void AgendaReportLayout(Report& report);
// The picture's size in report pixels: the printable area less the two bands.
QSize AgendaPictureSize(const Report& report);
// Title, user label, and the picture placed at the top left with that size.
void PrepareAgendaReport(Report& report, const QString& title, const QString& user, const QImage& picture,
                         int width, int height, const QString& footer = {});

} // namespace norv::app
