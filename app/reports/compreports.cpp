/*
 * Lays out and fills three printed comparisons of measurements. Each has a layout function, which
 * adds named items at fixed positions, and a fill function, which finds the same items by name and
 * writes texts, pictures and colours into them; so the layout has to run first on a report, and a
 * name changed in one must change in the other. The names are put together from a prefix, a table
 * entry and a measurement number starting at 1, which is why entry 0 of the per-measurement arrays
 * stays unused. The tables below are shared by layout and fill and keep the two in step.
 */
#include "app/reports/compreports.h"

#include "app/core/messages.h"
#include "app/reports/reportformat.h"
#include "app/reports/reportlibrary.h"

namespace norv::app {

namespace {

using Kind = ReportItem::Kind;
constexpr double kTop = 235, kLine = 16;
// Captions and two columns fill 150 + 290 + 10 + 290 = 740 of the 745 units that the titles span.
constexpr double kCaptionWidth = 150, kColumnWidth = 290, kColumnGap = 10;

QString n(int k) { return QString::number(k); }

void title(Report& r, const QString& name, const QString& text)
{
    ReportItem t = NewText(name, {0, 115, 745, 28}, text, true, Qt::AlignCenter);
    t.pointSize = 14;
    r.add(t);
}

// Measurements 3 and 4 print on a second page, in a sub-section shown only for four.
double columnLeft(int k) { return kCaptionWidth + ((k - 1) % 2) * (kColumnWidth + kColumnGap); }
// k is a measurement number, or 1 or 3 for a caption that belongs with the first or second pair.
// Up to 2 the item keeps the page and section it was made with; from 3 on it moves to page index
// 1, where columnLeft starts again at the left: measurements 1 and 3 both stand at 150, 2 and 4 at
// 450.
ReportItem placed(ReportItem item, int k, const QString& section)
{
    if (k > 2) {
        item.section = section;
        item.page = 1;
    }
    return item;
}
void addSection(Report& r, const QString& name)
{
    ReportItem s = NewItem(Kind::Section, name, {0, 0, 745, 1000});
    s.page = 1;
    // Hidden from the start, so that a report laid out but not yet filled shows no second part;
    // the fill function decides on it from the count.
    s.visible = false;
    r.add(s);
}

// A picture drawn for a comparison: a coupled capture by the coupling view.
QImage comparePicture(const CompareSlot& c, int k, QSize size, const std::function<QImage(int, QSize)>& coupling,
                      ReportLibrary& lib)
{
    const PrintSlot& s = c.slot;
    if (s.handle <= 0)
        return {};
    // The iso levels reach the library apart from the drawing call, so they are set before the
    // picture is drawn, and again for each measurement, whose levels may differ.
    if (s.viewMode == 2)
        lib.IsoSetPc(s.iso[0], s.iso[1], s.iso[2]);
    // An empty std::function throws when called, so a coupled capture without a coupling callback
    // gets a null picture instead.
    if (s.type == 'C')
        return coupling ? coupling(k, size) : QImage();
    return lib.FootPicture(s.handle, s.curImage, s.footSide, s.viewMode, size);
}

// ppPodoComp
struct PodoRow {
    // For the foot rows the fill puts the same name together from "G" (foot 1) or "D" (foot 2) and
    // an ending, such as "G" + "HS"; a renamed entry here needs the same change there.
    const char* item; // after "ppComp_"; "<f>" for each foot
    const char* caption;
};
// The order here is the order on paper: a row's index sets the height of its caption and of its
// values alike.
const PodoRow kPodoRows[] = {
    {"S", "Surface"},          {"PMax", "P. maximale"},   {"PMoy", "P. moyenne"},
    {"GHS", "G avant surface"}, {"GHP", "G avant poussée"}, {"GHR", "G avant répart."},
    {"GBS", "G arrière surface"}, {"GBP", "G arrière poussée"}, {"GBR", "G arrière répart."},
    {"GTS", "G surface totale"}, {"GTP", "G poussée totale"}, {"GPoi", "G poids"},
    {"DHS", "D avant surface"}, {"DHP", "D avant poussée"}, {"DHR", "D avant répart."},
    {"DBS", "D arrière surface"}, {"DBP", "D arrière poussée"}, {"DBR", "D arrière répart."},
    {"DTS", "D surface totale"}, {"DTP", "D poussée totale"}, {"DPoi", "D poids"},
};
// The rows start at 235 + 32 + 200 + 10 = 477; the 21 rows of 16 end at 813, well above the
// reference line at 1025.
constexpr double kPodoPicture = 200, kPodoRowsTop = kTop + 2 * kLine + kPodoPicture + 10;

QString percent(double v) { return QString::number(RoundHalfEven(v)) + ' ' + Msg(64908); }

// ppPostComp
constexpr double kPostPicture = 200;
// With the values below, this gives 441 for the first information line, 561 for the first value
// row and 827 for the quotients under the ten value rows.
constexpr double kPostInfoTop = kTop + kPostPicture + 6;
// A row is 26 high rather than 16 because a norm text, 12 high, is set 12 below the top of its
// value: 12 + 12 = 24 just fits.
constexpr double kPostValuesTop = kPostInfoTop + 7 * kLine + 8, kPostValueRow = 26;
// The fill lists its texts in this same order, and the layout makes the entry at index 5 a memo,
// so entries can't be moved here alone.
const char* const kPostInfo[] = {"Nom", "Date", "Heure", "Dur", "Freq", "Stimu", "Protocol"};
// The norm of a column: the posturology result tested, the norm parameter, the norm text's item.
struct PostNorm {
    int column, result, parameter;
    const char* text;
};
// Columns 4, 5 and 9 have no norm. The result index is not the column: column 0 is tested on
// result 1, and column 1 on result 0.
const PostNorm kPostNorms[] = {
    {0, 1, 0, "NormSurf"},  {1, 0, 1, "NormLong"}, {2, 11, 5, "NormXMoy"}, {3, 12, 6, "NormYMoy"},
    {6, 25, 2, "NormLFS"},  {7, 24, 3, "NormVFY"}, {8, 26, 7, "NormVarVit"},
};
// One row for each quotient, in the order of the facts' quotientCaptions; within a row come the
// caption, the surface and the length.
const char* const kQuotientItems[4][3] = {
    {"ppLabQ1", "ppQ21S", "ppQ21L"}, {"ppLabQ2", "ppQ43S", "ppQ43L"},
    {"ppLabQ3", "ppQ31S", "ppQ31L"}, {"ppLabQ4", "ppQ42S", "ppQ42L"}};

// ppPostCompFull
const char* const kFullRows[][3] = {
    // item, caption, Romberg ratio item
    {"Length", "Longueur", "RL"},          {"EnvArea", "Surface enveloppe", "REnv"},
    {"RectArea", "Surface rectangle", "RRect"}, {"RMSArea", "Surface RMS", "RRMS"},
    {"LES", "Longueur / surface env.", "RLSE"}, {"AvgSpeed", "Vitesse moyenne", "RLT"},
    {"XAvg", "X moyen", nullptr},         {"YAvg", "Y moyen", nullptr},
    {"X0", "X0", nullptr},                {"Y0", "Y0", nullptr},
};
constexpr double kFullPicture = 250;
constexpr double kFullInfoTop = kTop + kLine + kFullPicture + 6;
// Six lines are left above the table: four of text and a note two lines high. The table head then
// stands at 507 + 96 + 10 = 613.
constexpr double kFullRowsTop = kFullInfoTop + 6 * kLine + 10;
const double kFullLeft[] = {0, 170, 400};

} // namespace

void PodoCompReportLayout(Report& r)
{
    const QString p = QStringLiteral("ppPodoComp");
    AddMeasureHeader(r, p);
    title(r, p + "Titre", QStringLiteral("Comparaison des résultats podologiques"));
    addSection(r, "ppSubPodoComp");
    // The captions are added twice, as the second page needs its own set. Passing 3 to placed
    // sends the second set to the sub-section, and the page number in the name keeps the two
    // apart, as in "Lab0_4" and "Lab1_4".
    for (int page = 0; page < 2; ++page)
        for (std::size_t row = 0; row < std::size(kPodoRows); ++row) {
            ReportItem c = NewText(p + "Lab" + n(page) + "_" + n(int(row)),
                                   {0, kPodoRowsTop + double(row) * kLine, kCaptionWidth, kLine},
                                   QString::fromUtf8(kPodoRows[row].caption));
            r.add(placed(c, page == 0 ? 1 : 3, "ppSubPodoComp"));
        }
    for (int k = 1; k <= 4; ++k) {
        const double left = columnLeft(k);
        auto add = [&](ReportItem i) { r.add(placed(std::move(i), k, "ppSubPodoComp")); };
        add(NewText("ppComp_Mes" + n(k), {left, kTop, kColumnWidth, kLine}, {}, true));
        add(NewText("ppComp_Situation" + n(k), {left, kTop + kLine, kColumnWidth, kLine}));
        add(NewItem(Kind::Image, "ppPodoCompImage" + n(k), {left, kTop + 2 * kLine + 4, kPodoPicture, kPodoPicture}));
        for (std::size_t row = 0; row < std::size(kPodoRows); ++row)
            add(NewText(QString("ppComp_") + kPodoRows[row].item + n(k),
                        {left, kPodoRowsTop + double(row) * kLine, 140, kLine}, {}, false,
                        Qt::AlignRight | Qt::AlignVCenter));
    }
    ReportItem ref = NewText("ppPodoCompRef", {0, 1025, 745, kLine});
    ref.pointSize = 7;
    r.add(ref);
}

// Empties a column's picture and values before deciding whether to fill them, so that a report
// filled a second time keeps nothing from the measurement that stood there before.
void FillPodoComp(Report& r, const PodoCompFacts& f, ReportLibrary& lib)
{
    FillMeasureHeader(r, "ppPodoComp", f.header);
    r.setText("ppPodoCompRef", f.reference);
    const QString surf = lib.SurfFormat(), pres = lib.PressureFormat();
    for (int k = 1; k <= 4; ++k) {
        const CompareSlot& c = f.column[std::size_t(k)];
        // Titles and situations depend on the count alone, so a counted slot without a handle
        // still prints its heading above empty values.
        const bool printed = k <= f.count;
        r.setImage("ppPodoCompImage" + n(k), {});
        r.setText("ppComp_Mes" + n(k), printed ? f.titles[std::size_t(k)] : QString());
        r.setText("ppComp_Situation" + n(k), printed ? f.situations[std::size_t(k)] : QString());
        for (const PodoRow& row : kPodoRows)
            r.setText(QString("ppComp_") + row.item + n(k), {});
        if (!printed || c.slot.handle <= 0)
            continue;
        ReportItem& picture = r.item("ppPodoCompImage" + n(k));
        // The picture is asked for at twice the item's size: 200 by 200 units gives 400 by 400
        // pixels.
        picture.image = comparePicture(c, k, (picture.rect.size() * 2).toSize(), f.coupling, lib);

        const PrintSlot& s = c.slot;
        // A dynamic measurement's two feet lie in two column: no fore and rear values per foot.
        if (s.type != 'D')
            for (int foot = 1; foot <= 2; ++foot) {
                NBRepartRec front{}, rear{};
                // When the library reports failure, both records go back to zero, so nothing it
                // may have half written gets printed; the rows then show zeros, not blanks.
                if (!lib.ResultRepart(s.handle, s.curImage, foot, f.linePos, front, rear))
                    front = rear = {};
                const QString g = QString("ppComp_") + (foot == 1 ? "G" : "D");
                r.setText(g + "HS" + n(k), FormatValue(surf, front.surface) + ' ' + f.unitArea);
                r.setText(g + "HP" + n(k), percent(front.load));
                r.setText(g + "HR" + n(k), percent(front.share));
                r.setText(g + "BS" + n(k), FormatValue(surf, rear.surface) + ' ' + f.unitArea);
                r.setText(g + "BP" + n(k), percent(rear.load));
                r.setText(g + "BR" + n(k), percent(rear.share));
                // Added up from the unrounded parts, in double, so the total can differ from the
                // sum of the two printed values.
                r.setText(g + "TS" + n(k), FormatValue(surf, double(front.surface) + rear.surface) + ' ' + f.unitArea);
                // Rounded after the sum: loads of 20.4 and 25.4 print as 20 and 25, but their
                // thrust of 45.8 prints as 46.
                const double thrust = double(front.load) + rear.load;
                r.setText(g + "TP" + n(k), percent(thrust));
                // The foot's share of the weight typed on the examination: a weight of 70 with a
                // thrust of 48 percent gives 70 * 48 * 0.01 = 33.6, printed without decimals.
                r.setText(g + "Poi" + n(k), FormatValue("%5.0f", f.examWeights[std::size_t(k)] * thrust * 0.01) + ' ' +
                                                f.unitWeight);
            }
        // These three rows are for the slot's own foot side and are filled for dynamic
        // measurements too, which skip the foot rows above.
        NBResultRec whole{};
        if (!lib.Result(s.handle, s.curImage, s.footSide, whole))
            whole = {};
        r.setText("ppComp_S" + n(k), FormatValue(surf, whole.surface) + ' ' + f.unitArea);
        r.setText("ppComp_PMax" + n(k), FormatValue(pres, whole.maxPressure) + ' ' + f.unitPressure);
        r.setText("ppComp_PMoy" + n(k), FormatValue(pres, whole.meanPressure) + ' ' + f.unitPressure);
    }
    // Set in both directions, so that going from four measurements to two hides the section again.
    r.setVisible("ppSubPodoComp", f.count == 4);
}

// Adds one set of captions for each pair of measurements and one column for each measurement, then
// the quotients below. Measurement and column numbers are simply joined in the names:
// "ppPostComp37" is column 7 of measurement 3, and "ppPostCompLab20" is the first caption of the
// second pair.
void PostCompReportLayout(Report& r)
{
    const QString p = QStringLiteral("ppPostComp");
    AddMeasureHeader(r, p);
    title(r, p + "Titre", QStringLiteral("Comparaison des résultats posturologiques"));
    addSection(r, "ppSubPostComp");
    for (int k = 1; k <= 2; ++k) {
        const int first = k == 1 ? 1 : 3;
        for (int c = 0; c < 10; ++c)
            r.add(placed(NewText(p + "Lab" + n(k) + n(c),
                                 {0, kPostValuesTop + c * kPostValueRow, kCaptionWidth, kLine}),
                         first, "ppSubPostComp"));
    }
    for (int k = 1; k <= 4; ++k) {
        const double left = columnLeft(k);
        auto add = [&](ReportItem i) { r.add(placed(std::move(i), k, "ppSubPostComp")); };
        add(NewItem(Kind::Image, p + "Image" + n(k), {left, kTop, kPostPicture, kPostPicture}));
        for (int i = 0; i < 7; ++i) {
            const QString name = p + kPostInfo[i] + n(k);
            const QRectF rect{left, kPostInfoTop + i * kLine, kColumnWidth, kLine};
            // Entry 5 holds a condition or a note, free text that may not suit a plain text item,
            // hence the memo.
            add(i == 5 ? NewItem(Kind::Memo, name, rect) : NewText(name, rect, {}, i == 0));
        }
        for (int c = 0; c < 10; ++c)
            add(NewText(p + n(k) + n(c), {left, kPostValuesTop + c * kPostValueRow, 120, kLine}, {}, false,
                        Qt::AlignRight | Qt::AlignVCenter));
        for (const PostNorm& norm : kPostNorms) {
            ReportItem t = NewText(p + norm.text + n(k),
                                   {left, kPostValuesTop + norm.column * kPostValueRow + kLine - 4, kColumnWidth, 12});
            t.pointSize = 7;
            add(t);
        }
    }
    // The quotients: 2/1 under the first two measurements, the others under the last two.
    const double qTop = kPostValuesTop + 10 * kPostValueRow + 6;
    r.add(NewText("ppPostCompQS", {kCaptionWidth, qTop, 120, kLine}, QStringLiteral("Surface"), true));
    r.add(NewText("ppPostCompQL", {kCaptionWidth + 130, qTop, 120, kLine}, QStringLiteral("Longueur"), true));
    // Since the pair captions stop at "Lab29", the names "Lab30" and "Lab31" are free for these
    // two headings.
    r.add(placed(NewText("ppPostCompLab30", {kCaptionWidth, qTop, 120, kLine}, {}, true), 3, "ppSubPostComp"));
    r.add(placed(NewText("ppPostCompLab31", {kCaptionWidth + 130, qTop, 120, kLine}, {}, true), 3, "ppSubPostComp"));
    for (int q = 0; q < 4; ++q) {
        // The first quotient stands alone on the first page, and the other three start at the same
        // height on the second: indices 0 and 1 both give 843, index 2 gives 859 and index 3 gives
        // 875.
        const double top = qTop + kLine + (q == 0 ? 0 : q - 1) * kLine;
        const int k = q == 0 ? 1 : 3;
        r.add(placed(NewText(kQuotientItems[q][0], {0, top, kCaptionWidth, kLine}), k, "ppSubPostComp"));
        r.add(placed(NewText(kQuotientItems[q][1], {kCaptionWidth, top, 120, kLine}), k, "ppSubPostComp"));
        r.add(placed(NewText(kQuotientItems[q][2], {kCaptionWidth + 130, top, 120, kLine}), k, "ppSubPostComp"));
    }
    ReportItem ref = NewText("ppPostCompRef", {0, 1025, 745, kLine});
    ref.pointSize = 7;
    r.add(ref);
}

void FillPostComp(Report& r, const PostCompFacts& f, ReportLibrary& lib)
{
    const QString p = QStringLiteral("ppPostComp");
    FillMeasureHeader(r, p, f.header);
    r.setText("ppPostCompRef", f.reference);
    for (int k = 1; k <= 4; ++k) {
        const std::size_t s = std::size_t(k);
        const CompareSlot& c = f.column[s];
        // Unlike the foot pressure comparison, a slot without a handle prints nothing at all here,
        // not even its name.
        const bool printed = k <= f.count && c.slot.handle > 0;
        ReportItem& picture = r.item(p + "Image" + n(k));
        picture.image = printed ? comparePicture(c, k, (picture.rect.size() * 2).toSize(), f.coupling, lib) : QImage();
        const bool coupled = c.slot.type == 'C';
        // Must follow the order of kPostInfo. A coupled capture prints its condition and protocol;
        // other types print the measurement's note and leave the protocol empty.
        const QString texts[] = {
            c.patName, c.examDate, c.mesTime,
            FloatText(float(f.durationMs[s] / 1000.0)) + QStringLiteral(" s"),
            QString::number(f.frequency[s]) + QStringLiteral(" Hz"),
            coupled ? f.conditions[s] : c.note, coupled ? f.protocols[s] : QString()};
        for (int i = 0; i < 7; ++i)
            r.setText(p + kPostInfo[i] + n(k), printed ? texts[i] : QString());
        for (int col = 0; col < 10; ++col) {
            ReportItem& v = r.item(p + n(k) + n(col));
            v.text = printed ? f.values[s][std::size_t(col)] : QString();
            // The norm check below may turn a value bold and red; without this reset the mark
            // would outlive the measurement that caused it when the report is filled again.
            v.bold = false;
            v.colour = Qt::black;
        }
        for (const PostNorm& norm : kPostNorms) {
            const bool tested = printed && coupled;
            r.setText(p + norm.text + n(k), tested && f.normText ? f.normText(k, norm.parameter) : QString());
            // The test uses the raw result, not the text of the grid: the "NormLFS" entry checks
            // result 25 against parameter 2 and marks column 6. Without an inNorm callback no
            // value is marked.
            if (tested && f.inNorm && !f.inNorm(k, norm.parameter, f.results[s][std::size_t(norm.result)])) {
                ReportItem& v = r.item(p + n(k) + n(norm.column));
                v.bold = true;
                v.colour = Qt::red;
            }
        }
    }
    for (int q = 0; q < 4; ++q) {
        // The first quotient needs two measurements; the other three involve measurement 3 or 4
        // and stay empty unless there are four.
        const bool shown = q == 0 || f.count == 4;
        r.setText(kQuotientItems[q][0], shown ? f.quotientCaptions[std::size_t(q)] : QString());
        r.setText(kQuotientItems[q][1], shown ? f.quotients[std::size_t(q)][0] : QString());
        r.setText(kQuotientItems[q][2], shown ? f.quotients[std::size_t(q)][1] : QString());
    }
    // The quotients of the last two measurements are headed like the grid's first two columns.
    r.setText("ppPostCompLab30", f.count == 4 ? f.titles[0] : QString());
    r.setText("ppPostCompLab31", f.count == 4 ? f.titles[1] : QString());
    // Half the count is the number of pairs: two measurements fill the first set of captions and
    // empty the second, four fill both.
    for (int k = 1; k <= 2; ++k)
        for (int col = 0; col < 10; ++col)
            r.setText(p + "Lab" + n(k) + n(col), k <= f.count / 2 ? f.titles[std::size_t(col)] : QString());
    r.setVisible("ppSubPostComp", f.count == 4);
}

// Puts the two measurements side by side, eyes closed on the left and open on the right, with a
// table below of one row per index: both values, the unit and, where the row has one, the Romberg
// ratio.
void PostCompFullReportLayout(Report& r)
{
    const QString p = QStringLiteral("ppPostCompFull");
    AddMeasureHeader(r, p);
    title(r, p + "Titre", QStringLiteral("Comparaison des résultats posturologiques"));
    const char* heads[] = {"Fermés", "Ouverts"};
    for (int i = 1; i <= 2; ++i) {
        // The blocks start at 0 and 385, and their texts are 360 wide, so the second ends at 745.
        const double left = (i - 1) * 385.0;
        r.add(NewText(p + "Head" + n(i), {left, kTop, kFullPicture, kLine}, QString::fromUtf8(heads[i - 1]), true,
                      Qt::AlignCenter));
        r.add(NewItem(Kind::Image, p + "Image" + n(i), {left, kTop + kLine, kFullPicture, kFullPicture}));
        const char* info[] = {"Nom", "Exa", "Dur", "Freq"};
        for (int k = 0; k < 4; ++k)
            r.add(NewText(p + info[k] + n(i), {left, kFullInfoTop + k * kLine, 360, kLine}, {}, k == 0));
        r.add(NewItem(Kind::Memo, p + "Note" + n(i), {left, kFullInfoTop + 4 * kLine, 360, 2 * kLine}));
    }
    // Left edges of the closed, open, unit and ratio columns, in that order.
    const double colLeft[] = {200, 330, 460, 580};
    r.add(NewText(p + "ColFermes", {colLeft[0], kFullRowsTop, 120, kLine}, QString::fromUtf8(heads[0]), true,
                  Qt::AlignRight | Qt::AlignVCenter));
    r.add(NewText(p + "ColOuverts", {colLeft[1], kFullRowsTop, 120, kLine}, QString::fromUtf8(heads[1]), true,
                  Qt::AlignRight | Qt::AlignVCenter));
    r.add(NewText(p + "ColRomberg", {colLeft[3], kFullRowsTop, 120, kLine}, QStringLiteral("Romberg"), true,
                  Qt::AlignRight | Qt::AlignVCenter));
    // Row 0 is the line of column heads, so the first index stands one step lower, at 613 + 18 =
    // 631.
    int row = 1;
    for (const auto& line : kFullRows) {
        const double top = kFullRowsTop + row * (kLine + 2);
        r.add(NewText(p + "Lab" + line[0], {0, top, 195, kLine}, QString::fromUtf8(line[1])));
        for (int i = 1; i <= 2; ++i)
            r.add(NewText(p + line[0] + n(i), {colLeft[i - 1], top, 120, kLine}, {}, true,
                          Qt::AlignRight | Qt::AlignVCenter));
        r.add(NewText(p + line[0] + "U", {colLeft[2], top, 110, kLine}));
        // The mean positions and X0 and Y0 have a null third entry: no ratio item is made for
        // them, and the fill writes none.
        if (line[2])
            r.add(NewText(p + line[2], {colLeft[3], top, 120, kLine}, {}, true, Qt::AlignRight | Qt::AlignVCenter));
        ++row;
    }
}

void FillPostCompFull(Report& r, const PostCompFullFacts& f, ReportLibrary& lib)
{
    const QString p = QStringLiteral("ppPostCompFull");
    FillMeasureHeader(r, p, f.header);
    const PrintSlot& first = f.column[1].slot;
    // Set once, before the loop, because both pictures are drawn in the first measurement's view
    // and so with its iso levels.
    if (first.viewMode == 2)
        lib.IsoSetPc(first.iso[0], first.iso[1], first.iso[2]);

    // Kept beyond the loop because the ratios need both measurements. ResultPost gets a bare
    // pointer into it, so a row has to have room for all that the library writes.
    std::array<std::array<float, 24>, 3> v{};
    std::array<double, 3> seconds{};
    const QString hash = QStringLiteral("#");
    for (int i = 1; i <= 2; ++i) {
        const std::size_t s = std::size_t(i);
        const CompareSlot& c = f.column[s];
        const bool loaded = c.slot.handle > 0;
        ReportItem& picture = r.item(p + "Image" + n(i));
        // Both at their maximum image, in the first measurement's view.
        picture.image = loaded ? lib.FootPicture(c.slot.handle, c.slot.nbImages + 1, i, first.viewMode,
                                                 (picture.rect.size() * 2).toSize())
                               : QImage();
        r.setText(p + "Nom" + n(i), loaded ? c.patName : QString());
        r.setText(p + "Exa" + n(i), loaded ? c.examDate + " - " + c.mesTime : QString());
        r.setText(p + "Dur" + n(i), loaded ? QString::number(f.durationMs[s]) + QStringLiteral(" ms") : QString());
        r.setText(p + "Freq" + n(i), loaded ? QString::number(f.frequency[s]) + QStringLiteral(" Hz") : QString());
        r.setText(p + "Note" + n(i), loaded ? c.note : QString());
        // A failed call leaves zeros: a loaded measurement then prints 0 for its plain values and
        // "#" where its area would be the divisor, while one that isn't loaded prints blanks.
        if (!loaded || !lib.ResultPost(c.slot.handle, v[s].data()))
            v[s] = {};
        seconds[s] = f.durationMs[s] / 1000.0;
        const auto& x = v[s];
        auto one = [](double value) { return FormatValue("%3.1f", value); };
        const bool known = loaded;
        r.setText(p + "Length" + n(i), known ? one(x[0]) : QString());
        r.setText(p + "EnvArea" + n(i), known ? one(x[17]) : QString());
        r.setText(p + "RectArea" + n(i), known ? one(x[15]) : QString());
        r.setText(p + "RMSArea" + n(i), known ? one(x[16]) : QString());
        r.setText(p + "LES" + n(i), !known ? QString() : x[17] > 0 ? one(x[0] / x[17]) : hash);
        // Length over duration in seconds: 512 in 25600 ms gives 512 / 25.6 = 20.00. A duration of
        // zero prints "#".
        r.setText(p + "AvgSpeed" + n(i),
                  !known ? QString() : seconds[s] > 0 ? FormatValue("%3.2f", x[0] / seconds[s]) : hash);
        r.setText(p + "X0" + n(i), known ? one(x[13]) : QString());
        r.setText(p + "Y0" + n(i), known ? one(x[14]) : QString());
        r.setText(p + "XAvg" + n(i), known ? one(x[11]) : QString());
        r.setText(p + "YAvg" + n(i), known ? one(x[12]) : QString());
    }
    for (const char* name : {"EnvAreaU", "RectAreaU", "RMSAreaU"})
        r.setText(p + name, f.unitSmallArea);
    for (const char* name : {"LengthU", "XAvgU", "YAvgU", "X0U", "Y0U"})
        r.setText(p + name, f.unitLength);
    r.setText(p + "AvgSpeedU", f.unitSpeed);
    // A length divided by an area leaves one over a length.
    r.setText(p + "LESU", "1/" + f.unitLength);

    // Eyes closed over eyes open, in percent; nothing to divide by prints "#".
    auto ratio = [&](double over, double under) {
        // A closed value of 450 against an open one of 300 gives 150.0.
        return under > 0 ? FormatValue("%3.1f", over / under * 100) : hash;
    };
    const auto &a = v[1], &b = v[2];
    r.setText(p + "RL", ratio(a[0], b[0]));
    r.setText(p + "REnv", ratio(a[17], b[17]));
    r.setText(p + "RRect", ratio(a[15], b[15]));
    r.setText(p + "RRMS", ratio(a[16], b[16]));
    // The areas are tested here because both divisions are done before ratio sees its arguments,
    // and its own check covers just the second quotient.
    r.setText(p + "RLSE", a[17] > 0 && b[17] > 0 ? ratio(a[0] / a[17], b[0] / b[17]) : hash);
    // Dividing by the durations first makes recordings of unequal length comparable: 600 in 30 s
    // against 300 in 20 s is 20 against 15, so 133.3, where the lengths alone give 200.0.
    r.setText(p + "RLT", seconds[1] > 0 && seconds[2] > 0 ? ratio(a[0] / seconds[1], b[0] / seconds[2]) : hash);
}

} // namespace norv::app
