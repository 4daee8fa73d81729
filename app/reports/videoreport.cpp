/*
 * Lays out and fills the video capture page. The layout places the film picture, the pressure
 * image, the time and three labelled values; the fill then moves the pressure image and shows or
 * blanks the values according to the slot's type, so the final place of that image is known only
 * after the fill. Items are found again by name, each made of one prefix and a suffix shared by
 * both passes.
 */
#include "app/reports/videoreport.h"

#include "app/reports/reportformat.h"
#include "app/reports/reportlibrary.h"

namespace norv::app {

namespace {
using Kind = ReportItem::Kind;
const QString P = QStringLiteral("ppVideo");
constexpr double kTop = 270;
constexpr double kFooterTop = 985; // on Letter paper

ReportItem label(const QString& name, QRectF rect, const QString& caption = {}, bool bold = false)
{
    return NewText(name, rect, caption, bold, Qt::AlignLeft | Qt::AlignVCenter);
}
} // namespace

void VideoReportLayout(Report& r)
{
    AddMeasureHeader(r, P, {P + "Logo", P + "PrintDate", P + "Footer"}, kFooterTop);
    ReportItem title = NewText(P + "Titre", {0, 225, 745, 28}, QStringLiteral("Capture vidéo "), true, Qt::AlignCenter);
    title.pointSize = 14;
    r.add(title);
    r.add(NewItem(Kind::Image, P + "Pict", {20, kTop, 400, 300}));
    r.add(NewItem(Kind::Image, P + "Feet", {440, kTop, 300, 300}));
    const double values = kTop + 320;
    // The second text of each pair is the name suffix: "Surf" gives the label ppVideoLabSurf and
    // the value ppVideoSurf, which the fill step looks up by the same suffixes.
    const std::pair<const char*, const char*> rows[3] = {
        {"Surface :", "Surf"}, {"P.Max. : ", "Pmax"}, {"P.Moy. :", "Pmoy"}};
    for (int k = 0; k < 3; ++k) {
        r.add(label(P + "Lab" + rows[k].second, {440, values + k * 22, 100, 20}, QString::fromUtf8(rows[k].first), true));
        r.add(label(P + rows[k].second, {540, values + k * 22, 200, 20}));
    }
    r.add(label(P + "LabTemps", {20, values, 80, 20}, QStringLiteral("Temps : "), true));
    r.add(label(P + "Temps", {100, values, 300, 20}));
}

void FillVideo(Report& r, const VideoFacts& f, ReportLibrary& lib)
{
    FillMeasureHeader(r, P, f.header);
    r.setText(P + "Temps", f.time);
    r.setImage(P + "Pict", f.frame);
    ReportItem& feet = r.item(P + "Feet");
    const bool walkway = f.slot.type == 'T';
    const QStringList values{"Surf", "Pmax", "Pmoy"};
    if (walkway) {
        // A 'T' slot gets a wide strip from y = 270 + 320 = 590, where the three values stand in
        // the layout, so these are blanked and their labels hidden. The image size in bytes picks
        // the strip's width.
        feet.rect = QRectF(20, kTop + 320, f.imageBytes == 8192 ? 440 : 660, 220);
        for (const QString& v : values) {
            r.setText(P + v, QString());
            r.setVisible(P + "Lab" + v, false);
        }
    } else {
        // The image returns to its place beside the film picture, at half height for 8192-byte
        // images. Place and labels are set again here because a report filled earlier with a 'T'
        // slot would still carry the other arrangement.
        feet.rect = QRectF(440, kTop, 300, f.imageBytes == 8192 ? 150 : 300);
        for (const QString& v : values)
            r.setVisible(P + "Lab" + v, true);
        // Only side 1 asks for foot 1; any other value, 0 included, asks for foot 2.
        const int foot = f.slot.footSide == 1 ? 1 : 2;
        NBResultRec res{};
        // When the library gives no result the record is zeroed again, so zeros are printed and
        // not a half-filled record.
        if (!lib.Result(f.slot.handle, f.slot.curImage, foot, res))
            res = {};
        const QString pres = lib.PressureFormat();
        r.setText(P + "Surf", FormatValue(lib.SurfFormat(), res.surface) + ' ' + f.unitArea);
        r.setText(P + "Pmax", FormatValue(pres, res.maxPressure) + ' ' + f.unitPressure);
        r.setText(P + "Pmoy", FormatValue(pres, res.meanPressure) + ' ' + f.unitPressure);
    }
    // Drawn at twice the report's resolution, so that the print stays sharp; a coupled capture as the
    // coupling view draws it.
    const QSize size = (feet.rect.size() * 2).toSize();
    // Without a loaded recording the picture is emptied, so that one from an earlier fill does not
    // stay.
    if (f.slot.handle <= 0)
        r.setImage(P + "Feet", {});
    else if (f.slot.type == 'C')
        r.setImage(P + "Feet", f.coupling ? f.coupling(size) : QImage());
    else
        r.setImage(P + "Feet", lib.FootPicture(f.slot.handle, f.slot.curImage, f.slot.footSide, 1, size));
}

} // namespace norv::app
