#include "app/reports/graphreport.h"

namespace norv::app {

void GraphReportLayout(Report& report)
{
    ReportItem title;
    title.name = "Titre";
    title.rect = QRectF(0, 0, 700, 30);
    title.pointSize = 12;
    title.bold = true;
    report.add(title);
    for (auto [name, top] : {std::pair{"grX", 40.0}, std::pair{"grY", 540.0}}) {
        ReportItem chart;
        chart.kind = ReportItem::Kind::Image;
        chart.name = name;
        chart.rect = QRectF(0, top, 700, 480);
        report.add(chart);
    }
}

} // namespace norv::app
