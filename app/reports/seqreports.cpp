/*
 * Lays out and fills two reports whose pictures and texts arrive ready made in a facts structure.
 * A layout function creates named items at fixed places, and its fill function finds them again by
 * name and writes the content, so the matching layout has to run first. A name changed in one of
 * the two has to change in the other as well. The fills ask the library for nothing themselves.
 */
#include "app/reports/seqreports.h"

namespace norv::app {

namespace {

using Kind = ReportItem::Kind;

// A4 inside its margins, in report pixels.
constexpr double kWidth = 745, kFooterTop = 1050;

// Same order as AnaSeqFacts::chartImages, because one index serves both.
const char* const kSeqCharts[4] = {"ppForce", "ppSurface", "ppPMax", "ppPMoy"};
const PracticeHeaderNames kSeqNames{"ppAnaSeqLogo", "ppAnaSeqSystemVariable", "ppAnaSeqFooter"};
const PracticeHeaderNames kTwoNames{"ppDyn2ZonesLogo", "ppDyn2ZonesSystemVariable", "ppDyn2ZonesFooter"};

// Row 2, column 3 gives "ppResGrid23" and row 12, column 3 gives "ppResGrid123". The column is a
// single digit, so no two cells share a name.
QString gridName(int row, int column) { return QStringLiteral("ppResGrid%1%2").arg(row).arg(column); }

ReportItem title(const QString& name, const QString& text)
{
    ReportItem t = NewText(name, {0, 106, kWidth, 24}, text, true, Qt::AlignCenter);
    t.pointSize = 14;
    return t;
}

} // namespace

void AnaSeqReportLayout(Report& r)
{
    AddPracticeHeader(r, kSeqNames, kWidth, kFooterTop);
    AddPatientBlock(r, "ppAnaSeq", kWidth);
    r.add(title("ppAnaSeqTitre", QStringLiteral("Analyse 12 zones")));
    r.add(NewItem(Kind::Image, "ppAnaSeq_Im", {0, 140, 300, 300}));
    r.add(NewItem(Kind::Image, "ppChiffre", {310, 140, 66, 160}));
    // The result table: 13 rows of 5 cells beside the legend.
    constexpr double left = 390, top = 140, first = 55, cell = 75, height = 22;
    // Row 0 and column 0 are the bold headings. The widths 55 + 4 * 75 = 355 from x 390 reach 745,
    // the full page width, and 13 rows of 22 from y 140 end at 426, above the charts at 450.
    for (int row = 0; row <= 12; ++row)
        for (int column = 0; column <= 4; ++column) {
            // The first column is narrower, so the others are counted from its right edge: column
            // 3 starts at 390 + 55 + 2 * 75 = 595.
            const double x = column == 0 ? left : left + first + (column - 1) * cell;
            ReportItem label = NewText(gridName(row, column), {x, top + row * height, column == 0 ? first : cell, height},
                                       QString(), row == 0 || column == 0, Qt::AlignCenter);
            label.pointSize = row == 0 ? 7 : 8;
            r.add(label);
        }
    constexpr double chartWidth = 368, chartHeight = 250, chartTop = 450;
    // Two by two: the remainder picks the column and the integer division the row, so k = 3 lands
    // at x 377, y 708. Two charts and the gap, 368 + 9 + 368, fill the width of 745.
    for (int k = 0; k < 4; ++k)
        r.add(NewItem(Kind::Image, kSeqCharts[k],
                      {(k % 2) * (chartWidth + 9), chartTop + (k / 2) * (chartHeight + 8), chartWidth, chartHeight}));
}

void FillAnaSeq(Report& r, const AnaSeqFacts& f)
{
    FillPracticeHeader(r, kSeqNames, f.header);
    FillPatientBlock(r, "ppAnaSeq", f.header);
    for (std::size_t k = 0; k < 4; ++k) {
        // Without charts the items are hidden and also emptied, so pictures from an earlier fill
        // do not stay in the report.
        r.setVisible(kSeqCharts[k], f.charts);
        r.setImage(kSeqCharts[k], f.charts ? f.chartImages[k] : QImage());
    }
    r.setImage("ppChiffre", f.legend);
    r.setImage("ppAnaSeq_Im", f.protocol);
    for (int row = 0; row <= 12; ++row)
        for (int column = 0; column <= 4; ++column) {
            ReportItem& label = r.item(gridName(row, column));
            label.text = f.grid[std::size_t(row)][std::size_t(column)];
            // Zone colours are indexed by table row, so entry 0 of zoneColours is not used. The
            // other cells are set to black explicitly.
            label.colour = column == 0 && row >= 1 ? f.zoneColours[std::size_t(row)] : QColor(Qt::black);
        }
}

void Dyn2ZonesReportLayout(Report& r)
{
    AddPracticeHeader(r, kTwoNames, kWidth, kFooterTop);
    AddPatientBlock(r, "ppDyn2Zones", kWidth);
    r.add(title("ppDyn2ZonesTitre", QStringLiteral("Avant-pied / arrière-pied")));
    for (int k = 1; k <= 3; ++k) {
        const double x = 200 + (k - 1) * 120;
        ReportItem swatch = NewItem(Kind::Shape, QStringLiteral("ppDyn2ZonesShapeIso%1").arg(k), {x, 140, 14, 14});
        r.add(swatch);
        r.add(NewText(QStringLiteral("ppDyn2ZonesIso%1").arg(k), {x + 18, 138, 95, 18}, QString()));
    }
    constexpr double foot = 300;
    r.add(NewText("ppDyn2ZonesTitreG", {40, 165, foot, 18}, QStringLiteral("Pied gauche"), true, Qt::AlignCenter));
    // The right foot's column starts at 745 - 300 - 40 = 405, mirroring the margin of 40 on the
    // left.
    r.add(NewText("ppDyn2ZonesTitreD", {kWidth - foot - 40, 165, foot, 18}, QStringLiteral("Pied droit"), true,
                  Qt::AlignCenter));
    r.add(NewItem(Kind::Image, "ppDyn2ZonesImage1", {40, 185, foot, foot}));
    r.add(NewItem(Kind::Image, "ppDyn2ZonesImage2", {kWidth - foot - 40, 185, foot, foot}));
    const char* captions[3] = {"Surface", "P.Max.", "P.Moy."};
    const char* keys[3] = {"Surf", "Pmax", "Pmoy"};
    for (int k = 0; k < 3; ++k) {
        // Rows at 495, 515 and 535, below the pictures, which end at 485.
        const double y = 495 + k * 20;
        r.add(NewText(QStringLiteral("ppDyn2ZonesCapG%1").arg(k), {40, y, 90, 18}, captions[k]));
        r.add(NewText(QStringLiteral("ppDyn2ZonesL_%1G").arg(keys[k]), {135, y, 200, 18}, QString()));
        r.add(NewText(QStringLiteral("ppDyn2ZonesCapD%1").arg(k), {kWidth - foot - 40, y, 90, 18}, captions[k]));
        // 745 - 300 + 55 = 500, which is 95 right of its caption, the same distance as on the left
        // side.
        r.add(NewText(QStringLiteral("ppDyn2ZonesL_%1D").arg(keys[k]), {kWidth - foot + 55, y, 200, 18}, QString()));
    }
    r.add(NewItem(Kind::Image, "ppGraphL", {0, 570, 368, 300}));
    r.add(NewItem(Kind::Image, "ppGraphR", {377, 570, 368, 300}));
}

void FillDyn2Zones(Report& r, const Dyn2ZonesFacts& f)
{
    FillPracticeHeader(r, kTwoNames, f.header);
    FillPatientBlock(r, "ppDyn2Zones", f.header);
    for (int k = 1; k <= 3; ++k) {
        // Item names count from 1, the arrays from 0.
        const auto i = std::size_t(k - 1);
        const QString swatch = QStringLiteral("ppDyn2ZonesShapeIso%1").arg(k);
        r.setVisible(swatch, f.iso);
        r.item(swatch).fill = f.iso ? f.isoColours[i] : QColor();
        // For k = 2 and a level of 50 this reads "2 : 50 %"; the last percent sign has no digit
        // after it, so arg leaves it alone.
        r.setText(QStringLiteral("ppDyn2ZonesIso%1").arg(k),
                  f.iso ? QStringLiteral("%1 : %2 %").arg(k).arg(f.isoLevels[i]) : QString());
    }
    r.setImage("ppDyn2ZonesImage1", f.left);
    r.setImage("ppDyn2ZonesImage2", f.right);
    // The keys have to match those of the layout, and their order that of leftValues and
    // rightValues: surface, maximum, mean.
    const char* keys[3] = {"Surf", "Pmax", "Pmoy"};
    for (std::size_t k = 0; k < 3; ++k) {
        r.setText(QStringLiteral("ppDyn2ZonesL_%1G").arg(keys[k]), f.leftValues[k]);
        r.setText(QStringLiteral("ppDyn2ZonesL_%1D").arg(keys[k]), f.rightValues[k]);
    }
    r.setImage("ppGraphL", f.chartLeft);
    r.setImage("ppGraphR", f.chartRight);
}

} // namespace norv::app
