/*
 * Lays out and fills a walk analysis page, and formats the gait parameters printed on it.
 * LUDetailReportLayout creates the items under fixed names and must run before
 * PrepareLUDetailReport, which finds them by those names. The parameter rows come ready-made in
 * the facts: SpacioRows reads a recording's cells, WalkParameterTexts turns them into texts and
 * SpacioRow sets them in columns. The items that do not apply are hidden last, after everything
 * has been filled.
 */
#include "app/reports/ludetailreport.h"

#include "app/core/library.h"
#include "app/core/messages.h"
#include "app/reports/reportformat.h"
#include "app/reports/reportlegend.h"
#include "app/reports/reportlibrary.h"

namespace norv::app {

namespace {

using Kind = ReportItem::Kind;
const QString P = QStringLiteral("ppLUDetail");
const PracticeHeaderNames kHeader{"ppLogoLUDetail", "ppLUDetailSystemVariable", "ppLUDetailFooter"};

// The bands follow each other down the page without overlap: walk 240 to 426, scale 436 to 460,
// curves 470 to 700, phase bars 705 to 775, line keys from 780. The results start at 808 and their
// last row ends at 1006.
constexpr double kCartoTop = 240, kCartoHeight = 186;
constexpr double kScaleTop = 436;
constexpr double kGraphTop = 470, kGraphHeight = 230;
constexpr double kBarTop = 705, kBarHeight = 70;
constexpr double kLinesTop = 780;
constexpr double kResultsTop = 808, kRow = 18;

// These names must stay the same as those LUDetailReportLayout gives the scale's items, since
// FillScale is told where to write through them.
LegendNames scale()
{
    LegendNames n;
    n.scale = "ppDyn1Img_Ech";
    n.plus = "ppDyn1Plus";
    n.minus = "ppDyn1Moins";
    return n;
}

// The view modes shown with a colour scale; for the others PrepareLUDetailReport hides the signs
// and empties the scale's picture.
bool scaleView(int view) { return view == 1 || view == 5 || view == 6; }

constexpr int kGaitParameters = -3;

} // namespace

std::optional<std::array<std::array<QString, 2>, 9>> WalkParameterTexts(const std::vector<std::int32_t>& cells)
{
    if (cells.size() < 18)
        return std::nullopt;
    std::array<std::array<QString, 2>, 9> t;
    for (std::size_t k = 0; k < 9; ++k)
        for (std::size_t c = 0; c < 2; ++c) {
            // Left and right alternate, so row k has its values at 2k and 2k + 1: the last pair is
            // cells 16 and 17, hence the minimum of 18.
            const std::int32_t v = cells[2 * k + c];
            if (v <= 0)
                continue;
            // The foot angle comes in hundredths of a degree.
            t[k][c] = k == 8 ? FormatValue("%3.2f", v / 100.0) : QString::number(v);
        }
    return t;
}

QString WalkParameterCaption(int row)
{
    // Indexed by the row itself, so entry 0 is only a filler; the 0 at index 7 marks the row
    // without a caption. A row outside 1 to 10 gives an empty text.
    static constexpr int captions[11] = {0, 64829, 64830, 64831, 64800, 64801, 64802, 0, 64803, 64804, 64805};
    return row >= 1 && row <= 10 && captions[row] != 0 ? " " + Msg(captions[row]) : QString();
}

std::array<QString, 10> SpacioRows(int recording)
{
    std::array<std::array<QString, 2>, 11> values{};
    std::vector<std::int32_t> cells;
    // A negative return means no parameters, and the rows then keep their captions with blank
    // values. The nine parameters skip row 7: k = 5 goes to row 6, k = 6 to row 8 and k = 8 to row
    // 10.
    if (recording != 0 && Library().ResultLUCells(recording, kGaitParameters, 0, cells) >= 0)
        if (const auto texts = WalkParameterTexts(cells))
            for (int k = 0; k < 9; ++k)
                values[std::size_t(k <= 5 ? k + 1 : k + 2)] = (*texts)[std::size_t(k)];
    std::array<QString, 10> rows;
    for (int row = 1; row <= 10; ++row)
        rows[std::size_t(row - 1)] =
            SpacioRow(WalkParameterCaption(row), values[std::size_t(row)][0], values[std::size_t(row)][1]);
    return rows;
}

QString SpacioRow(const QString& caption, const QString& left, const QString& right)
{
    // Positive widths pad on the left, so all three fields are right-aligned, 40 characters in
    // total with the spaces. A longer text is not cut and pushes the rest of its row to the right.
    return QString("%1 %2 %3").arg(caption, 28).arg(left, 5).arg(right, 5);
}

void LUDetailReportLayout(Report& r)
{
    AddMeasureHeader(r, P, kHeader);
    ReportItem title = NewText(P + "Titre", {0, 115, 745, 28}, QStringLiteral("Analyse de la marche"), true,
                               Qt::AlignCenter);
    title.pointSize = 14;
    r.add(title);

    r.add(NewItem(Kind::Image, "ppCarto", {0, kCartoTop, 3 * kCartoHeight, kCartoHeight}));
    r.add(NewText("ppDyn1Moins", {0, kScaleTop, 30, 24}, {}, true, Qt::AlignCenter));
    r.add(NewItem(Kind::Image, "ppDyn1Img_Ech", {33, kScaleTop, 0, 24}));
    r.add(NewText("ppDyn1Plus", {715, kScaleTop, 30, 24}, {}, true, Qt::AlignCenter));
    r.add(NewItem(Kind::Image, "ppGraph", {0, kGraphTop, 745, kGraphHeight}));
    r.add(NewItem(Kind::Image, "ppBargraph", {0, kBarTop, 745, kBarHeight}));
    AddLineLegend(r, "ppDyn1", kLinesTop);

    r.add(NewText(P + "Podo", {0, kResultsTop, 300, kRow}, QStringLiteral("Résultats Podométriques"), true));
    const char* rows[] = {"Surface", "P.Moy.", "P.Max."};
    const char* names[] = {"ppSurface", "ppMoy", "ppMax"};
    for (int row = 0; row < 3; ++row) {
        const double top = kResultsTop + (row + 1) * kRow;
        r.add(NewText(P + "Row" + QString::number(row), {0, top, 90, kRow}, QString::fromUtf8(rows[row])));
        // The three step columns start at 90, 160 and 230; the last ends at 295, clear of the
        // second table at 330.
        for (int c = 1; c <= 3; ++c)
            r.add(NewText(names[row] + QString::number(c), {90 + (c - 1) * 70.0, top, 65, kRow}, {}, false,
                          Qt::AlignRight | Qt::AlignVCenter));
    }

    r.add(NewText(P + "Spacio", {330, kResultsTop, 415, kRow}, QStringLiteral("Résultats Spatio-Temporels"), true));
    for (int k = 0; k < 10; ++k) {
        // Columns of characters keep the two feet's values under each other.
        ReportItem row = NewText("ppSpacio" + QString::number(k), {330, kResultsTop + (k + 1) * kRow, 415, kRow});
        row.pointSize = 8;
        row.fixedPitch = true;
        r.add(row);
    }
}

void PrepareLUDetailReport(Report& r, const LUDetailFacts& f, ReportLibrary& lib)
{
    FillMeasureHeader(r, P, kHeader, f.header);
    FillLineLegend(r, "ppDyn1", f.lines);

    const PrintSlot& s = f.slot;
    ReportItem& carto = r.item("ppCarto");
    // Set before the picture's size is worked out from it: a height of 186 gives a width of 372
    // when compact and 558 otherwise, drawn at 744 x 372 or 1116 x 372 pixels.
    carto.rect.setWidth((f.compact ? 2 : 3) * carto.rect.height());
    // Drawn at twice the report's resolution, so that the print stays sharp.
    const QSize size = (carto.rect.size() * 2).toSize();
    carto.image = f.walk ? f.walk(size) : lib.FootPicture(s.handle, s.curImage, s.footSide, s.viewMode, size);

    r.setImage("ppGraph", f.chart);
    r.setImage("ppBargraph", f.phases);

    const bool withScale = scaleView(s.viewMode);
    r.setVisible("ppDyn1Plus", withScale);
    r.setVisible("ppDyn1Moins", withScale);
    if (withScale)
        FillScale(r, scale(), s.viewMode, lib);
    else
        r.setImage("ppDyn1Img_Ech", {});

    for (int c = 1; c <= 3; ++c) {
        // The facts count steps from 0 and the item names from 1, so steps[0] fills ppSurface1,
        // ppMoy1 and ppMax1. The ppSpacio names below count from 0.
        const auto& step = f.steps[std::size_t(c - 1)];
        r.setText("ppSurface" + QString::number(c), step[0]);
        r.setText("ppMoy" + QString::number(c), step[1]);
        r.setText("ppMax" + QString::number(c), step[2]);
    }
    for (int k = 0; k < 10; ++k)
        r.setText("ppSpacio" + QString::number(k), f.spacio[std::size_t(k)]);

    // Has to come after the scale's handling above, which may have just made the plus and minus
    // signs visible again. The header, the title, the walk and its curves stay.
    if (f.walkOnly) {
        QStringList hidden{"ppBargraph", "ppDyn1Plus", "ppDyn1Moins", "ppDyn1Img_Ech", P + "Podo", P + "Spacio"};
        for (const char* key : {"ColGaitLine", "LabGaitLine", "ColMaxLine", "LabMaxLine"})
            hidden << QString("ppDyn1") + key;
        for (int k = 0; k < 10; ++k)
            hidden << "ppSpacio" + QString::number(k);
        for (int row = 0; row < 3; ++row) {
            hidden << P + "Row" + QString::number(row);
            for (const char* name : {"ppSurface", "ppMoy", "ppMax"})
                hidden << name + QString::number(row + 1);
        }
        for (const QString& name : hidden)
            r.setVisible(name, false);
    }
}

} // namespace norv::app
