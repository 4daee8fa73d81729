/*
 * Lays out and fills a portrait page that shows either one whole picture or a three by three grid
 * of framed thumbnails in the same area, above a table of seven gait events. MosaicReportLayout
 * creates both alternatives, and PrepareMosaicReport shows one and hides the other according to
 * whether any image was kept. The two meet only through item names, so the layout must come first
 * and both must spell the names alike.
 */
#include "app/reports/mosaicreport.h"

namespace norv::app {

namespace {
constexpr double kWidth = 745, kFooterTop = 1050, kTop = 140, kEventsTop = 900;
const PracticeHeaderNames kNames{"ppMosaicLogo", "ppMosaicSystemVariable", "ppMosaicFooter"};
// A cell is 230 + 14 = 244 wide: a frame of 238, then a gap of 6. Three cells take 732 of 745, so
// the grid starts at 6.5.
constexpr double kCell = kMosaicThumbnail + 14;
constexpr double kThumbLeft = (kWidth - 3 * kCell) / 2;

// Index 0 to 3 is T1 to T4 and 4 to 6 is PH1 to PH3; the name functions and both loops over seven
// events rely on this order.
QStringList eventNames() { return {"T1", "T2", "T3", "T4", "PH1", "PH2", "PH3"}; }
// The component names of the event block, by the mosaic's own spelling.
QString timeName(int i) { return i < 4 ? QString("ppMosaicMsT%1").arg(i + 1) : QString("ppMosaicMsPH%1").arg(i - 3); }
// The phases are spelled "Ph" here but "PH" in timeName: i = 4 gives ppMosaicMsPh1PC against
// ppMosaicMsPH1. Layout and filling both go through these functions, which keeps the names
// matched.
QString percentName(int i)
{
    return i < 4 ? QString("ppMosaicMsT%1PC").arg(i + 1) : QString("ppMosaicMsPh%1PC").arg(i - 3);
}
} // namespace

// The result is 745 by 740, which leaves 20 pixels free above the events.
QSize MosaicPictureSize() { return {int(kWidth), int(kEventsTop - kTop - 20)}; }

void MosaicReportLayout(Report& r)
{
    AddPracticeHeader(r, kNames, kWidth, kFooterTop);
    AddPatientBlock(r, "ppMosaic", kWidth);
    ReportItem title = NewText("ppMosaicTitre", {0, 106, kWidth, 24}, {}, true, Qt::AlignCenter);
    title.pointSize = 12;
    r.add(title);
    const QSize whole = MosaicPictureSize();
    r.add(NewItem(ReportItem::Kind::Image, "ppMosaicImg", {0, kTop, double(whole.width()), double(whole.height())}));
    for (int n = 0; n < 9; ++n) {
        // For n = 5, column 2 and row 1 give left 494.5 and top 384. The last row of frames ends
        // at 866, above the events at 900.
        const double left = kThumbLeft + (n % 3) * kCell, top = kTop + (n / 3) * kCell;
        ReportItem frame = NewItem(ReportItem::Kind::Shape, QString("ppMosShape%1").arg(n + 1),
                                   {left, top, kCell - 6, kCell - 6});
        frame.outline = Qt::black;
        r.add(frame);
        r.add(NewItem(ReportItem::Kind::Image, QString("ppMos%1").arg(n + 1),
                      {left + 4, top + 4, kCell - 14, kCell - 14}));
    }
    // The gait events: captions over their times in ms and their share of the foot's images.
    const double column = kWidth / 8;
    r.add(NewText("ppMosaicLabMs", {0, kEventsTop + 24, column, 20}, "ms", true));
    r.add(NewText("ppMosaicLabPC", {0, kEventsTop + 46, column, 20}, "%", true));
    for (int i = 0; i < 7; ++i) {
        const double left = (i + 1) * column;
        const QString caption = i < 4 ? QString("ppMosaicLabT%1").arg(i + 1) : QString("ppMosaicLabPH%1").arg(i - 3);
        r.add(NewText(caption, {left, kEventsTop, column, 20}, eventNames()[i], true, Qt::AlignCenter));
        r.add(NewText(timeName(i), {left, kEventsTop + 24, column, 20}, {}, false, Qt::AlignCenter));
        r.add(NewText(percentName(i), {left, kEventsTop + 46, column, 20}, {}, false, Qt::AlignCenter));
    }
}

void PrepareMosaicReport(Report& r, const HeaderFacts& header, const MosaicReportFacts& f)
{
    FillPracticeHeader(r, kNames, header);
    FillPatientBlock(r, "ppMosaic", header);
    r.setText("ppMosaicTitre", f.title);
    const bool kept = !f.kept.empty();
    r.setVisible("ppMosaicImg", !kept);
    r.setImage("ppMosaicImg", kept ? QImage() : f.whole);
    for (std::size_t n = 0; n < 9; ++n) {
        // This test also guards the read of f.kept[n] below; images past the ninth are not
        // printed.
        const bool shown = n < f.kept.size();
        const QString name = QString("ppMos%1").arg(n + 1);
        r.setVisible(name, shown);
        r.setVisible(QString("ppMosShape%1").arg(n + 1), shown);
        r.setImage(name, shown ? f.kept[n] : QImage());
    }
    r.setVisible("ppMosaicLabMs", f.dynamic);
    r.setVisible("ppMosaicLabPC", f.dynamic);
    for (int i = 0; i < 7; ++i) {
        // The phase arrays start again at 0, so i = 5 reads phase[1] and phasePercent[1].
        const auto k = std::size_t(i < 4 ? i : i - 4);
        const QString caption = i < 4 ? QString("ppMosaicLabT%1").arg(i + 1) : QString("ppMosaicLabPH%1").arg(i - 3);
        r.setVisible(caption, f.dynamic);
        r.setVisible(timeName(i), f.dynamic);
        r.setVisible(percentName(i), f.dynamic);
        r.setText(timeName(i), f.dynamic ? (i < 4 ? f.time[k] : f.phase[k]) : QString());
        r.setText(percentName(i), f.dynamic ? (i < 4 ? f.percent[k] : f.phasePercent[k]) : QString());
    }
}

} // namespace norv::app
