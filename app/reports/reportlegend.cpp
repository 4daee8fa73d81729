/*
 * Places a row of three swatch-and-caption pairs with a colour scale under it, and fills either
 * part. LegendOf builds the item names, and the other functions find the items by them, so
 * AddLegend has to run on a report before it is reset or filled. Neither fill clears what the
 * other wrote; ResetLegend empties both parts.
 */
#include "app/reports/reportlegend.h"

#include "app/core/messages.h"
#include "app/reports/reportlibrary.h"

namespace norv::app {

namespace {
constexpr double kScaleWidth = 679;
}

LegendNames LegendOf(const QString& p)
{
    return {{p + "IsoNiv1", p + "IsoNiv2", p + "IsoNiv3"},
            {p + "ShapeIso1", p + "ShapeIso2", p + "ShapeIso3"},
            p + "Img_Ech",
            p + "Plus",
            p + "Moins"};
}

void AddLegend(Report& r, const LegendNames& n, double top)
{
    // Pairs start at x 0, 150 and 300, with the caption 20 to the right of its swatch.
    for (int k = 0; k < 3; ++k) {
        r.add(NewItem(ReportItem::Kind::Shape, n.swatch[k], {k * 150.0, top + 2, 14, 14}));
        r.add(NewText(n.iso[k], {k * 150.0 + 20, top, 120, 18}));
    }
    r.add(NewText(n.minus, {0, top + 30, 30, 24}, {}, true, Qt::AlignCenter));
    // The left edge stays at 33; at full width the scale ends at 33 + 679 = 712, just before the
    // plus sign at 715.
    r.add(NewItem(ReportItem::Kind::Image, n.scale, {33, top + 30, 0, 24}));
    r.add(NewText(n.plus, {715, top + 30, 30, 24}, {}, true, Qt::AlignCenter));
}

void ResetLegend(Report& r, const LegendNames& n)
{
    for (int k = 0; k < 3; ++k) {
        r.setText(n.iso[k], {});
        ReportItem& swatch = r.item(n.swatch[k]);
        swatch.fill = swatch.outline = QColor();
    }
    r.setText(n.plus, {});
    r.setText(n.minus, {});
    r.item(n.scale).rect.setWidth(0);
    r.setImage(n.scale, {});
}

void FillIsoLegend(Report& r, const LegendNames& n, const std::array<std::uint8_t, 3>& levels,
                   const std::array<QColor, 3>& colours)
{
    for (std::size_t k = 0; k < 3; ++k) {
        r.setText(n.iso[k], QString::number(k + 1) + " : " + QString::number(levels[k]) + ' ' + Msg(64908));
        ReportItem& swatch = r.item(n.swatch[k]);
        swatch.fill = colours[k];
        swatch.outline = Qt::black;
    }
}

void FillScale(Report& r, const LegendNames& n, int view, ReportLibrary& lib)
{
    r.setText(n.plus, QStringLiteral("+"));
    r.setText(n.minus, QStringLiteral("-"));
    ReportItem& scale = r.item(n.scale);
    // The width has to be set first, because the picture is requested at the size of this
    // rectangle, 679 x 24.
    scale.rect.setWidth(kScaleWidth);
    scale.image = lib.ColourScale(scale.rect.size().toSize(), view);
}

} // namespace norv::app
