/*
 * Draws a report's items with QPainter and sends the pages to a printer, a PDF file or an image.
 * All three ways go through RenderPage, which scales the painter so that item rectangles, held in
 * units of 1/96 inch, keep their physical size at any resolution. A caller with its own printer
 * runs SetUpPrinter before PrintReport, since painting starts on the printer as it stands.
 */
#include "app/reports/reportrender.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QTextOption>
#include <filesystem>
#include <system_error>

namespace norv::app {

namespace {

constexpr double kReportDpi = 96;

void drawText(QPainter& p, const ReportItem& i, const QRectF& r)
{
    QFont font = p.font();
    // Pixels rather than points, because the painter is already scaled and a point size would be
    // converted by the device resolution as well. For 8 points: 8 * 96 / 72 + 0.5 = 11.17, so 11
    // pixels. Qt refuses sizes below 1.
    font.setPixelSize(std::max(1, int(i.pointSize * kReportDpi / 72 + 0.5)));
    font.setBold(i.bold);
    if (i.fixedPitch) {
        font.setFamily(QStringLiteral("monospace"));
        font.setStyleHint(QFont::Monospace);
        font.setFixedPitch(true);
    }
    p.setFont(font);
    p.setPen(i.colour);
    QTextOption option(i.align);
    option.setWrapMode(i.kind == ReportItem::Kind::Memo ? QTextOption::WordWrap : QTextOption::NoWrap);
    p.drawText(r, i.text, option);
}

void drawImage(QPainter& p, const QImage& image, const QRectF& r)
{
    if (image.isNull())
        return;
    QSizeF size = image.size();
    // The picture is fitted, not stretched: 200 x 100 in a 300 x 300 rectangle becomes 300 x 150,
    // centred.
    size.scale(r.size(), Qt::KeepAspectRatio);
    const QRectF target(r.center() - QPointF(size.width() / 2, size.height() / 2), size);
    p.drawImage(target, image);
}

} // namespace

void RenderPage(const Report& report, int page, QPainter& p, double dpi)
{
    p.save();
    // At 300 dpi one report unit becomes 3.125 device pixels.
    p.scale(dpi / kReportDpi, dpi / kReportDpi);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const ReportItem& i : report.items()) {
        if (i.page != page || !report.shown(i))
            continue;
        const QRectF r = report.placed(i);
        switch (i.kind) {
        case ReportItem::Kind::Text:
        case ReportItem::Kind::Memo: drawText(p, i, r); break;
        case ReportItem::Kind::Image:
            if (i.paint) {
                // A paint callback works in device pixels without the page scale. The rectangle
                // must be mapped before the transform is reset, and the restore brings the scale
                // back for the items that follow.
                p.save();
                const QRectF device = p.transform().mapRect(r);
                p.resetTransform();
                i.paint(p, device);
                p.restore();
            } else {
                drawImage(p, i.image, r);
            }
            break;
        case ReportItem::Kind::Shape:
            // An invalid QColor means no outline or no fill, which is how ResetLegend makes its
            // swatches transparent.
            p.setPen(i.outline.isValid() ? QPen(i.outline) : QPen(Qt::NoPen));
            p.setBrush(i.fill.isValid() ? QBrush(i.fill) : QBrush(Qt::NoBrush));
            p.drawRect(r);
            break;
        case ReportItem::Kind::Section: break;
        }
    }
    p.restore();
}

void SetUpPrinter(const Report& report, QPrinter& printer)
{
    const ReportPaper& paper = report.paper();
    // Puts the painter's origin at the corner of the printable area, as RenderPage expects.
    printer.setFullPage(false);
    printer.setPageLayout(QPageLayout(paper.size, paper.orientation, paper.margins, QPageLayout::Millimeter));
    printer.setDocName(report.name());
}

bool PrintReport(const Report& report, QPrinter& printer, const std::function<bool(int)>& afterPage)
{
    QPainter p;
    if (!p.begin(&printer))
        return false;
    const int pages = report.pageCount();
    for (int page = 0; page < pages; ++page) {
        // Beginning the painter already opens the first page.
        if (page > 0)
            printer.newPage();
        RenderPage(report, page, p, printer.resolution());
        // Called after the last page too, so a false answer there still abandons the whole print.
        if (afterPage && !afterPage(page + 1)) {
            printer.abort();
            p.end();
            // Half a document in a file would pass for the whole.
            if (!printer.outputFileName().isEmpty())
                QFile::remove(printer.outputFileName());
            return false;
        }
    }
    return p.end();
}

bool WritePdf(const Report& report, const QString& fileName)
{
    // Written beside and renamed once whole: a program that watches the folder never opens half a
    // document, and a failed print leaves the previous one in place.
    const QString partial = fileName + ".partial";
    QFile::remove(partial);
    bool printed = false;
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(partial);
        SetUpPrinter(report, printer);
        printed = PrintReport(report, printer);
    } // the printer closes its file
    std::error_code error;
    if (printed && QFileInfo(partial).size() > 0) {
        // With the error_code overload a failed rename does not throw, so the partial file is
        // still removed below.
        std::filesystem::rename(partial.toStdString(), fileName.toStdString(), error);
        if (!error)
            return true;
    }
    QFile::remove(partial);
    return false;
}

QImage PageImage(const Report& report, int page, double dpi)
{
    const QPageLayout layout(report.paper().size, report.paper().orientation, report.paper().margins,
                             QPageLayout::Millimeter);
    const QRect full = layout.fullRectPixels(int(dpi));
    QImage image(full.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    // Done before RenderPage applies its scale, so the margin offset is in image pixels.
    p.translate(layout.paintRectPixels(int(dpi)).topLeft());
    RenderPage(report, page, p, dpi);
    return image;
}

} // namespace norv::app
