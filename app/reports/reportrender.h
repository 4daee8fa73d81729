#pragma once
// Reports onto paint devices: pages drawn with QPainter, a printer set up for a report's paper,
// PDF files.
#include "app/reports/report.h"

#include <QString>

#include <functional>

class QPainter;
class QPrinter;

namespace norv::app {

// Draws one page; the painter's origin is the printable area's corner and `dpi` the device's.
void RenderPage(const Report& report, int page, QPainter& painter, double dpi);
// Paper, orientation and margins of the report on the printer.
void SetUpPrinter(const Report& report, QPrinter& printer);
// Every page onto a printer that is already set up; false when painting could not start or
// `afterPage` (given the pages done) answered false, which abandons the print.
bool PrintReport(const Report& report, QPrinter& printer, const std::function<bool(int)>& afterPage = {});
// The report as a PDF file; false when the file cannot be written.
bool WritePdf(const Report& report, const QString& fileName);
// One page as a picture at the given resolution (white paper, margins included).
QImage PageImage(const Report& report, int page, double dpi);

} // namespace norv::app
