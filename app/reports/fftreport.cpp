/*
 * Lays out and fills two landscape reports that share one skeleton: a table of spectrum bands and
 * a table of spectrum peaks with charts. A constant layout record for each gives the number used
 * in item names, the grid's shape and the block sizes, and both the layout and fill functions
 * build their names from it. Measurements 1 and 2 are placed directly on the page, while 3 and 4
 * go into a section that filling shows or hides as a whole. The layout has to run before the fill,
 * and with the same number.
 */
#include "app/reports/fftreport.h"

#include "app/core/mesures.h"
#include "app/reports/reportformat.h"

namespace norv::app {

namespace {

using Kind = ReportItem::Kind;

// A4 landscape inside its margins, in report pixels.
constexpr double kWidth = 1074, kFooterTop = 725;
constexpr double kBlockTop = 156, kColumnGap = 540, kRow = 17;

// A grid whose first column, the row headings, has its own width. The bands take 88 + 6 * 50 = 388
// and the peaks 58 + 2 * 58 = 174.
struct GridShape {
    int columns, rows;
    double firstWidth, width;
    double totalWidth() const { return firstWidth + (columns - 1) * width; }
};
constexpr GridShape kBands{7, 5, 88, 50};
constexpr GridShape kPeaks{3, 6, 58, 58};

// What distinguishes the two reports. n is the base for item names: measurement 3 of the band
// report uses 200 + 3 = 203.
struct Layout {
    int n;
    GridShape grid;
    QString cellPrefix; // "ppFFT" or "ppPic"
    double blockHeight;
    double sectionTop;
};

// For the bands, axis X, measurement 1, row 0 and column 3 give "ppFFTX_R201_03". Row and column
// are written without a separator, which stays unambiguous while both are below 10.
QString cellName(const Layout& l, char axis, int i, int r, int c)
{
    return QStringLiteral("%1%2_R%3_%4%5").arg(l.cellPrefix).arg(QChar(axis)).arg(l.n + i).arg(r).arg(c);
}

QString section(const Layout& l) { return QStringLiteral("ppSub%1").arg(l.n); }

ReportItem inSection(ReportItem item, const Layout& l, int i)
{
    // Items of measurements 3 and 4 belong to the section and are hidden with it; those of 1 and 2
    // stay on the page.
    if (i > 2)
        item.section = section(l);
    return item;
}

// One grid of the window: a framed background and a text per cell, headings in bold.
void addGrid(Report& r, const Layout& l, char axis, int i, QPointF at)
{
    const GridShape& g = l.grid;
    ReportItem back = NewItem(Kind::Shape, QStringLiteral("%1%2_R%3_Fond").arg(l.cellPrefix).arg(QChar(axis)).arg(l.n + i),
                              {at.x(), at.y(), g.totalWidth(), g.rows * kRow});
    back.fill = axis == 'X' ? QColor(0xCA, 0xE0, 0xF7) : QColor(Qt::white);
    back.outline = Qt::gray;
    r.add(inSection(back, l, i));
    for (int row = 0; row < g.rows; ++row)
        for (int c = 0; c < g.columns; ++c) {
            // The first column has its own width, so column 3 of the bands starts at 88 + 2 * 50 =
            // 188.
            const double left = at.x() + (c == 0 ? 0 : g.firstWidth + (c - 1) * g.width);
            // The text is inset by 2 on either side, hence the width less 4.
            ReportItem cell = NewText(cellName(l, axis, i, row, c),
                                      {left + 2, at.y() + row * kRow, (c == 0 ? g.firstWidth : g.width) - 4, kRow}, {},
                                      row == 0 || c == 0,
                                      c == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
            cell.pointSize = 7;
            r.add(inSection(cell, l, i));
        }
}

void addCaption(Report& r, const Layout& l, int i, const QString& name, QRectF rect, const QString& caption)
{
    ReportItem t = NewText(name, rect, caption, true);
    t.pointSize = 8;
    r.add(inSection(t, l, i));
}

void commonLayout(Report& r, const Layout& l, const QString& title)
{
    AddPracticeHeader(r, {QStringLiteral("ppLogo_%1").arg(l.n), QStringLiteral("ppSystemVariable_%1").arg(l.n),
                          QStringLiteral("ppFooter_%1").arg(l.n)},
                      kWidth, kFooterTop);
    AddPatientBlock(r, l.cellPrefix, kWidth);
    ReportItem heading = NewText(QStringLiteral("ppTitre_%1").arg(l.n), {0, 104, kWidth, 24}, title, true, Qt::AlignCenter);
    heading.pointSize = 14;
    r.add(heading);
    r.add(NewText(QStringLiteral("ppLabType_%1").arg(l.n), {0, 130, 80, 18}, QStringLiteral("Type FFT :"), true));
    r.add(NewText(QStringLiteral("ppTypeFFT_R%1").arg(l.n), {80, 130, 160, 18}));
    r.add(NewText(QStringLiteral("ppLabFen_%1").arg(l.n), {250, 130, 100, 18}, QStringLiteral("Fenêtre FFT :"), true));
    r.add(NewText(QStringLiteral("ppFenFFT_R%1").arg(l.n), {350, 130, 160, 18}));
    r.add(NewText(QStringLiteral("ppRef_%1").arg(l.n), {530, 130, kWidth - 530, 18}));
    r.add(NewItem(Kind::Section, section(l), {0, l.sectionTop, kWidth, l.blockHeight}));
}

// Where measurement i's block starts: 1 and 2 side by side on the page, 3 and 4 in the section.
QPointF blockCorner(int i)
{
    // For measurement 4 this is (540, 0): second column, and a top of 0 because its items are
    // placed relative to the section.
    return {(i - 1) % 2 * kColumnGap, i <= 2 ? kBlockTop : 0};
}

void addStimu(Report& r, const Layout& l, int i, QPointF at, double height)
{
    ReportItem stimu = NewItem(Kind::Memo, QStringLiteral("ppStimu%1").arg(l.n + i), {at.x(), at.y(), 530, height});
    stimu.pointSize = 8;
    stimu.align = Qt::AlignLeft | Qt::AlignTop;
    r.add(inSection(stimu, l, i));
}

// The section must start below the first two blocks and end above what follows. Bands: 156 + 240 =
// 396, section from 400 to 640, note at 648. Peaks: 156 + 270 = 426, section from 430 to 700,
// footer at 725.
const Layout kFftLayout{200, kBands, QStringLiteral("ppFFT"), 240, 400};
const Layout kPicLayout{100, kPeaks, QStringLiteral("ppPic"), 270, 430};

void copyGrid(Report& r, const Layout& l, char axis, int i, const std::vector<QStringList>& rows)
{
    for (int row = 0; row < l.grid.rows; ++row)
        for (int c = 0; c < l.grid.columns; ++c) {
            // Every cell is written, with an empty text where the data has no such row or column,
            // so a short table leaves nothing behind from an earlier fill. Surplus rows and
            // columns are ignored.
            const QStringList* cells = std::size_t(row) < rows.size() ? &rows[std::size_t(row)] : nullptr;
            r.setText(cellName(l, axis, i, row, c), cells && c < cells->size() ? cells->at(c) : QString());
        }
}

} // namespace

void FftReportLayout(Report& r)
{
    const Layout& l = kFftLayout;
    commonLayout(r, l, QStringLiteral("Calculs FFT"));
    // Each grid is 5 * 17 = 85 high: X runs from 50 to 135 and Y from 152 to 237, inside the block
    // height of 240.
    for (int i = 1; i <= 4; ++i) {
        const QPointF at = blockCorner(i);
        addStimu(r, l, i, at, 34);
        addCaption(r, l, i, QStringLiteral("ppLabX_R%1").arg(l.n + i), {at.x(), at.y() + 36, 200, 14}, "FFT X");
        addGrid(r, l, 'X', i, at + QPointF(0, 50));
        addCaption(r, l, i, QStringLiteral("ppLabY_R%1").arg(l.n + i), {at.x(), at.y() + 138, 200, 14}, "FFT Y");
        addGrid(r, l, 'Y', i, at + QPointF(0, 152));
    }
    ReportItem note = NewText("ppTotal_200", {0, 648, kWidth, 18},
                              QStringLiteral("* : Total = sur la totalité du spectre et non somme des bandes !"));
    note.colour = QColor(0x80, 0, 0);
    r.add(note);
}

void PicReportLayout(Report& r)
{
    const Layout& l = kPicLayout;
    commonLayout(r, l, QStringLiteral("Pics FFT"));
    const double pictureLeft = kPeaks.totalWidth() + 10;
    for (int i = 1; i <= 4; ++i) {
        const QPointF at = blockCorner(i);
        addStimu(r, l, i, at, 30);
        for (int axis = 0; axis < 2; ++axis) {
            const char a = axis == 0 ? 'X' : 'Y';
            // The axes are 118 apart, which fits a chart of 116, or a caption of 14 with a grid of
            // 6 * 17 = 102.
            const double top = at.y() + 32 + axis * 118;
            addCaption(r, l, i, QStringLiteral("ppLab%1_R%2").arg(QChar(a)).arg(l.n + i), {at.x(), top, 170, 14},
                       QStringLiteral("FFT ") + a);
            addGrid(r, l, a, i, {at.x(), top + 14});
            // Charts alternate X and Y: measurement 3, axis Y gives k = 5 and the name
            // "ppBmpFFT_106". FillFFT reads the pictures by the same index.
            const int k = 2 * (i - 1) + axis;
            ReportItem chart = NewItem(Kind::Image, QStringLiteral("ppBmpFFT_%1").arg(101 + k),
                                       {at.x() + pictureLeft, top, 530 - pictureLeft, 116});
            r.add(inSection(chart, l, i));
        }
    }
}

void FillFFT(Report& r, int n, const FftFacts& f)
{
    // 100 selects the peaks and anything else the bands, but n also goes into the names below, so
    // only 100 and 200 match items that were laid out.
    const Layout& l = n == 100 ? kPicLayout : kFftLayout;
    FillPracticeHeader(r,
                       {QStringLiteral("ppLogo_%1").arg(n), QStringLiteral("ppSystemVariable_%1").arg(n),
                        QStringLiteral("ppFooter_%1").arg(n)},
                       f.header);
    FillPatientBlock(r, l.cellPrefix, f.header);
    for (int i = 1; i <= 4; ++i) {
        // The array has five entries so that the measurement number indexes it directly; entry 0
        // is not read.
        const FftColumnFacts& c = f.columns[std::size_t(i)];
        copyGrid(r, l, 'X', i, c.x);
        copyGrid(r, l, 'Y', i, c.y);
        r.setText(QStringLiteral("ppStimu%1").arg(n + i), c.stimu);
    }
    // One loaded measurement is enough to show the section. Without it only the first four charts,
    // those of measurements 1 and 2, are set.
    const bool lower = f.columns[3].loaded || f.columns[4].loaded;
    r.setVisible(section(l), lower);
    if (n == 100)
        for (int k = 0; k < (lower ? 8 : 4); ++k)
            r.setImage(QStringLiteral("ppBmpFFT_%1").arg(101 + k), f.pictures[std::size_t(k)]);
    r.setText(QStringLiteral("ppTypeFFT_R%1").arg(n), f.type);
    r.setText(QStringLiteral("ppFenFFT_R%1").arg(n), f.window);
    r.setText(QStringLiteral("ppRef_%1").arg(n), f.reference);
}

QString FftStimuText(const QString& name, const QString& examDate, std::int32_t durationMs, int frequency,
                     const QString& condition)
{
    // Dividing by 1000.0 keeps the fraction: 1500 ms is passed on as 1.5 and not as 1.
    return name + "-" + examDate + "-" + FormatValue("%f", durationMs / 1000.0) + "s-" + QString::number(frequency)
           + "Hz" + "\n" + condition;
}

} // namespace norv::app
