/*
 * Composes a one-page report of six cells whose contents the user chooses by element number.
 * PizzaReportLayout creates in advance a hidden section for each kind of content, several of them
 * once per cell. FillPizza hides all sections, fills the information band and then, slot by slot,
 * sends the element number to a fill function, which writes the items of one section, moves it to
 * the slot and shows it. Item names tie the two halves together, so the layout must run first, and
 * the tables of rows are shared so that both build the same names.
 */
#include "app/reports/pizzareport.h"

#include "app/core/fieldtexts.h"
#include "app/reports/reportformat.h"
#include "app/reports/reportlibrary.h"

#include <QtMath>
#include <cmath>

namespace norv::app {

namespace {

using Kind = ReportItem::Kind;

constexpr double kWidth = 745, kCellW = 350, kCellH = 245;
// Two columns and three rows, numbered across: slot 3 is the right cell of the second row. Columns
// lie 355 apart and rows 251, leaving gaps of 5 and 6; hence full-width contents are 2 * 350 + 5 =
// 705 wide and double-height ones 2 * 245 + 6 = 496.
const QPointF kSlotPos[6] = {{15, 152}, {370, 152}, {15, 403}, {370, 403}, {15, 654}, {370, 654}};

// Sections start hidden; one appears on the page only when a fill function shows it.
ReportItem section(const QString& name, QRectF rect)
{
    ReportItem s = NewItem(Kind::Section, name, rect);
    s.visible = false;
    return s;
}

// Item rectangles are measured from the section's corner, so moving the section is enough to move
// its contents.
ReportItem inSection(ReportItem item, const QString& sectionName, double size = 8)
{
    item.section = sectionName;
    item.pointSize = size;
    return item;
}

void addText(Report& r, const QString& sec, const QString& name, QRectF rect, const QString& caption = {},
             bool bold = false, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    r.add(inSection(NewText(name, rect, caption, bold, align), sec));
}

// Result tables: captions down the left, one column a foot and the total.
struct ResultRow {
    const char* caption;
    const char* left;  // item name before "_R<suffix>", empty for none
    const char* right;
    // Empty where a row has no total; the front and rear rows have none.
    const char* total;
};
// The first three rows must stay surface, mean and maximum, because a dynamic table stops after
// them. Names are repeated letter for letter in fillResults, uneven capitals included (ppPmoyPG
// but ppPMoyPD).
constexpr ResultRow kResultRows[] = {
    {"Surface", "ppSurfPG", "ppSurfPD", "ppSurfGlob"},
    {"Pression moyenne", "ppPmoyPG", "ppPMoyPD", "ppPmoyGlob"},
    {"Pression maximale", "ppPmaxPG", "ppPmaxPD", "ppPmaxGlob"},
    {"Surface avant", "ppSurfAv1", "ppSurfAv2", ""},
    {"Surface arrière", "ppSurfAr1", "ppSurfAr2", ""},
    {"Poussée avant", "ppThrustAv1", "ppThrustAv2", ""},
    {"Poussée arrière", "ppThrustAr1", "ppThrustAr2", ""},
    {"Poussée", "ppThrust1", "ppThrust2", "ppThrustGlob"},
    {"Poids", "ppPoids1", "ppPoids2", "ppPoidsGlo"},
};

// Centre-of-pressure rows of a posturology measurement's results.
constexpr const char* kCopRows[][2] = {
    {"Length", "Longueur"},  {"Surf", "Surface"},       {"VitMoy", "Vitesse moyenne"},
    {"LS", "Long./Surf."},   {"VitLat", "Vitesse lat."}, {"VitAnt", "Vitesse ant."},
    {"VarLat", "Variance lat."}, {"VarAnt", "Variance ant."}, {"XAvg", "X moyen"},
    {"YAvg", "Y moyen"},     {"X0", "X0"},              {"Y0", "Y0"},
};

// Id and letter together name the table: "22" with 'S' gives section ppR22S and items such as
// ppSurfPG_R22S. A dynamic measurement has one narrow table per foot, 22D for the left and 25D for
// the right; the other letters have one wide table with both feet and the total.
void addResults(Report& r, const QString& id, char letter)
{
    const QString suffix = id + letter;
    const QString sec = "ppR" + suffix;
    const bool dyn = letter == 'D';
    const bool wide = !dyn; // a two-cell table beside the footprints
    r.add(section(sec, {0, 0, wide ? 2 * kCellW + 5 : kCellW, kCellH}));
    const double cap = 120, col = dyn ? 110 : 110, row = 15;
    addText(r, sec, sec + "Titre", {0, 0, 300, row}, dyn ? (id == "22" ? "Résultats PG" : "Résultats PD") : "Résultats", true);
    if (!dyn) {
        addText(r, sec, sec + "HPG", {cap, row, col, row}, "PG", true, Qt::AlignCenter);
        addText(r, sec, sec + "HPD", {cap + col, row, col, row}, "PD", true, Qt::AlignCenter);
        addText(r, sec, sec + "HTot", {cap + 2 * col, row, col, row}, "Total", true, Qt::AlignCenter);
    }
    int n = 0;
    for (const ResultRow& rr : kResultRows) {
        if (dyn && n >= 3)
            break;
        // Two lines of 15 are kept for the title and the column headings, so row 0 starts at 30
        // and row 8 at 150.
        const double top = 2 * row + n * row;
        addText(r, sec, sec + "Cap" + QString::number(n), {0, top, cap, row}, QString::fromUtf8(rr.caption));
        int c = 0;
        for (const char* name : {rr.left, rr.right, rr.total}) {
            if (*name) {
                const double left = dyn ? cap : cap + c * col;
                // A dynamic table has one column: its foot's.
                if (!dyn || (id == "22" && c == 0) || (id == "25" && c == 1))
                    addText(r, sec, QString::fromLatin1(name) + "_R" + suffix, {left, top, col, row}, {}, false,
                            Qt::AlignCenter);
            }
            // Counts the empty names too, so that c stays the column number: 0 left, 1 right, 2
            // total.
            ++c;
        }
        ++n;
    }
    // The twelve centre-of-pressure rows stand to the right of the table, the last at 15 + 11 * 15
    // = 180. Their values lack the _R suffix of the other results, and fillResults writes them by
    // their full names.
    if (letter == 'P') {
        int k = 0;
        for (const auto& cop : kCopRows) {
            const double left = 470 + (k / 12) * 120, top = row + (k % 12) * row;
            addText(r, sec, sec + "Lab" + cop[0], {left - 10, top, 110, row}, QString::fromUtf8(cop[1]) + " :");
            addText(r, sec, "ppR22P" + QString::fromLatin1(cop[0]), {left + 100, top, 130, row});
            ++k;
        }
    }
}

// Posturology parameters: the row, its source, its format, its norm parameter.
struct PosturoRow {
    // Builds the label, value and norm item names, and is the key for PizzaPosturoCaption.
    const char* name;
    bool calc; // a calculation result rather than a posturology one
    // Position in the measurement's calc array when calc is set, otherwise in its post array.
    int index;
    const char* format;
    // Number handed to the inNorm and normText callbacks; -1 for a row without a norm.
    int norm;
};
// The order here is the printing order, from top to bottom.
constexpr PosturoRow kPosturoRows[] = {
    {"Surf", false, 1, "%.01f", 0},    {"Length", false, 0, "%.01f", 1}, {"LFS", false, 25, "%.02f", 2},
    {"VFY", false, 24, "%.02f", 3},    {"XAvg", false, 11, "%.01f", 5},  {"YAvg", false, 12, "%.01f", 6},
    {"VarVit", false, 26, "%.01f", 7}, {"AN02X", true, 2, "%.02f", 8},   {"AN02Y", true, 3, "%.02f", 9},
    {"AN03X", true, 4, "%.02f", -1},   {"AN03Y", true, 5, "%.02f", -1},  {"ETX", false, 22, "%.01f", -1},
    {"ETY", false, 23, "%.01f", -1},   {"VitMoy", false, 2, "%.01f", -1}, {"LongX", false, 31, "%.01f", -1},
    {"LongY", false, 32, "%.01f", -1}, {"XMax", false, 18, "%.02f", -1}, {"XMin", false, 20, "%.02f", -1},
    {"YMax", false, 19, "%.02f", -1},  {"YMin", false, 21, "%.02f", -1}, {"Corr", false, 30, "%.02f", -1},
    {"InclMoy", false, 33, "%.02f", -1}, {"InclStd", false, 34, "%.02f", -1}, {"Deport", false, 35, "%.02f", -1},
    {"Pente", false, 29, "%.02f / %.02f", -1},
};

// Element 26 sets two measurements side by side in a section one cell wide and two high; 64 gives
// one measurement the full width, with its norms on the right. Value names end in element and
// column, so the second surface of 26 is ppSurf_R262.
void addPosturo(Report& r, int id)
{
    const QString sec = QStringLiteral("ppR%1").arg(id);
    const bool two = id == 26;
    r.add(section(sec, {0, 0, two ? kCellW : 2 * kCellW + 5, two ? 2 * kCellH + 6 : kCellH}));
    // At 18 a row, the 25 rows of the two-measurement table end at 16 + 450 = 466, inside its
    // height of 496.
    const double row = two ? 18 : 9.5, cap = 130, col = 100;
    r.add(inSection(NewText(sec + "Titre", {0, 0, 300, 14}, two ? "Résultats 2 mesures" : "Résultats posturo", true),
                    sec));
    int n = 0;
    for (const PosturoRow& p : kPosturoRows) {
        const QString x = QString::fromLatin1(p.name);
        const double top = 16 + n * row;
        ReportItem c = inSection(NewText(QStringLiteral("ppLab%1_R%2").arg(x).arg(id), {0, top, cap, row},
                                         PizzaPosturoCaption(x) + " :"),
                                 sec, two ? 8 : 7);
        r.add(c);
        for (int k = 1; k <= (two ? 2 : 1); ++k)
            r.add(inSection(NewText(QStringLiteral("pp%1_R%2%3").arg(x).arg(id).arg(k),
                                    {cap + (k - 1) * col, top, col, row}, {}, false, Qt::AlignRight | Qt::AlignVCenter),
                            sec, two ? 8 : 7));
        // These names carry a fixed R64 because only that table has a norm column.
        if (!two && p.norm >= 0)
            r.add(inSection(NewText("ppR64Norm" + x, {cap + col + 10, top, 200, row}), sec, 7));
        ++n;
    }
    if (!two)
        r.add(inSection(NewText("ppR64NormTitre", {cap + col + 10, 0, 300, 14}, {}, true), sec));
}

// Each axis gets a grid of 5 by 7 bands and, to its right, one of 6 by 3 peaks; row 0 of each grid
// is bold. The grid sizes must match those fillFft passes to its cells helper.
void addFft(Report& r)
{
    const QString sec = "ppR63";
    r.add(section(sec, {0, 0, 2 * kCellW + 5, kCellH}));
    addText(r, sec, "ppTypeFFT_R63", {0, 0, 300, 14}, {}, true);
    addText(r, sec, "ppFenFFT_R63", {320, 0, 300, 14}, {}, true);
    const double cw = 50, rh = 13;
    for (int axis = 0; axis < 2; ++axis) {
        const QString a = axis == 0 ? "X" : "Y";
        // Six rows of 13 and a gap of 8 separate the axes: X starts at 18 and Y at 104.
        const double top = 18 + axis * 6 * rh + axis * 8;
        for (int row = 0; row < 5; ++row)
            for (int c = 0; c < 7; ++c)
                r.add(inSection(NewText(QStringLiteral("ppFFT%1_R63_%2%3").arg(a).arg(row).arg(c),
                                        {c * cw, top + row * rh, cw, rh}, {}, row == 0, Qt::AlignCenter),
                                sec, 6.5));
        for (int row = 0; row < 6; ++row)
            for (int c = 0; c < 3; ++c)
                r.add(inSection(NewText(QStringLiteral("ppPic%1_R63_%2%3").arg(a).arg(row).arg(c),
                                        {7 * cw + 15 + c * 60, top + row * rh, 60, rh}, {}, row == 0, Qt::AlignCenter),
                                sec, 6.5));
    }
}

// x is a slot number or "Big" and goes into each name, so slot 2 owns ppRPied2, ppImg2 and
// ppSurface2.
void addFootprint(Report& r, const QString& x, double w, double h)
{
    const QString sec = "ppRPied" + x;
    r.add(section(sec, {0, 0, w, h}));
    r.add(inSection(NewItem(Kind::Image, "ppImg" + x, {0, 0, w, h - 20}), sec));
    const char* caps[3] = {"Surface", "Pmoy", "Pmax"};
    const char* values[3] = {"ppSurface", "ppPmoy", "ppPmax"};
    // The pressures' captions are short, and their values take a four-digit pressure with its unit.
    const double capWidth[3] = {48, 34, 34};
    for (int i = 0; i < 3; ++i) {
        // Three equal parts share the line under the picture. In a cell of 350 each is about 116.7
        // wide, which leaves some 64.7 for the surface's value and 78.7 for each pressure's.
        const double left = i * w / 3;
        addText(r, sec, QStringLiteral("ppLab%1%2").arg(x).arg(i), {left, h - 18, capWidth[i], 16}, caps[i]);
        addText(r, sec, QString::fromLatin1(values[i]) + x,
                {left + capWidth[i] + 2, h - 18, w / 3 - capWidth[i] - 4, 16}, {}, true);
    }
}

// Moves the section without changing its size. The slot must be 0 to 5, as it indexes kSlotPos
// directly.
void place(Report& r, const QString& sec, int slot)
{
    ReportItem& s = r.item(sec);
    s.rect.moveTopLeft(kSlotPos[slot]);
    s.visible = true;
}

QString withUnit(const QString& format, double value, const QString& unit)
{
    return FormatValue(format, value) + ' ' + unit;
}

// The examination's weight as a number; absent when empty, not a number or not positive.
bool weightOf(const QString& stored, double& kg)
{
    QString t = stored.trimmed();
    // A decimal comma is accepted: "72,5" is read as 72.5.
    t.replace(',', '.');
    bool ok = false;
    // kg is written even when the text is refused, so callers must go by the returned value.
    kg = t.toDouble(&ok);
    return ok && std::isfinite(kg) && kg > 0;
}

// Both feet together: surfaces added, the mean of the means, the larger maximum.
NBResultRec bothFeet(const NBResultRec& left, const NBResultRec& right)
{
    // Starting from a copy of the left foot means that a field not set below keeps the left foot's
    // value.
    NBResultRec both = left;
    both.surface = left.surface + right.surface;
    // A plain mean, not weighted by surface: 200 and 100 give 150 whatever the size of each foot.
    both.meanPressure = (left.meanPressure + right.meanPressure) / 2;
    both.maxPressure = std::max(left.maxPressure, right.maxPressure);
    return both;
}

QString measureLine(const PizzaMeasure& m, int mode, int k)
{
    QString line;
    if (mode == 2)
        line = QStringLiteral("Mesure n°%1 : ").arg(k);
    QString cond = m.condText;
    // The pair "\r\n" goes first; replaced singly, its two characters would give two dashes for
    // one line break.
    cond.replace(QLatin1String("\r\n"), "-").replace('\r', '-').replace('\n', '-');
    line += m.patName + " - " + m.examDate + " - " + FormatValue("%f", m.durationMs / 1000.0) + "s - " +
            QString::number(m.frequency) + "Hz-" + cond;
    return line;
}

// Up to mode 1 the band describes one patient and measurement in detail and the function returns
// early. Modes 2 and 3 show one coloured line per measurement instead, in ppRSection2 or
// ppRSection3.
void fillInfo(Report& r, const PizzaFacts& f)
{
    if (f.mode <= 1) {
        r.setVisible("ppRSectionUn", true);
        const int s = f.mode == 1 ? f.v : f.current;
        // measures is indexed from 1, and a number outside 1 to 4 falls back to the first.
        const PizzaMeasure& m = f.measures[std::size_t(s >= 1 && s <= 4 ? s : 1)];
        const PatientFacts& p = f.header.patient;
        r.setText("ppRNom", (p.nom + ' ' + p.prenom).trimmed());
        r.setText("ppRAge", AgeLabel(p.birth, f.header.today));
        // The examination's own figures; the patient's where the examination left them blank.
        const QString taille = p.examTaille.trimmed().isEmpty() ? p.taille : p.examTaille;
        const QString poids = p.examPoids.trimmed().isEmpty() ? p.poids : p.examPoids;
        r.setText("ppRTaille", WithUnit(taille, f.header.unitHeight));
        r.setText("ppRPoids", WithUnit(poids, f.header.unitWeight));
        // Unlike height and weight, the shoe size has no fallback to the patient's record: if the
        // examination has none, the item is empty.
        r.setText("ppRPointure", p.examPointure.trimmed().isEmpty() ? QString()
                                                                    : QStringLiteral("Pointure ") + p.examPointure.trimmed());
        r.setText("ppRProf", KeyedName(p.professionKey, p.profession));
        const QString correspondent = (p.prescriber + ' ' + p.prescriberFirstName).trimmed();
        // Both a non-zero key and a name are needed; otherwise the caption is left out too.
        r.setText("ppRPres", p.prescriberKey == 0 || correspondent.isEmpty()
                                 ? QString()
                                 : QStringLiteral("Correspondant : ") + correspondent);
        r.setText("ppRDateMes", m.examDate);
        r.setText("ppRHeure", m.mesTime);
        // A dynamic measurement has its own format, with three decimals.
        r.setText("ppRDuree", FormatValue(m.slot.type == 'D' ? "%.03f" : "%f", m.durationMs / 1000.0) + " s");
        r.setText("ppRFreq", QString::number(m.frequency) + " Hz");
        QString cond = m.condText;
        cond.replace(QLatin1String("\r\n"), " - ").replace('\r', " - ").replace('\n', " - ");
        r.setText("ppRStimu", cond);
        r.setVisible("ppRLabProtocol", m.slot.type == 'C');
        r.setText("ppRProtocol", m.slot.type == 'C' ? m.protocol : QString());
        return;
    }
    const QString sec = QStringLiteral("ppRSection%1").arg(f.mode);
    r.setVisible(sec, true);
    int k = 1;
    const int lines = f.mode == 2 ? 2 : 4;
    // All lines are emptied first, so a page with fewer measurements keeps no text from an earlier
    // filling.
    for (int i = 1; i <= lines; ++i)
        r.setText(QStringLiteral("ppRInfo%1%2").arg(f.mode).arg(i), {});
    for (int n = 1; n <= 4 && k <= lines; ++n) {
        const PizzaMeasure& m = f.measures[std::size_t(n)];
        // An invalid colour marks a slot that takes no part, so it uses up no line.
        if (!m.colour.isValid())
            continue;
        if (f.mode == 2 && n != f.first && n != f.second)
            continue;
        ReportItem& line = r.item(QStringLiteral("ppRInfo%1%2").arg(f.mode).arg(k));
        line.text = measureLine(m, f.mode, k);
        line.colour = m.colour;
        ++k;
    }
}

// Elements 19 to 21 take their text from the current measurement; 23 and 24 both print the
// report's own note and differ in width.
void fillNote(Report& r, const PizzaFacts& f, int slot, int id)
{
    const PizzaMeasure& m = f.measures[std::size_t(f.current >= 1 && f.current <= 4 ? f.current : 1)];
    const QString text = id == 19 ? m.patNote : id == 20 ? m.examNote : id == 21 ? m.mesNote : f.note;
    r.setText(QStringLiteral("ppNote%1").arg(id), text);
    place(r, QStringLiteral("ppR%1").arg(id), slot);
}

void fillPicture(Report& r, const PizzaFacts& f, int slot)
{
    ReportItem& pict = r.item(QStringLiteral("ppPict%1").arg(slot));
    const int id = f.kind[std::size_t(slot)];
    // Elements 1 to 6 go in as they are unless stretchPhotos is set; other pictures are stretched
    // to the cell's shape.
    const bool keep = id >= 1 && id <= 6 && !f.stretchPhotos;
    pict.image = f.bitmap[std::size_t(slot)];
    // Scaled to twice the item's size, 700 by 490 for a cell of 350 by 245, so the picture holds
    // more pixels than the cell has units.
    if (!keep && !pict.image.isNull()) // charts fill their cell
        pict.image = pict.image.scaled(pict.rect.size().toSize() * 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    place(r, QStringLiteral("ppRBmp%1").arg(slot), slot);
}

// Puts the drawn footprint into the slot's own section, or into the shared full-width one, with
// surface and pressures beneath. The foot argument matters for a dynamic measurement only.
void fillFootprint(Report& r, const PizzaFacts& f, int slot, int foot, ReportLibrary& lib)
{
    const int id = f.kind[std::size_t(slot)];
    // The layout has a single "Big" set, which serves a full-width footprint in whichever slot it
    // was chosen.
    const QString x = id >= 7 && id <= 18 && f.fullWidth[std::size_t(id)] ? QStringLiteral("Big") : QString::number(slot);
    r.setImage("ppImg" + x, f.bitmap[std::size_t(slot)]);
    // From mode 2 on, the captions and figures are hidden and the library is not asked for
    // results.
    const bool values = f.mode <= 1;
    for (int i = 0; i < 3; ++i)
        r.setVisible(QStringLiteral("ppLab%1%2").arg(x).arg(i), values);
    for (const char* v : {"ppSurface", "ppPmoy", "ppPmax"})
        r.setVisible(QString::fromLatin1(v) + x, values);
    if (values) {
        const PizzaMeasure& m = f.measures[std::size_t(f.v >= 1 && f.v <= 4 ? f.v : 1)];
        NBResultRec res{};
        bool ok = false;
        if (m.slot.type == 'D') {
            ok = lib.Result(m.slot.handle, m.slot.curImage, foot, res);
        } else {
            // Every other kind draws both feet: the figures are both feet's, as the results' totals.
            NBResultRec left{}, right{};
            // Both feet must be read: if either fails, all three figures are left blank rather
            // than showing one foot as the total.
            ok = lib.Result(m.slot.handle, m.slot.curImage, 1, left) && lib.Result(m.slot.handle, m.slot.curImage, 2, right);
            res = bothFeet(left, right);
        }
        r.setText("ppSurface" + x, ok ? withUnit(lib.SurfFormat(), res.surface, f.unitArea) : QString());
        r.setText("ppPmoy" + x, ok ? withUnit(lib.PressureFormat(), res.meanPressure, f.unitPressure) : QString());
        r.setText("ppPmax" + x, ok ? withUnit(lib.PressureFormat(), res.maxPressure, f.unitPressure) : QString());
    }
    // A full-width footprint takes the whole width from its row.
    ReportItem& sec = r.item("ppRPied" + x);
    // Slot 3 lies at (370, 403), so a full-width footprint chosen there starts at (15, 403).
    sec.rect.moveTopLeft(x == "Big" ? QPointF(15, kSlotPos[slot].y()) : kSlotPos[slot]);
    sec.visible = true;
}

// Picks the table that suits the measurement's type, writes its cells and places it. Reading goes
// from the library's per-foot results, through the front and rear split, to the totals of both
// feet.
void fillResults(Report& r, const PizzaFacts& f, int slot, int id, ReportLibrary& lib)
{
    const int v = PizzaResultSlot(f);
    const PizzaMeasure& m = f.measures[std::size_t(v)];
    char letter = m.slot.type;
    // The layout has tables for these four letters only, so another type must be mapped to one of
    // them before the names are built.
    if (letter != 'S' && letter != 'D' && letter != 'P' && letter != 'C')
        letter = 'S'; // a walkway prints as a static measurement
    // Returning before place leaves the section hidden, as FillPizza set it, and the slot empty.
    if (id == 25 && letter != 'D')
        return; // the right foot's table exists for a dynamic measurement only
    const QString suffix = QString::number(id) + letter;
    // Appends the table's suffix, so ppSurfPG becomes ppSurfPG_R22S. A name absent from the table
    // is passed over silently, which means a misspelt one shows up only as an empty cell.
    auto set = [&](const QString& name, const QString& text) {
        if (const ReportItem* i = r.find(name + "_R" + suffix))
            r.setText(i->name, text);
    };
    const QString sf = lib.SurfFormat(), pf = lib.PressureFormat();
    const int image = m.slot.curImage;
    NBResultRec left{}, right{};
    const bool dyn = letter == 'D';
    if (!dyn || id == 22) {
        // A failed read is printed as zeros here, whereas fillFootprint leaves its figures blank.
        if (!lib.Result(m.slot.handle, image, 1, left))
            left = {};
        set("ppSurfPG", withUnit(sf, left.surface, f.unitArea));
        set("ppPmoyPG", withUnit(pf, left.meanPressure, f.unitPressure));
        set("ppPmaxPG", withUnit(pf, left.maxPressure, f.unitPressure));
    }
    if (!dyn || id == 25) {
        if (!lib.Result(m.slot.handle, image, 2, right))
            right = {};
        set("ppSurfPD", withUnit(sf, right.surface, f.unitArea));
        set("ppPMoyPD", withUnit(pf, right.meanPressure, f.unitPressure));
        set("ppPmaxPD", withUnit(pf, right.maxPressure, f.unitPressure));
    }
    if (!dyn) {
        double kg = 0;
        // Weights are worked out for the letters C and S only; with P, or without a usable weight,
        // their cells stay empty. kg then keeps a value that is not printed.
        const bool weighed = (letter == 'C' || letter == 'S') && weightOf(m.poids, kg);
        double weights = 0;
        for (int foot = 1; foot <= 2; ++foot) {
            // The library divides the foot at f.linePos. Both parts are cleared if it fails, so a
            // half-written result is not used.
            NBRepartRec front{}, rear{};
            if (!lib.ResultRepart(m.slot.handle, image, foot, f.linePos, front, rear))
                front = rear = {};
            // Each percentage is rounded by itself, so the parts need not add up: front 20.4 and
            // rear 30.4 print as 20 % and 30 %, their sum as 51 %.
            const QString n = QString::number(foot);
            set("ppSurfAv" + n, withUnit(sf, front.surface, f.unitArea));
            set("ppSurfAr" + n, withUnit(sf, rear.surface, f.unitArea));
            set("ppThrustAv" + n, QString::number(RoundHalfEven(front.load)) + " %");
            set("ppThrustAr" + n, QString::number(RoundHalfEven(rear.load)) + " %");
            set("ppThrust" + n, QString::number(RoundHalfEven(front.load + rear.load)) + " %");
            // The loads are percentages of the body weight: 70 kg with 20 in front and 30 behind
            // gives 35 kg on this foot. The total adds these unrounded products and is rounded
            // once.
            const double w = kg * (front.load + rear.load) * 0.01;
            weights += w;
            set("ppPoids" + n, weighed ? FormatValue("%5.0f", w) + ' ' + f.unitWeight : QString());
        }
        const NBResultRec both = bothFeet(left, right);
        set("ppSurfGlob", withUnit(sf, both.surface, f.unitArea));
        set("ppPmoyGlob", withUnit(pf, both.meanPressure, f.unitPressure));
        set("ppPmaxGlob", withUnit(pf, both.maxPressure, f.unitPressure));
        set("ppThrustGlob", "100 %");
        set("ppPoidsGlo", weighed ? FormatValue("%5.0f", weights) + ' ' + f.unitWeight : QString());
    }
    if (letter == 'P') {
        const auto& p = m.post;
        auto value = [&](double x, const QString& unit) { return FormatValue(f.pathFormat, x) + ' ' + unit; };
        r.setText("ppR22PLength", value(p[0], f.unitLength));
        r.setText("ppR22PSurf", value(p[1], f.unitSmallArea));
        r.setText("ppR22PVitMoy", value(p[2], f.unitSpeed));
        // Length divided by surface, so 300 over 150 gives 2; a surface of zero prints "#" instead
        // of dividing.
        r.setText("ppR22PLS", p[1] != 0 ? value(p[0] / p[1], f.unitPerLength) : QStringLiteral("#"));
        r.setText("ppR22PVitLat", value(p[3], f.unitSpeed));
        r.setText("ppR22PVitAnt", value(p[7], f.unitSpeed));
        r.setText("ppR22PVarLat", value(p[5], f.unitLength));
        r.setText("ppR22PVarAnt", value(p[9], f.unitLength));
        r.setText("ppR22PXAvg", value(p[11], f.unitLength));
        r.setText("ppR22PYAvg", value(p[12], f.unitLength));
        // A centre that could not be read is left blank, never another print's.
        r.setText("ppR22PX0", m.cgOk ? value(m.cgX, f.unitLength) : QString());
        r.setText("ppR22PY0", m.cgOk ? value(m.cgY, f.unitLength) : QString());
    }
    place(r, "ppR" + suffix, slot);
}

// Fills one column for 64 and two for 26, whose measurements are first and second. With one
// column, second is not read.
void fillPosturo(Report& r, const PizzaFacts& f, int first, int second, int id, int slot)
{
    const int columns = id == 26 ? 2 : 1;
    for (int k = 1; k <= columns; ++k) {
        const int s = k == 1 ? first : second;
        const bool valid = s >= 1 && s <= 4;
        const PizzaMeasure& m = f.measures[std::size_t(valid ? s : 1)];
        for (const PosturoRow& p : kPosturoRows) {
            ReportItem& item = r.item(QStringLiteral("pp%1_R%2%3").arg(QLatin1String(p.name)).arg(id).arg(k));
            // Style is reset before each value because an earlier filling may have left the item
            // bold and red.
            item.bold = false;
            item.colour = Qt::black;
            // An invalid choice blanks its column. The fallback to measurement 1 above only keeps
            // the index in range; its values are not printed.
            if (!valid) {
                item.text.clear();
                continue;
            }
            double value = p.calc ? m.calc[std::size_t(p.index)] : m.post[std::size_t(p.index)];
            // This row shows two angles in one cell, so it bypasses the single-value format and
            // the norm test. Both are turned from radians into degrees: 0.5 prints as 28.65.
            if (QLatin1String(p.name) == QLatin1String("Pente")) {
                item.text = FormatValue("%.02f", m.post[29] * 180 / M_PI) + " / " +
                            FormatValue("%.02f", m.post[36] * 180 / M_PI);
                continue;
            }
            item.text = FormatValue(QString::fromLatin1(p.format), value);
            // The callback is optional; without it no value is marked. Values outside their norm
            // are marked in both tables, though only 64 prints the norms.
            if (p.norm >= 0 && f.inNorm && !f.inNorm(s, p.norm, value)) {
                item.bold = true;
                item.colour = Qt::red;
            }
        }
    }
    if (id == 64) {
        const int s = first >= 1 && first <= 4 ? first : 1;
        const QString title = f.normTitle ? f.normTitle(s) : QString();
        r.setText("ppR64NormTitre", title);
        // Without a title no norm applies, so each norm text is emptied as well, which also clears
        // those of an earlier filling.
        for (const PosturoRow& p : kPosturoRows)
            if (p.norm >= 0)
                r.setText("ppR64Norm" + QString::fromLatin1(p.name),
                          !title.isEmpty() && f.normText ? f.normText(s, p.norm) : QString());
    }
    place(r, QStringLiteral("ppR%1").arg(id), slot);
}

void fillFft(Report& r, const PizzaFacts& f, int slot)
{
    const int v = f.v >= 1 && f.v <= 4 ? f.v : PizzaResultSlot(f);
    // Without the callback the grids are empty and each cell is blanked.
    const PizzaFft g = f.fft ? f.fft(v) : PizzaFft{};
    // Walks the layout's grid rather than the data's: missing rows or cells become empty, and
    // surplus ones are ignored.
    auto cells = [&](const QList<QStringList>& grid, const QString& prefix, int rows, int columns) {
        for (int row = 0; row < rows; ++row)
            for (int c = 0; c < columns; ++c)
                r.setText(QStringLiteral("%1_R63_%2%3").arg(prefix).arg(row).arg(c),
                          row < grid.size() && c < grid[row].size() ? grid[row][c] : QString());
    };
    cells(g.bandsX, "ppFFTX", 5, 7);
    cells(g.bandsY, "ppFFTY", 5, 7);
    cells(g.peaksX, "ppPicX", 6, 3);
    cells(g.peaksY, "ppPicY", 6, 3);
    r.setText("ppTypeFFT_R63", f.fftType);
    r.setText("ppFenFFT_R63", f.fftWindow);
    place(r, "ppR63", slot);
}

} // namespace

// Returns an index from 1 to 4, valid for measures whatever the facts hold: v = 0 with current = 3
// gives 3, and both at 0 give 1.
int PizzaResultSlot(const PizzaFacts& f)
{
    // Modes 2 and 3 print several measurements at once; a table of one measurement takes the
    // current one there.
    if (f.v >= 1 && f.v <= 4)
        return f.v;
    return f.current >= 1 && f.current <= 4 ? f.current : 1;
}

QString PizzaPosturoCaption(const QString& row)
{
    static const QHash<QString, QString> captions = {
        {"Surf", "Surface"},           {"Length", "Longueur"},        {"LFS", "LFS"},
        {"VFY", "VFY"},                {"XAvg", "X moyen"},           {"YAvg", "Y moyen"},
        {"VarVit", "Variation vitesse"}, {"AN02X", "AN02 X"},         {"AN02Y", "AN02 Y"},
        {"AN03X", "AN03 X"},           {"AN03Y", "AN03 Y"},           {"ETX", "Ecart type X"},
        {"ETY", "Ecart type Y"},       {"VitMoy", "Vitesse moyenne"}, {"LongX", "Longueur X"},
        {"LongY", "Longueur Y"},       {"XMax", "X max"},             {"XMin", "X min"},
        {"YMax", "Y max"},             {"YMin", "Y min"},             {"Corr", "Corrélation"},
        {"InclMoy", "Inclinaison moy."}, {"InclStd", "Inclinaison std"}, {"Deport", "Déport"},
        {"Pente", "Pente"},
    };
    // A row without an entry is captioned with its own name, so a new row in kPosturoRows still
    // prints.
    return captions.value(row, row);
}

// Runs before anything is known of the choices, so it creates each section that could be wanted.
// Those for the slots are laid at (0, 0) and get their real position from the fill functions.
void PizzaReportLayout(Report& r)
{
    AddPracticeHeader(r, {"ppRLogo", "ppRSystemVariable", "ppRFooter"}, kWidth, 1050);
    // Just under the last row of cells, which ends at 654 + 245 = 899.
    r.add(NewText("ppRRef", {0, 910, kWidth, 16}));

    r.add(section("ppRSectionUn", {0, 104, kWidth, 46}));
    const QString un = "ppRSectionUn";
    addText(r, un, "ppRNom", {0, 0, 250, 14}, {}, true);
    addText(r, un, "ppRAge", {250, 0, 80, 14});
    addText(r, un, "ppRTaille", {330, 0, 90, 14});
    addText(r, un, "ppRPoids", {420, 0, 90, 14});
    addText(r, un, "ppRPointure", {510, 0, 90, 14});
    addText(r, un, "ppRProf", {600, 0, 145, 14});
    addText(r, un, "ppRPres", {0, 15, 250, 14});
    addText(r, un, "ppRDateMes", {250, 15, 90, 14});
    addText(r, un, "ppRHeure", {340, 15, 70, 14});
    addText(r, un, "ppRDuree", {410, 15, 110, 14});
    addText(r, un, "ppRFreq", {520, 15, 70, 14});
    addText(r, un, "ppRLabProtocol", {590, 15, 65, 14}, "Protocole :");
    addText(r, un, "ppRProtocol", {655, 15, 90, 14});
    ReportItem stimu = inSection(NewItem(Kind::Memo, "ppRStimu", {0, 30, kWidth, 16}), un);
    r.add(stimu);
    // These two bands occupy the same rectangle as ppRSectionUn; fillInfo shows one of the three.
    // Four lines of 11.5 fill its height of 46 exactly.
    for (int mode : {2, 3}) {
        const QString sec = QStringLiteral("ppRSection%1").arg(mode);
        r.add(section(sec, {0, 104, kWidth, 46}));
        for (int k = 1; k <= (mode == 2 ? 2 : 4); ++k)
            addText(r, sec, QStringLiteral("ppRInfo%1%2").arg(mode).arg(k), {0, (k - 1) * 11.5, kWidth, 11.5}, {},
                    mode == 2);
    }

    for (int s = 0; s < 6; ++s) {
        const QString sec = QStringLiteral("ppRBmp%1").arg(s);
        r.add(section(sec, {0, 0, kCellW, kCellH}));
        r.add(inSection(NewItem(Kind::Image, QStringLiteral("ppPict%1").arg(s), {0, 0, kCellW, kCellH}), sec));
        addFootprint(r, QString::number(s), kCellW, kCellH);
    }
    addFootprint(r, "Big", 2 * kCellW + 5, 2 * kCellH + 6);
    for (int id : {19, 20, 21, 23, 24}) {
        const QString sec = QStringLiteral("ppR%1").arg(id);
        const double w = id == 23 ? 2 * kCellW + 5 : kCellW;
        r.add(section(sec, {0, 0, w, kCellH}));
        const char* titles[] = {"Note patient", "Note examen", "Note mesure", "Note", "Note"};
        // Maps the element to its title: 19 to 21 give 0 to 2, and since 22 is missing from the
        // list, 23 and 24 give 3 and 4.
        const int t = id <= 21 ? id - 19 : id - 20;
        r.add(inSection(NewText(sec + "Titre", {0, 0, w, 14}, titles[t], true), sec, 9));
        ReportItem memo = inSection(NewItem(Kind::Memo, QStringLiteral("ppNote%1").arg(id), {0, 16, w, kCellH - 16}), sec, 9);
        memo.align = Qt::AlignLeft | Qt::AlignTop;
        r.add(memo);
    }
    // One table for each letter fillResults can choose; element 25 exists with 'D' alone.
    addResults(r, "22", 'S');
    addResults(r, "22", 'D');
    addResults(r, "25", 'D');
    addResults(r, "22", 'P');
    addResults(r, "22", 'C');
    addPosturo(r, 26);
    addPosturo(r, 64);
    addFft(r);
}

// May be called again on the same report, as it starts by hiding what an earlier call showed.
void FillPizza(Report& r, const PizzaFacts& f, ReportLibrary& lib)
{
    // Names are gathered first, so that no item is changed while the list is being walked.
    QStringList sections;
    for (const ReportItem& i : r.items())
        if (i.kind == Kind::Section)
            sections << i.name;
    for (const QString& name : sections)
        r.setVisible(name, false);
    // Has to follow the hiding above, because it shows the information band.
    fillInfo(r, f);
    FillPracticeHeader(r, {"ppRLogo", "ppRSystemVariable", "ppRFooter"}, f.header);
    r.setText("ppRRef", f.reference);
    for (int slot = 0; slot < 6; ++slot) {
        // A number outside 1 to 67 leaves the slot empty.
        const int id = f.kind[std::size_t(slot)];
        if (id < 1 || id > 67)
            continue;
        if (id >= 7 && id <= 18) {
            // The foot drawn: the left for the left-foot and undivided elements, else the right.
            const int foot = (id >= 11 && id <= 16) ? 2 : 1;
            fillFootprint(r, f, slot, foot, lib);
        } else if ((id >= 19 && id <= 21) || id == 23 || id == 24) {
            fillNote(r, f, slot, id);
        } else if (id == 22 || id == 25) {
            fillResults(r, f, slot, id, lib);
        } else if (id == 26) {
            fillPosturo(r, f, f.first, f.second, id, slot);
        } else if (id == 64) {
            // The single column follows PizzaResultSlot, so it shows the same measurement as the
            // results table; 0 stands for no second one.
            fillPosturo(r, f, PizzaResultSlot(f), 0, id, slot);
        } else if (id == 63) {
            fillFft(r, f, slot);
        } else {
            // Takes the remaining elements, 1 to 6 among them, which arrive as finished bitmaps.
            fillPicture(r, f, slot);
        }
    }
}

} // namespace norv::app
