/*
 * Turns a text document into a report with one image item per page, each holding a paint function
 * instead of a picture. The items share one laid-out copy of the letter, which lives as long as
 * one of them does, so the caller may change or delete the original.
 */
#include "app/reports/letterreport.h"

#include "app/reports/reportset.h"

#include <QAbstractTextDocumentLayout>
#include <QPageLayout>
#include <QPainter>
#include <QTextDocument>
#include <memory>

namespace norv::app {

Report LetterReport(const QTextDocument& letter)
{
    const ReportEntry* entry = FindReport("ppCourrier");
    Report report("ppCourrier", entry ? entry->paper : ReportPaper{});
    const ReportPaper& paper = report.paper();
    const QPageLayout layout(paper.size, paper.orientation, paper.margins, QPageLayout::Millimeter);
    const QSizeF area = layout.paintRectPixels(96).size();

    // Laid out once in report pixels; each page is that layout scaled onto the device.
    std::shared_ptr<QTextDocument> doc(letter.clone());
    // The paper's margins are already taken off area; a document margin would indent the text a
    // second time.
    doc->setDocumentMargin(0);
    doc->setPageSize(area);
    const int pages = std::max(1, doc->pageCount());
    for (int page = 0; page < pages; ++page) {
        ReportItem item = NewItem(ReportItem::Kind::Image, QStringLiteral("ppLettreImg%1").arg(page),
                                  QRectF(QPointF(0, 0), area));
        item.page = page;
        item.paint = [doc, page, area](QPainter& p, const QRectF& target) {
            // The order matters: after placing and scaling, the shift counts in layout pixels, so
            // page 2 moves up by two page heights. The clip, also in layout pixels, keeps
            // neighbouring pages out.
            p.translate(target.topLeft());
            p.scale(target.width() / area.width(), target.height() / area.height());
            p.translate(0, -page * area.height());
            QAbstractTextDocumentLayout::PaintContext context;
            context.clip = QRectF(0, page * area.height(), area.width(), area.height());
            p.setClipRect(context.clip);
            doc->documentLayout()->draw(&p, context);
        };
        report.add(std::move(item));
    }
    return report;
}

} // namespace norv::app
