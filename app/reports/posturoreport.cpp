/*
 * Lays out and fills a one-page posturology report whose items share the name prefix `P`.
 * PosturoReportLayout has to run first: it creates the items, and FillPosturo then finds them by
 * name. The table `kIndices` ties the two together, giving each index its place, its item name and
 * whether it belongs to the extended print. Filling goes from header and foot results to the
 * legend or scale that the view mode calls for, then to the index values.
 */
#include "app/reports/posturoreport.h"

#include "app/reports/reportformat.h"
#include "app/reports/reportlegend.h"
#include "app/reports/reportlibrary.h"

namespace norv::app {

namespace {

using Kind = ReportItem::Kind;
const QString P = QStringLiteral("ppPosturo");

constexpr double kFootSize = 440;
// Three columns of 250 hold a caption of 110 and a value of 130, which leaves a gap of 10 before
// the next column.
constexpr double kIndexTop = 760, kRow = 20, kColumn = 250, kCaption = 110, kValue = 130;

// The indices as they are laid out: item, caption, and whether only the extended print shows it.
struct Index {
    const char* name;
    const char* caption;
    bool extended;
};
// The order here is the printed order, three to a row. The extended entries stay last, so hiding
// them leaves no holes: the twelve others fill exactly four rows.
constexpr Index kIndices[] = {
    {"Length", "Longueur :", false},          {"Surf", "Surface :", false},
    {"LS", "Long./Surf. :", false},           {"AveSpeed", "Vitesse moy. :", false},
    {"SpeedX", "Vitesse X :", false},         {"SpeedY", "Vitesse Y :", false},
    {"VarX", "Variance X :", false},          {"VarY", "Variance Y :", false},
    {"XAvg", "X moyen :", false},             {"YAvg", "Y moyen :", false},
    {"X", "X :", false},                      {"Y", "Y :", false},
    {"EnvArea", "Surface env. :", true},      {"RectArea", "Surface rect. :", true},
    {"RMSArea", "Surface RMS :", true},       {"LES", "Long./Surf. env. :", true},
    {"LT", "Long./Durée :", true},
};

LegendNames legend() { return LegendOf(P); }

bool scaleView(int view) { return view == 1 || view == 5 || view == 6; }

} // namespace

void PosturoReportLayout(Report& r)
{
    AddMeasureHeader(r, P);
    ReportItem title = NewText(P + "Titre", {0, 115, 745, 28}, QStringLiteral("Posturologie"), true, Qt::AlignCenter);
    title.pointSize = 14;
    r.add(title);

    r.add(NewItem(Kind::Image, P + "FootImage", {0, 240, kFootSize, kFootSize}));
    AddFootResults(r, P, "PresMAx");
    AddLegend(r, legend(), 693);

    int n = 0;
    for (const Index& i : kIndices) {
        // For example n = 7 (`VarY`) gives column 1 and row 2: left 250, top 760 + 2 * 20 = 800.
        const double left = (n % 3) * kColumn, top = kIndexTop + (n / 3) * kRow;
        ReportItem caption = NewText(P + "Lab" + i.name, {left, top, kCaption, kRow}, QString::fromUtf8(i.caption));
        ReportItem value = NewText(P + i.name, {left + kCaption, top, kValue, kRow}, {}, true);
        caption.visible = value.visible = !i.extended;
        r.add(caption);
        r.add(value);
        ++n;
    }
}

void FillPosturo(Report& r, const PosturoFacts& f, ReportLibrary& lib)
{
    FillMeasureHeader(r, P, f.header);
    // View modes other than 1, 2, 5 and 6 fill no legend below, so whatever an earlier fill left
    // must be reset here.
    ResetLegend(r, legend());
    r.setImage(P + "FootImage", {});

    const PrintSlot& s = f.slot;
    FillFootResults(r, P, "PresMAx",
                    {s, f.linePos, {f.view.weightLeft, f.view.weightRight}, f.header.unitWeight, f.unitArea,
                     f.unitPressure},
                    lib);
    if (s.viewMode == 2) {
        FillIsoLegend(r, legend(), s.iso, f.view.isoColours);
        lib.IsoSetPc(s.iso[0], s.iso[1], s.iso[2]);
    }

    ReportItem& foot = r.item(P + "FootImage");
    // The height is set before the picture is requested, because the picture's size comes from
    // this rectangle: 880 x 880 normally, 880 x 440 for a wide plate.
    foot.rect.setHeight(f.widePlate ? kFootSize / 2 : kFootSize);
    // Drawn at twice the report's resolution, so that the print stays sharp.
    foot.image = lib.FootPicture(s.handle, s.curImage, s.footSide, s.viewMode, (foot.rect.size() * 2).toSize());

    if (scaleView(s.viewMode))
        FillScale(r, legend(), s.viewMode, lib);

    const auto& v = f.results;
    auto value = [&](double x, const QString& unit) {
        const QString text = FormatValue(f.pathFormat, x);
        return unit.isEmpty() ? text : text + ' ' + unit;
    };
    // A ratio over nothing has no value.
    auto ratio = [&](double over, double under, const QString& unit) {
        // The test also turns a negative or NaN divisor into "#".
        return under > 0 ? value(over / under, unit) : QStringLiteral("#");
    };
    r.setText(P + "Length", value(v[0], f.unitLength));
    r.setText(P + "Surf", value(v[1], f.unitSmallArea));
    r.setText(P + "LS", ratio(v[0], v[1], f.unitPerLength));
    r.setText(P + "AveSpeed", value(v[2], f.unitSpeed));
    r.setText(P + "SpeedX", value(v[3], f.unitSpeed));
    r.setText(P + "SpeedY", value(v[7], f.unitSpeed));
    r.setText(P + "VarX", value(v[5], f.unitLength));
    r.setText(P + "VarY", value(v[9], f.unitLength));

    for (const Index& i : kIndices)
        if (i.extended) {
            // Set in both directions, so that refilling the same report can hide the extended
            // indices again.
            r.setVisible(P + i.name, f.resultLight);
            r.setVisible(P + "Lab" + i.name, f.resultLight);
        }
    if (f.resultLight) {
        r.setText(P + "EnvArea", value(v[17], f.unitSmallArea));
        r.setText(P + "RectArea", value(v[15], f.unitSmallArea));
        r.setText(P + "RMSArea", value(v[16], f.unitSmallArea));
        r.setText(P + "LES", ratio(v[0], v[17], f.unitPerLength));
        // Dividing by 1000.0 keeps fractions of a second. A length of 500 over 25000 ms gives 500
        // / 25 = 20.
        const double seconds = f.durationMs / 1000.0;
        r.setText(P + "LT", seconds > 0 ? FormatValue("%3.2f", v[0] / seconds) + ' ' + f.unitSpeed
                                        : QStringLiteral("#"));
    }

    r.setText(P + "XAvg", value(v[11], f.unitLength));
    r.setText(P + "YAvg", value(v[12], f.unitLength));
    // The cursor position arrives as text, so `pathFormat` is not applied to it.
    r.setText(P + "X", f.view.cursorX + ' ' + f.unitLength);
    r.setText(P + "Y", f.view.cursorY + ' ' + f.unitLength);
}

} // namespace norv::app
