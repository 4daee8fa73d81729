/*
 * Lays out and fills one portrait report that serves several kinds of chart, told apart by a
 * letter. The layout creates the items for all kinds at once, with the side panels, legends and
 * spectrum tables in hidden sections. Preparing the report then sizes the charts, hides every
 * section again and shows those that the kind and its options call for, so the layout must come
 * first. GraphPictureSize decides the chart size, and the preparation gives that same size to the
 * items.
 */
#include "app/reports/graphreport.h"

namespace norv::app {

namespace {
constexpr double kWidth = 745, kFooterTop = 1050, kTop = 140, kGap = 10;
// Two half charts with the gap between them end at 140 + 228 + 10 + 228 = 606, a full one at 596.
// The narrow width leaves 745 - 555 = 190 beside the charts for a side panel.
constexpr double kFullHeight = 456, kHalfHeight = 228, kWide = 697, kNarrow = 545;
constexpr double kCellWidth = 44, kFirstCellWidth = 70, kCellHeight = 14;
const PracticeHeaderNames kNames{"ppGraphLogo", "ppGraphSystemVariable", "ppGraphFooter"};

// Sections start hidden, and PrepareGraphReport turns on the ones it needs.
ReportItem section(const QString& name, QRectF rect)
{
    ReportItem s = NewItem(ReportItem::Kind::Section, name, rect);
    s.visible = false;
    return s;
}

// Ties an item to a section. Its rectangle is then relative to the section's corner, which is why
// moving a legend's section carries its contents along.
ReportItem in(ReportItem item, const QString& section)
{
    item.section = section;
    return item;
}

// The first column is wider, for the row headings; three columns would make 70 + 2 * 44 = 158.
double tableWidth() { return kFirstCellWidth + (kGraphFftColumns - 1) * kCellWidth; }

ReportItem swatch(const QString& name, QRectF rect)
{
    ReportItem s = NewItem(ReportItem::Kind::Shape, name, rect);
    s.outline = Qt::black;
    return s;
}

bool gaitEventsShown(const GraphReportFacts& f) { return f.kind == 'D' && f.gaitEvents; }
} // namespace

QSize GraphPictureSize(const GraphReportFacts& f)
{
    // A kind 'D' chart is narrowed only to make room for the gait events, so this test has to
    // agree with gaitEventsShown. Kinds not named here, 'P' among them, are narrow with or without
    // their panel. A 'D' chart with events and both axes gives 545 by 228.
    const bool wide = f.kind == 'C' || f.kind == 'T' || (f.kind == 'D' && !f.gaitEvents);
    return {int(wide ? kWide : kNarrow), int(f.both ? kHalfHeight : kFullHeight)};
}

void GraphReportLayout(Report& r)
{
    AddPracticeHeader(r, kNames, kWidth, kFooterTop);
    AddPatientBlock(r, "ppGraph", kWidth);
    ReportItem title = NewText("ppGraphTitre", {0, 106, kWidth, 26}, {}, true, Qt::AlignCenter);
    title.pointSize = 12;
    r.add(title);
    r.add(NewItem(ReportItem::Kind::Image, "ppGraphImgX", {0, kTop, kWide, kFullHeight}));
    r.add(NewItem(ReportItem::Kind::Image, "ppGraphImgY", {0, kTop + kHalfHeight + kGap, kWide, kHalfHeight}));

    // Gait events beside the narrowed charts.
    const double side = kNarrow + kGap, sideWidth = kWidth - side;
    r.add(section("ppRDyn", {side, kTop, sideWidth, 360}));
    for (auto [foot, top, caption] : {std::tuple{"Left", 0.0, "Pied gauche"}, std::tuple{"Right", 180.0, "Pied droit"}}) {
        r.add(in(NewText(QString("ppGraphLab%1").arg(foot), {0, top, sideWidth, 18}, caption, true), "ppRDyn"));
        for (int k = 0; k < 7; ++k) {
            // k from 0 to 3 gives T1 to T4, and 4 to 6 gives Ph1 to Ph3. The last row of the left
            // foot ends at 20 + 6 * 20 + 18 = 158, above the right foot's heading at 180.
            const QString event = k < 4 ? QString("T%1").arg(k + 1) : QString("Ph%1").arg(k - 3);
            const double y = top + 20 + k * 20;
            r.add(in(NewText(QString("ppGraph%1Lab%2").arg(foot, event), {0, y, 40, 18}, event), "ppRDyn"));
            r.add(in(NewText(QString("ppGraph%1%2").arg(foot, event), {40, y, sideWidth - 40, 18}), "ppRDyn"));
        }
    }
    // Posturology deviations beside the narrowed charts.
    r.add(section("ppRPost", {side, kTop, sideWidth, 200}));
    const char* deviations[6] = {"EtdX", "EtdY", "EcartX", "EcartY", "VitMoyX", "VitMoyY"};
    const char* captions[6] = {"Etendue X", "Etendue Y", "Ecart moy. X", "Ecart moy. Y", "Vit. moy. X", "Vit. moy. Y"};
    // Each pair takes 30, a caption of 14 and its value right below; the sixth ends at 178 within
    // the section's 200.
    for (int k = 0; k < 6; ++k) {
        r.add(in(NewText(QString("ppGraphLab%1").arg(deviations[k]), {0, k * 30.0, sideWidth, 14}, captions[k], true),
                 "ppRPost"));
        r.add(in(NewText(QString("ppGraph%1").arg(deviations[k]), {0, k * 30.0 + 14, sideWidth, 14}), "ppRPost"));
    }
    // Legends under the charts.
    const double legendTop = kTop + kFullHeight + kGap + 6;
    // Both legends share this place, since at most one of them is shown. The top is provisional:
    // PrepareGraphReport moves it under the lowest visible chart.
    r.add(section("ppRLegDyn", {0, legendTop, kWidth, 22}));
    const char* combined[3] = {"Surface", "P. moyenne", "P. maximale"};
    for (int k = 0; k < 3; ++k) {
        r.add(in(swatch(QString("ppGraphLeg%1").arg(k + 1), {k * 200.0, 4, 30, 14}), "ppRLegDyn"));
        r.add(in(NewText(QString("ppGraphLegCap%1").arg(k + 1), {k * 200.0 + 36, 2, 160, 18}, combined[k]),
                 "ppRLegDyn"));
    }
    r.add(section("ppRLegMesure", {0, legendTop, kWidth, 96}));
    for (int k = 0; k < 4; ++k) {
        r.add(in(swatch(QString("ppGraphLegMes%1").arg(k + 1), {0, k * 24.0 + 4, 30, 14}), "ppRLegMesure"));
        r.add(in(NewText(QString("ppGraphMes%1").arg(k + 1), {36, k * 24.0 + 2, kWidth - 36, 18}), "ppRLegMesure"));
    }
    for (auto [name, top] : {std::pair{"ppInfoFFT", kFooterTop - 40}, std::pair{"ppGraphRef", kFooterTop - 22}}) {
        ReportItem caption = NewText(name, {0, top, kWidth, 16});
        caption.pointSize = 8;
        r.add(caption);
    }
    // Spectrum band tables over the charts' top right corner.
    const double tableLeft = kWide - tableWidth() - 10;
    for (const QString axis : {"X", "Y"}) {
        const QString name = "ppRFFT_" + axis;
        // 15 below the top of each chart when two are stacked: 155 for X and 140 + 228 + 10 + 15 =
        // 393 for Y.
        const double top = axis == "X" ? kTop + 15 : kTop + kHalfHeight + kGap + 15;
        r.add(section(name, {tableLeft, top, tableWidth(), kGraphFftRows * kCellHeight}));
        for (int row = 0; row < kGraphFftRows; ++row)
            for (int c = 0; c < kGraphFftColumns; ++c) {
                const double left = c == 0 ? 0 : kFirstCellWidth + (c - 1) * kCellWidth;
                // Row 0, column 3 of the X table is "ppRFFT_X_03"; the fill lambda in
                // PrepareGraphReport builds the same name.
                ReportItem cell = NewText(QString("%1_%2%3").arg(name).arg(row).arg(c),
                                          {left, row * kCellHeight, c == 0 ? kFirstCellWidth : kCellWidth, kCellHeight},
                                          {}, row == 0 || c == 0, c == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
                cell.pointSize = 6.5;
                r.add(in(cell, name));
            }
    }
}

void PrepareGraphReport(Report& r, const HeaderFacts& header, const GraphReportFacts& f)
{
    FillPracticeHeader(r, kNames, header);
    FillPatientBlock(r, "ppGraph", header);
    r.setText("ppGraphTitre", f.title);
    // The reference and the spectrum details belong to kind 'C'; the other kinds get an empty
    // text, so nothing stays from an earlier print.
    r.setText("ppGraphRef", f.kind == 'C' ? f.reference : QString());
    r.setText("ppInfoFFT", f.kind == 'C' ? f.infoFft : QString());
    const QSize size = GraphPictureSize(f);
    ReportItem& x = r.item("ppGraphImgX");
    ReportItem& y = r.item("ppGraphImgY");
    x.rect = QRectF(x.rect.topLeft(), QSizeF(size));
    y.rect = QRectF(QPointF(0, kTop + kHalfHeight + kGap), QSizeF(size));
    x.image = f.chartX;
    y.image = f.both ? f.chartY : QImage();
    // A single chart uses the X item at full height, and the Y item is emptied and hidden.
    y.visible = f.both;
    // Hiding all sections first lets the same report be prepared again for another kind without
    // keeping its old panels.
    for (const char* s : {"ppRDyn", "ppRPost", "ppRLegDyn", "ppRLegMesure", "ppRFFT_X", "ppRFFT_Y"})
        r.setVisible(s, false);

    if (gaitEventsShown(f)) {
        r.setVisible("ppRDyn", true);
        for (int k = 0; k < 4; ++k) {
            r.setText(QString("ppGraphLeftT%1").arg(k + 1), f.leftT[std::size_t(k)]);
            r.setText(QString("ppGraphRightT%1").arg(k + 1), f.rightT[std::size_t(k)]);
        }
        for (int k = 0; k < 3; ++k) {
            r.setText(QString("ppGraphLeftPh%1").arg(k + 1), f.leftPh[std::size_t(k)]);
            r.setText(QString("ppGraphRightPh%1").arg(k + 1), f.rightPh[std::size_t(k)]);
        }
    }
    if (f.kind == 'P' && f.deviations) {
        r.setVisible("ppRPost", true);
        const char* names[6] = {"EtdX", "EtdY", "EcartX", "EcartY", "VitMoyX", "VitMoyY"};
        for (int k = 0; k < 6; ++k)
            r.setText(QString("ppGraph%1").arg(names[k]), f.deviationTexts[std::size_t(k)]);
    }
    // Legends sit under the lower chart.
    const double legendTop = y.visible ? y.rect.bottom() + kGap + 6 : x.rect.bottom() + kGap + 6;
    // With two charts the top is 606 + 16 = 622, with one 596 + 16 = 612.
    r.item("ppRLegDyn").rect.moveTop(legendTop);
    r.item("ppRLegMesure").rect.moveTop(legendTop);
    // Kind 'P' prints no legend. The combined legend is for 'D' and 'T' only; every other case
    // lists the measurements.
    if (f.kind != 'P') {
        if (f.combinedLegend && (f.kind == 'D' || f.kind == 'T')) {
            r.setVisible("ppRLegDyn", true);
            for (int k = 0; k < 3; ++k)
                r.item(QString("ppGraphLeg%1").arg(k + 1)).fill = f.combinedColours[std::size_t(k)];
        } else {
            r.setVisible("ppRLegMesure", true);
            // The layout has four lines, so a fifth measurement is not printed. Lines without a
            // measurement are hidden and cleared.
            for (std::size_t k = 0; k < 4; ++k) {
                const bool shown = k < f.measures.size();
                const QString swatchName = QString("ppGraphLegMes%1").arg(k + 1);
                const QString caption = QString("ppGraphMes%1").arg(k + 1);
                r.setVisible(swatchName, shown);
                r.setVisible(caption, shown);
                r.item(swatchName).fill = shown ? f.measures[k].first : QColor();
                r.setText(caption, shown ? f.measures[k].second : QString());
            }
        }
    }
    if (f.kind == 'C') {
        // Shows one table and writes each of its cells, blank where the data is shorter. It is
        // called only for data that has rows, so an empty table stays hidden.
        const auto fill = [&r](const QString& name, const std::vector<QStringList>& rows) {
            r.setVisible(name, true);
            for (int row = 0; row < kGraphFftRows; ++row)
                for (int c = 0; c < kGraphFftColumns; ++c) {
                    const QStringList* cells = std::size_t(row) < rows.size() ? &rows[std::size_t(row)] : nullptr;
                    r.setText(QString("%1_%2%3").arg(name).arg(row).arg(c),
                              cells && c < cells->size() ? cells->at(c) : QString());
                }
        };
        if (!f.fftX.empty())
            fill("ppRFFT_X", f.fftX);
        if (!f.fftY.empty()) {
            fill("ppRFFT_Y", f.fftY);
            ReportItem& table = r.item("ppRFFT_Y");
            // The Y table either takes the X table's height on the page or sits 15 below the top
            // of the Y chart. Setting it on each call undoes the choice of an earlier one.
            table.rect.moveTop(f.fftYAtTop ? r.item("ppRFFT_X").rect.top() : y.rect.top() + 15);
        }
    }
}

} // namespace norv::app
