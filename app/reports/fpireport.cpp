/*
 * Places a logo, a bold centred title, a small date and one large picture on a landscape page.
 * Only the title gets its text here; the other items start empty.
 */
#include "app/reports/fpireport.h"

namespace norv::app {

void FPILayout(Report& r)
{
    ReportItem logo;
    logo.kind = ReportItem::Kind::Image;
    logo.name = "ppFPILogo";
    logo.rect = {0, 0, 140, 80};
    r.add(logo);
    ReportItem title;
    title.name = "ppFPITitre";
    title.rect = {150, 20, 780, 30};
    title.text = "Foot Posture Index";
    title.pointSize = 14;
    title.bold = true;
    title.align = Qt::AlignCenter;
    r.add(title);
    ReportItem date;
    date.name = "ppFPISystemVariable";
    date.rect = {900, 0, 170, 16};
    date.pointSize = 8;
    date.align = Qt::AlignRight | Qt::AlignVCenter;
    r.add(date);
    ReportItem picture;
    picture.kind = ReportItem::Kind::Image;
    picture.name = "ppFPI_Img";
    // It starts 10 below the logo's bottom edge at 80 and ends at 730.
    picture.rect = {0, 90, 1070, 640}; // A4 landscape less the margins
    r.add(picture);
}

} // namespace norv::app
