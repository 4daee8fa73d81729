/*
 * Lays out the agenda page and fills it, the two steps meeting through the item names. The layout
 * and AgendaPictureSize use the same printable area and bands, so a grid drawn at that size fits
 * its place exactly.
 */
#include "app/reports/agendareport.h"

namespace norv::app {

namespace {
constexpr double kHeaderBand = 40, kFooterBand = 20;

// The printable area in pixels at 96 per inch. The size is swapped for landscape before the
// margins come off, so they apply to the page as turned: Letter without margins gives 816 by 1056
// upright, 1056 by 816 turned.
QSizeF printable(const Report& r)
{
    const ReportPaper& p = r.paper();
    QSizeF mm = p.size.size(QPageSize::Millimeter);
    if (p.orientation == QPageLayout::Landscape)
        mm.transpose();
    const double w = mm.width() - p.margins.left() - p.margins.right();
    const double h = mm.height() - p.margins.top() - p.margins.bottom();
    return {w / 25.4 * 96, h / 25.4 * 96};
}
} // namespace

ReportPaper AgendaPaper(bool portrait)
{
    ReportPaper p;
    p.size = QPageSize(QPageSize::Letter);
    p.orientation = portrait ? QPageLayout::Portrait : QPageLayout::Landscape;
    return p;
}

QSize AgendaPictureSize(const Report& r)
{
    const QSizeF area = printable(r);
    return {qRound(area.width()), qRound(area.height() - kHeaderBand - kFooterBand)};
}

void AgendaReportLayout(Report& r)
{
    const QSizeF area = printable(r);
    const double w = area.width();
    ReportItem title = NewText("ppAgenTitle", {0, 0, w, 26}, {}, true, Qt::AlignCenter);
    title.pointSize = 14;
    r.add(title);
    // Runs from 26 to 40 and so ends exactly where the picture starts.
    r.add(NewText("ppUser", {0, 26, w, 14}, {}, false, Qt::AlignRight | Qt::AlignVCenter));
    r.add(NewItem(ReportItem::Kind::Image, "ppImage1", {0, kHeaderBand, w, area.height() - kHeaderBand - kFooterBand}));
    r.add(NewText("ppAgenFooter", {0, area.height() - kFooterBand + 2, w, kFooterBand - 4}, {}, false,
                  Qt::AlignCenter));
}

void PrepareAgendaReport(Report& r, const QString& title, const QString& user, const QImage& picture, int width,
                         int height, const QString& footer)
{
    r.setText("ppAgenTitle", title);
    r.setText("ppUser", user);
    r.setText("ppAgenFooter", footer);
    ReportItem& image = r.item("ppImage1");
    // The caller's size replaces the one from the layout, so the picture keeps the proportions it
    // was drawn with.
    image.rect = QRectF(0, kHeaderBand, width, height);
    image.image = picture;
}

} // namespace norv::app
