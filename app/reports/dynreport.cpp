/*
 * Lays out and fills two reports on dynamic footprints, one for a single foot and one for both
 * feet side by side. The layout functions create items under a per-report prefix, and the fill
 * functions look them up by the same names, so a report must be laid out before it is filled.
 * Filling first resets the legend and the pictures, then hands the iso levels to the library where
 * the view needs them, and only then asks it for the foot pictures. Measured values and pictures
 * come from the library through the slot's handle and current image; the remaining content comes
 * from the facts.
 */
#include "app/reports/dynreport.h"

#include "app/reports/reportformat.h"
#include "app/reports/reportlegend.h"
#include "app/reports/reportlibrary.h"

namespace norv::app {

namespace {

using Kind = ReportItem::Kind;
const QString D1 = QStringLiteral("ppDyn1");
const QString D2 = QStringLiteral("ppDyn2");

void addTitle(Report& r, const QString& prefix, const QString& caption)
{
    ReportItem title = NewText(prefix + "Titre", {0, 115, 745, 28}, caption, true, Qt::AlignCenter);
    title.pointSize = 14;
    r.add(title);
}

// These view modes print the colour scale. Mode 2 takes the iso legend instead, and other modes
// leave the legend as ResetLegend set it.
bool scaleView(int view) { return view == 1 || view == 5 || view == 6; }

} // namespace

void AddLineLegend(Report& r, const QString& p, double top)
{
    const std::pair<const char*, const char*> lines[2] = {{"GaitLine", "GaitLine"}, {"MaxLine", "MaxLine"}};
    double left = 0;
    for (const auto& [name, caption] : lines) {
        r.add(NewItem(Kind::Shape, p + "Col" + name, {left, top + 4, 24, 10}));
        ReportItem label = NewText(p + "Lab" + name, {left + 30, top, 100, 18}, caption);
        label.visible = false;
        r.add(label);
        // The pitch of 150 leaves room for a swatch and its caption: the first caption runs from
        // 30 to 130, and the second swatch starts at 150.
        left += 150;
    }
}

void FillLineLegend(Report& r, const QString& p, const DynViewFacts& v)
{
    const std::tuple<const char*, bool, QColor> lines[2] = {{"GaitLine", v.gaitLine, v.gaitColour},
                                                            {"MaxLine", v.maxLine, v.maxColour}};
    for (const auto& [name, on, colour] : lines) {
        ReportItem& swatch = r.item(p + "Col" + name);
        // An unticked line gets an invalid colour, so no swatch colour remains from an earlier
        // fill of the same report.
        swatch.fill = on ? LineSwatchColour(colour) : QColor();
        swatch.outline = QColor();
        r.setVisible(p + "Lab" + name, on);
    }
}

namespace {

struct FootTexts {
    QString surf, pMax, pMoy;
};

// Reads the results of one part (1 for the left foot, 2 for the right) and joins each value with
// its unit. When the library reports failure the record is zeroed again, so the report prints zero
// values rather than whatever a failed call left behind.
FootTexts footResults(const PrintSlot& s, int part, const DynFacts& f, ReportLibrary& lib)
{
    NBResultRec res{};
    if (!lib.Result(s.handle, s.curImage, part, res))
        res = {};
    const QString pres = lib.PressureFormat();
    return {FormatValue(lib.SurfFormat(), res.surface) + ' ' + f.unitArea,
            FormatValue(pres, res.maxPressure) + ' ' + f.unitPressure,
            FormatValue(pres, res.meanPressure) + ' ' + f.unitPressure};
}

// The item's rectangle stays as it is and only the picture is larger: a 440 by 440 item asks for
// 880 by 880 pixels, a 365 by 365 one for 730 by 730.
QImage footPicture(const ReportItem& item, const PrintSlot& s, int foot, ReportLibrary& lib)
{
    // Drawn at twice the report's resolution, so that the print stays sharp.
    return lib.FootPicture(s.handle, s.curImage, foot, s.viewMode, (item.rect.size() * 2).toSize());
}

// Layout and fill both take the legend's names from here, so an uneven spelling such as "isoNiv2"
// still matches on both sides. Change a name here and not in one of the callers.
LegendNames dyn1Legend()
{
    return {{D1 + "Isoniv1", D1 + "isoNiv2", D1 + "IsoNiv3"},
            {D1 + "ShapeIso1", D1 + "ShapeIso2", D1 + "ShapeIso3"},
            D1 + "Img_Ech",
            D1 + "Plus",
            D1 + "Moins"};
}

// The members are given by position: Label7 stands where dyn1Legend has "Plus", and Label6 where
// it has "Moins".
LegendNames dyn2Legend()
{
    return {{D2 + "L_IsoNiv1", D2 + "L_IsoNiv2", D2 + "L_IsoNiv3"},
            {D2 + "S1", D2 + "S2", D2 + "S3"},
            D2 + "Image2",
            D2 + "Label7",
            D2 + "Label6"};
}

// The result rows of one foot: headings at `left` - 110, values at `left`.
void addResults(Report& r, const QString (&names)[3], double left, double top)
{
    const char* headings[3] = {"Surface", "P.Max.", "P.Moy."};
    // Rows are 20 apart. With top 615, as in the two-foot report, they start at 615, 635 and 655
    // and end at 675, just above the CPEI lines at 680.
    for (int k = 0; k < 3; ++k) {
        r.add(NewText(names[k] + "Cap", {left - 110, top + k * 20, 110, 20}, headings[k], true));
        r.add(NewText(names[k], {left, top + k * 20, 140, 20}, {}, false, Qt::AlignRight | Qt::AlignVCenter));
    }
}

} // namespace

// The match is exact: a near white such as (254, 255, 255) passes through unchanged.
QColor LineSwatchColour(const QColor& colour) { return colour == QColor(Qt::white) ? QColor(Qt::black) : colour; }

void Dyn1ReportLayout(Report& r)
{
    AddMeasureHeader(r, D1);
    addTitle(r, D1, QStringLiteral("Empreinte dynamique"));
    r.add(NewItem(Kind::Image, D1 + "FootImage", {0, 240, 440, 440}));
    r.add(NewText(D1 + "Foot", {470, 240, 275, 22}, QStringLiteral("Pied"), true));
    const QString names[3] = {D1 + "Surf", D1 + "PresMax", D1 + "PresMoy"};
    addResults(r, names, 580, 270);
    AddLegend(r, dyn1Legend(), 695);
    AddLineLegend(r, D1, 760);
    r.add(NewItem(Kind::Image, D1 + "QRCode", {0, 880, 140, 140}));
    r.add(NewItem(Kind::Image, "ppImage2", {160, 880, 240, 160}));
}

void Dyn2ReportLayout(Report& r)
{
    AddMeasureHeader(r, D2);
    addTitle(r, D2, QStringLiteral("Empreintes dynamiques"));
    r.add(NewItem(Kind::Image, D2 + "Image1", {0, 240, 365, 365}));
    r.add(NewItem(Kind::Image, D2 + "Image3", {380, 240, 365, 365}));
    const QString left[3] = {D2 + "L_SurfG", D2 + "L_PmaxG", D2 + "L_PmoyG"};
    const QString right[3] = {D2 + "L_SurfD", D2 + "L_PmaxD", D2 + "L_PmoyD"};
    addResults(r, left, 220, 615);
    addResults(r, right, 600, 615);
    r.add(NewText(D2 + "L_CPEIG", {0, 680, 365, 20}));
    r.add(NewText(D2 + "L_CPEID", {380, 680, 365, 20}));
    AddLegend(r, dyn2Legend(), 710);
    AddLineLegend(r, D2, 775);
    // The risk legend of the dynamic result panel.
    const char* ratios[4] = {"Ratio > 2", "Risque élevé", "Ratio < 2", "Risque limité"};
    // k % 2 picks the column and k / 2 the row: entries 0 and 1 sit at left 400 and 510 on the
    // first line, entries 2 and 3 below them at 795. The even entries, the ratios, are bold and
    // the risks beside them are not.
    for (int k = 0; k < 4; ++k) {
        ReportItem ratio = NewText(QStringLiteral("ppRatio%1").arg(k + 1), {400.0 + (k % 2) * 110, 775.0 + (k / 2) * 20, 110, 18},
                                QString::fromUtf8(ratios[k]), k % 2 == 0);
        ratio.visible = false;
        r.add(ratio);
    }
    for (int k = 0; k < 2; ++k) {
        ReportItem frame = NewItem(Kind::Shape, QStringLiteral("ppShRatio%1").arg(k + 1), {395, 775.0 + k * 20, 230, 19});
        frame.outline = Qt::black;
        frame.visible = false;
        r.add(frame);
    }
    ReportItem noteCaption = NewText("ppLdyn0Memo", {0, 820, 745, 18}, QStringLiteral("Notes de la mesure"), true);
    noteCaption.visible = false;
    r.add(noteCaption);
    // Both memos occupy the same rectangle, which works because FillDyn2 makes exactly one of them
    // visible.
    for (const char* memo : {"ppDyn0Memo", "ppDyn2DBMemo2"}) {
        ReportItem m = NewItem(Kind::Memo, memo, {0, 840, 745, 180});
        m.align = Qt::AlignLeft | Qt::AlignTop;
        m.visible = false;
        r.add(m);
    }
}

void FillDyn1(Report& r, const DynFacts& f, ReportLibrary& lib)
{
    FillMeasureHeader(r, D1, f.header);
    const LegendNames legend = dyn1Legend();
    ResetLegend(r, legend);
    FillLineLegend(r, D1, f.view);
    // Cleared here because the QR code and the 3D picture are set again only when visu3D is on;
    // otherwise those of an earlier fill would remain in the items.
    for (const char* name : {"FootImage", "QRCode"})
        r.setImage(D1 + name, {});
    r.setImage("ppImage2", {});

    const PrintSlot& s = f.slot;
    // Side 1 is the left foot; any other value is captioned and measured as the right one.
    const bool left = s.footSide == 1;
    const FootTexts res = footResults(s, left ? 1 : 2, f, lib);
    r.setText(D1 + "Surf", res.surf);
    r.setText(D1 + "PresMax", res.pMax);
    r.setText(D1 + "PresMoy", res.pMoy);
    r.setText(D1 + "Foot", left ? QStringLiteral("Pied gauche") : QStringLiteral("Pied droit"));

    if (s.viewMode == 2) {
        FillIsoLegend(r, legend, s.iso, f.view.isoColours);
        // The slot's levels go to the library before footPicture asks it for the drawing below.
        lib.IsoSetPc(s.iso[0], s.iso[1], s.iso[2]);
    }
    if (scaleView(s.viewMode))
        FillScale(r, legend, s.viewMode, lib);
    ReportItem& foot = r.item(D1 + "FootImage");
    foot.image = footPicture(foot, s, s.footSide, lib);

    // Each picture shows only if the 3D option is on and its own image exists, so a missing 3D
    // view does not hide the QR code.
    r.setVisible(D1 + "QRCode", f.visu3D && !f.qrCode.isNull());
    r.setVisible("ppImage2", f.visu3D && !f.picture3D.isNull());
    if (f.visu3D) {
        r.setImage(D1 + "QRCode", f.qrCode);
        r.setImage("ppImage2", f.picture3D);
    }
}

void FillDyn2(Report& r, const DynFacts& f, ReportLibrary& lib)
{
    FillMeasureHeader(r, D2, f.header);
    const LegendNames legend = dyn2Legend();
    ResetLegend(r, legend);
    FillLineLegend(r, D2, f.view);
    r.setImage(D2 + "Image1", {});
    r.setImage(D2 + "Image3", {});

    // The iso levels, the legend and the scale follow the left foot's slot alone; the right foot's
    // picture and results come from f.next.
    const PrintSlot& s = f.slot;
    if (s.viewMode == 2)
        lib.IsoSetPc(s.iso[0], s.iso[1], s.iso[2]);
    ReportItem& left = r.item(D2 + "Image1");
    left.image = footPicture(left, s, 1, lib);
    ReportItem& right = r.item(D2 + "Image3");
    right.image = footPicture(right, f.next, 2, lib);

    const FootTexts g = footResults(s, 1, f, lib);
    r.setText(D2 + "L_SurfG", g.surf);
    r.setText(D2 + "L_PmaxG", g.pMax);
    r.setText(D2 + "L_PmoyG", g.pMoy);
    const FootTexts d = footResults(f.next, 2, f, lib);
    r.setText(D2 + "L_SurfD", d.surf);
    r.setText(D2 + "L_PmaxD", d.pMax);
    r.setText(D2 + "L_PmoyD", d.pMoy);

    const DynViewFacts& v = f.view;
    // With a value of "12" and a class of "normal" the line reads "CPEI : 12 - normal". A hidden
    // CPEI gives an empty text, which also wipes the one from an earlier fill.
    r.setText(D2 + "L_CPEIG", v.cpeiVisible ? "CPEI : " + v.cpeiLeft + " - " + v.cpeiLeftClass : QString());
    r.setText(D2 + "L_CPEID", v.cpeiVisible ? "CPEI : " + v.cpeiRight + " - " + v.cpeiRightClass : QString());

    if (s.viewMode == 2)
        FillIsoLegend(r, legend, s.iso, v.isoColours);
    if (scaleView(s.viewMode))
        FillScale(r, legend, s.viewMode, lib);

    for (int k = 1; k <= 4; ++k)
        r.setVisible(QStringLiteral("ppRatio%1").arg(k), v.riskLegend);
    for (int k = 1; k <= 2; ++k)
        r.setVisible(QStringLiteral("ppShRatio%1").arg(k), v.riskLegend);

    // The note goes into both memos and the flag decides which one shows; the heading appears only
    // with a note asked for this print.
    r.setVisible("ppLdyn0Memo", f.askedNote);
    r.setVisible("ppDyn0Memo", f.askedNote);
    r.setVisible("ppDyn2DBMemo2", !f.askedNote);
    r.setText("ppDyn0Memo", f.note);
    r.setText("ppDyn2DBMemo2", f.note);
}

} // namespace norv::app
