/*
 * Lays out and fills the one-page report of a coupled capture: the foot picture with its legend,
 * the pressure results by foot, and the posturology indices with their norms. The layout adds the
 * items and the fill finds them by the same names, so the layout runs first. The index table
 * drives both sides, giving each row its place, its result, its unit and its norm. Picture, zone
 * values and norm checks come ready or as callbacks in the facts; the library supplies the rest.
 */
#include "app/reports/couplagereport.h"

#include "app/reports/reportformat.h"
#include "app/reports/reportlegend.h"
#include "app/reports/reportlibrary.h"
#include "app/reports/staticreport.h"

namespace norv::app {

namespace {

using Kind = ReportItem::Kind;
const QString P = QStringLiteral("ppCou");

constexpr double kFootSize = 440;
constexpr double kInfoTop = 758, kIndexTop = 830, kRow = 20;

// The indices: item, caption, position in the results, unit (0 none, 1 length, 2 small area, 3
// speed), norm parameter (-1 none) and the norm text's item.
struct Index {
    const char* name;
    const char* caption;
    int result;
    int unit;
    int norm;
    const char* normName;
};
// A row's norm number and norm item go together: -1 with a null name, or both set. The fill tests
// them separately, so a name beside -1 would ask normText for parameter -1.
constexpr Index kIndices[] = {
    {"Surf", "Surface :", 1, 2, 0, "NormSurf"},
    {"Length", "Longueur :", 0, 1, 1, "NormLength"},
    {"VitMoy", "Vitesse moy. :", 2, 3, -1, nullptr},
    {"XAvg", "X moyen :", 11, 1, 5, "NormXAvg"},
    {"YAvg", "Y moyen :", 12, 1, 6, "NormYAvg"},
    {"VarVit", "Var. vitesse :", 26, 3, 7, "NormVarVit"},
    {"LFS", "LFS :", 25, 0, 2, "NormLFS"},
    {"VFY", "VFY :", 24, 0, 3, "NormVFY"},
    {"ETX", "Écart type X :", 22, 1, -1, nullptr},
    {"ETY", "Écart type Y :", 23, 1, -1, nullptr},
};

LegendNames legend() { return LegendOf(P); }

// Views 1, 5 and 6 get a colour scale; view 2 has the iso legend instead.
bool scaleView(int view) { return view == 1 || view == 5 || view == 6; }

// In the order of the coupling view's zone values. The first six take "Left" or "Right" as ending,
// the last "PG" or "PD".
const char* const kZoneItems[7] = {"Surf_Top_", "Thrust_Top_", "Distri_Top_", "Surf_Bot_",
                                   "Thrust_Bot_", "Distri_Bot_", "Thrust"};

} // namespace

// A value without a unit gets no trailing space.
QString PathValue(const QString& format, double value, const QString& unit)
{
    const QString text = FormatValue(format, value);
    return unit.isEmpty() ? text : text + ' ' + unit;
}

void CouplageReportLayout(Report& r)
{
    AddMeasureHeader(r, P);
    ReportItem title = NewText(P + "Titre", {0, 115, 745, 28}, QStringLiteral("Couplage"), true, Qt::AlignCenter);
    title.pointSize = 14;
    r.add(title);

    // Date, time, duration and frequency on one line, each value with room for its longest text; the
    // protocol and the stimulation below.
    const char* info[][2] = {{"Date", "Date :"}, {"Time", "Heure :"}, {"Duree", "Durée :"}, {"Freq", "Fréquence :"}};
    for (int k = 0; k < 4; ++k) {
        // Four groups of 186 make 744; within one, the label and value end at 182, leaving a small
        // gap.
        const double left = k * 186.0;
        r.add(NewText(P + "Lab" + info[k][0], {left, kInfoTop, 74, 18}, QString::fromUtf8(info[k][1])));
        r.add(NewText(P + info[k][0], {left + 76, kInfoTop, 106, 18}, {}, true));
    }
    r.add(NewText(P + "LabProtocol", {0, kInfoTop + 18, 74, 18}, QStringLiteral("Protocole :")));
    r.add(NewText(P + "Protocol", {76, kInfoTop + 18, 106, 18}, {}, true));
    r.add(NewText(P + "LabStimu", {186, kInfoTop + 18, 80, 18}, QStringLiteral("Stimulation :")));
    ReportItem stimu = NewItem(Kind::Memo, P + "Stimu", {268, kInfoTop + 18, 477, 30});
    r.add(stimu);

    r.add(NewItem(Kind::Image, P + "FootImage", {0, 240, kFootSize, kFootSize}));
    AddFootResults(r, P, "PresMAx");
    AddLegend(r, legend(), 693);
    ReportItem ref = NewText("ppCouRef", {0, 1030, 745, 16});
    ref.pointSize = 7;
    r.add(ref);

    r.add(NewText(P + "Indices", {0, kIndexTop - kRow - 4, 300, kRow}, QStringLiteral("Posturologie"), true));
    int n = 0;
    for (const Index& i : kIndices) {
        // Two indices to a line, filled from left to right: the fourth, n = 3, stands at left 375,
        // top 850.
        const double left = (n % 2) * 375.0, top = kIndexTop + (n / 2) * kRow;
        r.add(NewText(P + "Lab" + i.name, {left, top, 100, kRow}, QString::fromUtf8(i.caption)));
        r.add(NewText(P + i.name, {left + 100, top, 110, kRow}, {}, false, Qt::AlignRight | Qt::AlignVCenter));
        if (i.normName) {
            ReportItem norm = NewText(P + i.normName, {left + 215, top, 155, kRow});
            norm.pointSize = 8;
            r.add(norm);
        }
        ++n;
    }
}

void FillCouplage(Report& r, const CouplageFacts& f, ReportLibrary& lib)
{
    FillMeasureHeader(r, P, f.header);
    // Legend and picture are emptied first because the steps below fill them just for some views,
    // or when there is a picture callback; an earlier fill would otherwise show through.
    ResetLegend(r, legend());
    r.setImage(P + "FootImage", {});

    r.setText(P + "Date", f.examDate);
    r.setText(P + "Time", f.mesTime);
    r.setText(P + "Protocol", f.protocol);
    r.setText(P + "Duree", FormatValue("%f", f.durationMs / 1000.0) + QStringLiteral(" s"));
    r.setText(P + "Freq", QString::number(f.frequency) + QStringLiteral(" Hz"));
    r.setText(P + "Stimu", f.condition);
    r.setText("ppCouRef", f.reference);

    const PrintSlot& s = f.slot;
    FillFootResults(r, P, "PresMAx",
                    {s, f.linePos, {f.view.weights[0], f.view.weights[1]}, f.header.unitWeight, f.unitArea,
                     f.unitPressure},
                    lib);
    // The fore and rear values are the coupling view's, as it shows them.
    const char* half[] = {"Left", "Right"};
    const char* side[] = {"PG", "PD"};
    for (int foot = 0; foot < 2; ++foot)
        for (int k = 0; k < 7; ++k) {
            // Foot 0 with k = 0 gives "ppCouSurf_Top_Left", foot 1 with k = 6 gives
            // "ppCouThrustPD". Running after FillFootResults, this text is the one that stays if
            // both write an item.
            const QString name = P + kZoneItems[k] + (k < 6 ? half[foot] : side[foot]);
            const QString& value = f.view.zones[std::size_t(foot)][std::size_t(k)];
            const QString unit = k == 0 || k == 3 ? f.unitArea : QStringLiteral("%");
            // An empty zone value prints nothing, rather than a unit on its own.
            r.setText(name, value.isEmpty() ? QString() : value + ' ' + unit);
        }

    if (s.viewMode == 2) {
        FillIsoLegend(r, legend(), s.iso, f.view.isoColours);
        // Passed on before the picture callback below runs, so that a drawing made through the
        // library finds this capture's levels.
        lib.IsoSetPc(s.iso[0], s.iso[1], s.iso[2]);
    }
    ReportItem& foot = r.item(P + "FootImage");
    if (f.picture)
        // Drawn at twice the report's resolution, so that the print stays sharp.
        foot.image = f.picture((foot.rect.size() * 2).toSize());
    if (scaleView(s.viewMode))
        FillScale(r, legend(), s.viewMode, lib);

    // Indexed by the unit number of the index table, 0 being no unit.
    const QString units[] = {QString(), f.unitLength, f.unitSmallArea, f.unitSpeed};
    for (const Index& i : kIndices) {
        const float value = f.results[std::size_t(i.result)];
        ReportItem& item = r.item(P + i.name);
        item.text = PathValue(f.pathFormat, value, units[i.unit]);
        // An index without a norm, or a report without the inNorm callback, counts as within the
        // norm.
        const bool out = i.norm >= 0 && f.inNorm && !f.inNorm(i.norm, value);
        // Weight and colour are written in both cases, so a value back in its norm loses the mark
        // of an earlier fill.
        item.bold = out;
        item.colour = out ? QColor(Qt::red) : QColor(Qt::black);
        if (i.normName)
            r.setText(P + i.normName, f.normText ? f.normText(i.norm) : QString());
    }
}

} // namespace norv::app
