/*
 * Builds and fills the printed sheet of a static footprint. The layout functions create named
 * items at fixed positions, and the fill functions later look up the same items by name to put in
 * texts, pictures and visibility, so the layout has to run first and both sides must build the
 * names alike. The foot result table is a pair of functions of its own, with a prefix and a name
 * for the maximum pressure as parameters, so that another report can carry it too. Measured
 * figures come from the ReportLibrary, while the weights and arch pictures arrive ready in the
 * facts.
 */
#include "app/reports/staticreport.h"

#include "app/core/messages.h"
#include "app/reports/reportformat.h"
#include "app/reports/reportlegend.h"
#include "app/reports/reportlibrary.h"

namespace norv::app {

namespace {

using Kind = ReportItem::Kind;
const QString P = QStringLiteral("ppStatic");

constexpr double kTableLeft = 455, kTableTop = 250, kRow = 20;
constexpr double kArchTop = 770;

// Row and column are grid positions, not pixels: row 3 lies at 250 + 3 * 20 = 310, and row -1 at
// 230, just above the table, where the foot headings go. The column indexes the two arrays
// unchecked, so it must be 0, 1 or 2.
ReportItem cell(const QString& name, double row, double column, const QString& text = {}, bool bold = false)
{
    // Widths and lefts belong together: the columns start at 455, 575 and 660, and the last one
    // ends at 745, the width of the title line.
    const double widths[] = {120, 85, 85};
    const double lefts[] = {kTableLeft, kTableLeft + 120, kTableLeft + 205};
    ReportItem i = NewItem(Kind::Text, name, {lefts[int(column)], kTableTop + row * kRow, widths[int(column)], kRow});
    i.text = text;
    i.bold = bold;
    if (column > 0)
        i.align = Qt::AlignRight | Qt::AlignVCenter;
    return i;
}

// The value rows of the result table: its heading, then the left and right items.
struct Row {
    const char* heading;
    const char* left;
    const char* right;
};
// The order here is the order on the page. A null left marks a section heading, which gets no
// value cells. The names must equal those FillFootResults puts together from its parts, such as
// "Surf_Top_" and "Left", so a change on one side needs the other.
constexpr Row kRows[] = {
    {"Surface", "SurfPG", "SurfPD"},
    {"P.Max.", "PresMaxPG", "PresMaxPD"},
    {"P.Moy.", "PresMoyPG", "PresMoyPD"},
    {"Poids", "PoidsPG", "PoidsPD"},
    {"Poussée totale", "ThrustPG", "ThrustPD"},
    {"Avant-pied", nullptr, nullptr},
    {"Surface", "Surf_Top_Left", "Surf_Top_Right"},
    {"Poussée", "Thrust_Top_Left", "Thrust_Top_Right"},
    {"Répartition", "Distri_Top_Left", "Distri_Top_Right"},
    {"Arrière-pied", nullptr, nullptr},
    {"Surface", "Surf_Bot_Left", "Surf_Bot_Right"},
    {"Poussée", "Thrust_Bot_Left", "Thrust_Bot_Right"},
    {"Répartition", "Distri_Bot_Left", "Distri_Bot_Right"},
};

// Indexed by arch type, like the captions, and not by place on the page: type 2, normal, stands at
// 340, between flat at 251 and hollow at 422.
const double kArchLeft[] = {251, 422, 340};
const char* const kArchCaption[] = {"Plat", "Creux", "Normal"};

LegendNames legend() { return LegendOf(P); }

// The item name of a value, with the report's own name for the maximum pressure.
QString named(const char* name, const QString& maxName)
{
    // Only the 7 characters of "PresMax" are swapped and the foot's ending stays: with "PMax" as
    // maxName, "PresMaxPG" becomes "PMaxPG". Other names pass unchanged.
    QString n = QString::fromLatin1(name);
    if (n.startsWith("PresMax"))
        n.replace(0, 7, maxName);
    return n;
}

QString percent(double value) { return QString::number(RoundHalfEven(value)) + ' ' + Msg(64908); }

} // namespace

// The value cells are created empty. FillFootResults finds them only when it is given the same
// prefix and maxName.
void AddFootResults(Report& r, const QString& p, const QString& maxName)
{
    r.add(cell(p + "HeadLeft", -1, 1, QStringLiteral("Gauche"), true));
    r.add(cell(p + "HeadRight", -1, 2, QStringLiteral("Droit"), true));
    int n = 0;
    for (const Row& row : kRows) {
        // A section heading is bold and takes up a row like the others, so n is both the grid row
        // and the number in the item name: "Avant-pied" is Row5, at 250 + 5 * 20 = 350.
        r.add(cell(p + "Row" + QString::number(n), n, 0, QString::fromUtf8(row.heading), !row.left));
        if (row.left) {
            r.add(cell(p + named(row.left, maxName), n, 1));
            r.add(cell(p + named(row.right, maxName), n, 2));
        }
        ++n;
    }
}

void FillFootResults(Report& r, const QString& p, const QString& maxName, const FootResultFacts& f,
                     ReportLibrary& lib)
{
    const PrintSlot& s = f.slot;
    const QString surf = lib.SurfFormat();
    const QString pres = lib.PressureFormat();
    const char* side[] = {"PG", "PD"};
    const char* half[] = {"Left", "Right"};
    // The library is asked for part 1, the left foot, then part 2, the right, while the arrays
    // here start at 0, hence part - 1.
    for (int part = 1; part <= 2; ++part) {
        const QString foot = side[part - 1];
        NBResultRec res{};
        // A failed query prints zeros instead of whatever the call may have left in the record.
        if (!lib.Result(s.handle, s.curImage, part, res))
            res = {};
        r.setText(p + "Surf" + foot, FormatValue(surf, res.surface) + ' ' + f.unitArea);
        r.setText(p + maxName + foot, FormatValue(pres, res.maxPressure) + ' ' + f.unitPressure);
        r.setText(p + "PresMoy" + foot, FormatValue(pres, res.meanPressure) + ' ' + f.unitPressure);
        // The weight is the view's own text with the unit appended; it is not taken from the
        // library's result.
        r.setText(p + "Poids" + foot, f.weights[part - 1] + ' ' + f.unitWeight);

        NBRepartRec top{}, bottom{};
        // Fore and rear parts come from one call, so a failure zeroes both, and the total thrust
        // below then prints as 0 too.
        if (!lib.ResultRepart(s.handle, s.curImage, part, f.linePos, top, bottom))
            top = bottom = {};
        const QString h = half[part - 1];
        r.setText(p + "Surf_Top_" + h, FormatValue(surf, top.surface) + ' ' + f.unitArea);
        r.setText(p + "Thrust_Top_" + h, percent(top.load));
        r.setText(p + "Distri_Top_" + h, percent(top.share));
        r.setText(p + "Surf_Bot_" + h, FormatValue(surf, bottom.surface) + ' ' + f.unitArea);
        r.setText(p + "Thrust_Bot_" + h, percent(bottom.load));
        r.setText(p + "Distri_Bot_" + h, percent(bottom.share));
        // Summed before rounding, so the total can differ by one from the printed parts: 20.4 and
        // 30.4 print as 20 and 30, their total of 50.8 as 51.
        r.setText(p + "Thrust" + foot, percent(double(top.load) + double(bottom.load)));
    }
}

void StaticReportLayout(Report& r)
{
    AddMeasureHeader(r, P);
    ReportItem title = NewItem(Kind::Text, P + "Titre", {0, 115, 745, 28});
    title.text = QStringLiteral("Empreinte statique");
    title.pointSize = 14;
    title.bold = true;
    title.align = Qt::AlignCenter;
    r.add(title);

    r.add(NewItem(Kind::Image, P + "FootImage", {0, 240, 440, 440}));

    AddFootResults(r, P, "PresMax");

    AddLegend(r, legend(), 693);

    for (int k = 0; k < 3; ++k) {
        ReportItem thumb = NewItem(Kind::Image, P + "ImPied" + QString::number(k), {kArchLeft[k], kArchTop, 60, 60});
        // Thumbnails and captions start hidden; FillStatic shows them when the facts have the arch
        // visible.
        thumb.visible = false;
        r.add(thumb);
        ReportItem caption = NewItem(Kind::Text, P + "Lab" + QString::number(k), {kArchLeft[k], kArchTop + 72, 70, 16});
        caption.text = QString::fromUtf8(kArchCaption[k]);
        caption.align = Qt::AlignHCenter | Qt::AlignVCenter;
        caption.visible = false;
        r.add(caption);
    }

    r.add(NewItem(Kind::Image, P + "QRCode", {0, 880, 140, 140}));
    r.add(NewItem(Kind::Image, "ppImage1", {160, 880, 240, 160}));
}

void FillStatic(Report& r, const StaticFacts& f, ReportLibrary& lib, bool fromScan)
{
    FillMeasureHeader(r, P, f.header);

    // Reset: nothing of an earlier fill may show, a picture that does not come leaves its item empty.
    ResetLegend(r, legend());
    for (const char* name : {"FootImage", "Img_Ech", "QRCode", "ImPied0", "ImPied1", "ImPied2"})
        r.setImage(P + name, {});
    r.setImage("ppImage1", {});

    if (f.view.archVisible) {
        for (int k = 0; k < 3; ++k) {
            const QString n = QString::number(k);
            ReportItem& thumb = r.item(P + "ImPied" + n);
            const bool found = k == f.view.archType;
            // The arch found is drawn at 70 instead of 60 and moved 5 to the left, which keeps it
            // centred over its caption: 340 becomes 335, and the middle stays at 370. It grows
            // downwards to 840, just clear of the caption at 842. Starting from kArchLeft, not
            // from the current rect, keeps repeated fills from shifting it. A type of -1 enlarges
            // none.
            thumb.rect = QRectF(kArchLeft[k] - (found ? 5 : 0), thumb.rect.top(), found ? 70 : 60, found ? 70 : 60);
            thumb.image = f.view.arch[std::size_t(k)];
            thumb.visible = true;
            r.setVisible(P + "Lab" + n, true);
        }
    }

    const PrintSlot& s = f.slot;
    // The braces fill FootResultFacts by position, so they must follow its field order: slot, line
    // position, weights, then the units of weight, area and pressure.
    FillFootResults(r, P, "PresMax", {s, f.linePos, {f.view.weightLeft, f.view.weightRight}, f.header.unitWeight,
                                      f.unitArea, f.unitPressure},
                    lib);

    // In mode 2 the same three iso values go to the legend and to the library, before FootPicture
    // is called further down.
    if (s.viewMode == 2) {
        FillIsoLegend(r, legend(), s.iso, f.view.isoColours);
        lib.IsoSetPc(s.iso[0], s.iso[1], s.iso[2]);
    }

    ReportItem& foot = r.item(P + "FootImage");
    if (fromScan) {
        foot.image = f.view.scanPicture;
    } else {
        // Drawn at twice the report's resolution, so that the print stays sharp.
        const QSize size = (foot.rect.size() * 2).toSize();
        // The 440 by 440 frame asks for a picture of 880 by 880; the frame itself keeps its size.
        foot.image = lib.FootPicture(s.handle, s.curImage, s.footSide, s.viewMode, size);
    }

    // Both pictures need the 3D view to be on and an image that could be made; otherwise the item
    // is hidden, not left as an empty frame.
    r.setVisible(P + "QRCode", f.visu3D && !f.qrCode.isNull());
    r.setVisible("ppImage1", f.visu3D && !f.picture3D.isNull());
    if (f.visu3D) {
        r.setImage(P + "QRCode", f.qrCode);
        r.setImage("ppImage1", f.picture3D);
    }

    // Mode 1 gets the colour scale where mode 2 got the iso legend, through the same legend names;
    // in other modes the legend stays as ResetLegend left it.
    if (s.viewMode == 1)
        FillScale(r, legend(), s.viewMode, lib);
}

} // namespace norv::app
