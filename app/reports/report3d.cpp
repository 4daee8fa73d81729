/*
 * Lays out and fills a page with one picture, a table of three results for each foot and a colour
 * scale. The layout comes first, since the filler finds the items by names built from the same
 * prefix and parts. For a walkway the library is not asked for results, and a white shape is shown
 * over the emptied table.
 */
#include "app/reports/report3d.h"

#include "app/reports/reportformat.h"
#include "app/reports/reportlibrary.h"

namespace norv::app {

namespace {

using Kind = ReportItem::Kind;
const QString P = QStringLiteral("pp3D");

constexpr double kImageTop = 240, kImageSize = 600;
// The heading row and three value rows run from 860 to 940, which leaves 10 before the scale at
// 950. A further row would overlap it.
constexpr double kTableTop = 860, kRow = 20;
constexpr double kScaleTop = 950, kScaleWidth = 679;

ReportItem text(const QString& name, QRectF rect, const QString& caption = {}, bool bold = false)
{
    return NewText(name, rect, caption, bold, Qt::AlignRight | Qt::AlignVCenter);
}

} // namespace

void Report3DLayout(Report& r)
{
    AddMeasureHeader(r, P);
    ReportItem title = text(P + "Titre", {0, 115, 745, 28}, QStringLiteral("Vue 3D"), true);
    title.pointSize = 14;
    title.align = Qt::AlignCenter;
    r.add(title);
    r.add(NewItem(Kind::Image, P + "FootImage", {72, kImageTop, kImageSize, kImageSize}));

    r.add(text(P + "HeadG", {300, kTableTop, 150, kRow}, QStringLiteral("Gauche"), true));
    r.add(text(P + "HeadD", {450, kTableTop, 150, kRow}, QStringLiteral("Droit"), true));
    const char* headings[3] = {"Surface", "P.Max.", "P.Moy."};
    const char* values[3] = {"Surf", "PresMax", "PresMoy"};
    for (int k = 0; k < 3; ++k) {
        // Row 0 is the heading, so the values start one row lower: k = 0 gives 880, k = 2 gives
        // 920.
        const double top = kTableTop + (k + 1) * kRow;
        ReportItem heading = text(P + "Row" + QString::number(k), {140, top, 160, kRow}, headings[k], true);
        heading.align = Qt::AlignLeft | Qt::AlignVCenter;
        r.add(heading);
        r.add(text(P + values[k] + "PG", {300, top, 150, kRow}));
        r.add(text(P + values[k] + "PD", {450, top, 150, kRow}));
    }
    // Laid over the results when they do not apply.
    ReportItem cover = NewItem(Kind::Shape, P + "Shape3", {130, kTableTop, 480, 4 * kRow + 2});
    // White hides what lies beneath. The shape is added after the table's texts, so that drawing
    // in list order puts it on top, and it reaches past them on both sides: 130 to 610 against 140
    // to 600.
    cover.fill = Qt::white;
    cover.visible = false;
    r.add(cover);

    ReportItem minus = text(P + "Moins", {0, kScaleTop, 30, 24}, {}, true);
    minus.align = Qt::AlignCenter;
    r.add(minus);
    r.add(NewItem(Kind::Image, P + "Img_Ech", {33, kScaleTop, kScaleWidth, 24}));
    ReportItem plus = text(P + "Plus", {715, kScaleTop, 30, 24}, {}, true);
    plus.align = Qt::AlignCenter;
    r.add(plus);
}

void Fill3D(Report& r, const Report3DFacts& f, ReportLibrary& lib)
{
    FillMeasureHeader(r, P, f.header);
    // Texts are emptied first because the walkway case writes no results afterwards.
    r.setText(P + "Plus", {});
    r.setText(P + "Moins", {});
    for (const char* part : {"Surf", "PresMax", "PresMoy"})
        for (const char* foot : {"PG", "PD"})
            r.setText(P + part + foot, {});

    r.setVisible(P + "Shape3", f.walkway);
    if (!f.walkway) {
        const QString surf = lib.SurfFormat();
        const QString pres = lib.PressureFormat();
        const char* feet[2] = {"PG", "PD"};
        // Part 1 is the left foot and goes under "Gauche", part 2 the right foot under "Droit";
        // hence part - 1 as the index of the suffix.
        for (int part = 1; part <= 2; ++part) {
            NBResultRec res{};
            if (!lib.Result(f.id, f.image, part, res))
                res = {};
            const QString foot = feet[part - 1];
            r.setText(P + "Surf" + foot, FormatValue(surf, res.surface) + ' ' + f.unitArea);
            r.setText(P + "PresMax" + foot, FormatValue(pres, res.maxPressure) + ' ' + f.unitPressure);
            r.setText(P + "PresMoy" + foot, FormatValue(pres, res.meanPressure) + ' ' + f.unitPressure);
        }
    }

    ReportItem& scale = r.item(P + "Img_Ech");
    scale.image = lib.ColourScale(scale.rect.size().toSize(), 1);
    r.setText(P + "Moins", QStringLiteral("-"));
    r.setText(P + "Plus", QStringLiteral("+"));
    r.setImage(P + "FootImage", f.picture);
}

} // namespace norv::app
