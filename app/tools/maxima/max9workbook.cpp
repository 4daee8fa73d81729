/*
 * Lays out the export sheets as blocks of tab-separated text pasted at computed rows. Each data
 * sheet starts with a common header and the left foot, then has a shorter header and the right
 * foot below. The COP and zone sheets compute their rows from the header lengths and the images
 * per foot, so a line added to a header means moving the rows that follow it. The matrix sheet
 * finds its next row from what it has already written.
 */
#include "app/tools/maxima/max9workbook.h"

#include "app/exchange/workbook.h"
#include "app/tools/maxima/max9rules.h"
#include "platform/ini/inifile.h"

#include <QCoreApplication>

namespace norv::app {

namespace {

const QString kTab = QStringLiteral("\t");
const QString kCr = QStringLiteral("\r");

// Takes the field as a member pointer so that one test covers a missing rectangle; its label is
// still written, followed by an empty cell.
QString value(const std::optional<TMax9Rect>& r, int TMax9Rect::*field)
{
    return r ? QString::number((*r).*field) : QString();
}

QStringList rectLines(const std::optional<TMax9Rect>& r)
{
    return {"Rect top\t" + value(r, &TMax9Rect::top), "Rect left\t" + value(r, &TMax9Rect::left),
            "Rect width\t" + value(r, &TMax9Rect::width), "Rect Height\t" + value(r, &TMax9Rect::height)};
}

// The last row holding a value, 0 for an empty sheet.
int usedRows(const TSheet& sheet)
{
    // The keys hold the row first. Emptied cells are skipped, so blank lines at the end of a block
    // do not count.
    int last = 0;
    for (const auto& [key, cell] : sheet.Changes())
        if (!cell.IsEmpty())
            last = std::max(last, key.first);
    return last;
}

void pumpEvery20(int i)
{
    // Runs pending events after images 20, 40 and so on, so the window answers during a long
    // export. Handlers can therefore run while a block is half built, and the facts must stay
    // alive and unchanged.
    if (i % 20 == 19)
        QCoreApplication::processEvents();
}

QString frame(int i, const TMax9BookFacts& f)
{
    // With a step of 10 ms, frame 3 starts its row with 3 and 30.0. Without a step the time is
    // empty but its tab remains, keeping later columns in place.
    return QString::number(i) + kTab + (f.timeStep ? QString::asprintf("%3.1f", i * *f.timeStep) : QString()) + kTab;
}

} // namespace

QStringList Max9Header(const TMax9BookFacts& f, const QString& title)
{
    const QString hz = QString::number(f.frequency) + " Hz";
    QStringList h{title,
                  "Measurement done on\t" + f.examDate + "-" + f.mesTime,
                  "Scanning speed for left foot\t" + hz,
                  "Scanning speed for right foot\t" + hz,
                  QString(),
                  QStringLiteral("Left foot data"),
                  QString(),
                  QStringLiteral("Left rectangle position")};
    // Eight lines, four for the rectangle and one blank make 13, so the caller's next line falls
    // on row 14.
    h << rectLines(f.leftRect) << QString();
    return h;
}

QStringList Max9RightHeader(const TMax9BookFacts& f)
{
    QStringList r{QStringLiteral("Right foot data"), QString(), QStringLiteral("Right rectangle position")};
    r << rectLines(f.rightRect) << QString();
    return r;
}

void WriteMax9CopSheet(TSheet& sheet, const TMax9BookFacts& f)
{
    sheet.SetColumnWidth(1, 25);
    const QString titles = QStringLiteral("Frame\tms\tX\tY\tForce(N)");
    // The column titles take row 14, after the 13 header lines, which is why the data starts at
    // row 15.
    sheet.PasteBlock(1, 1, (Max9Header(f, QStringLiteral("Center of force")) << titles).join(kCr));
    const auto lines = [&](const std::vector<QPointF>& cop) {
        QString block;
        for (int i = 0; i < f.perFoot; ++i) {
            // An image past the end of the list is written as 0.00 and 0.00, so each foot always
            // fills perFoot rows and the right block's position holds.
            const QPointF p = std::size_t(i) < cop.size() ? cop[std::size_t(i)] : QPointF();
            block += frame(i, f) + QString::asprintf("%3.2f", p.x()) + kTab + QString::asprintf("%3.2f", p.y()) + kCr;
            pumpEvery20(i);
        }
        return block;
    };
    sheet.PasteBlock(15, 1, lines(f.copLeft));
    // With 100 images the left foot fills rows 15 to 114, and two blank rows put the right header
    // at 117. Its eight lines and the titles take nine rows, so the data starts at 126.
    const int right = 15 + f.perFoot + 2;
    sheet.PasteBlock(right, 1, (Max9RightHeader(f) << titles).join(kCr));
    sheet.PasteBlock(right + 9, 1, lines(f.copRight));
}

void WriteMax9ZoneSheet(TSheet& sheet, int kind, const TMax9BookFacts& f, const IniFile& results)
{
    static const char* const titles[3] = {"Pressures and Forces measurement", "Area measurement",
                                          "Impulse calculations"};
    sheet.SetColumnWidth(1, 25);
    QString columns = QStringLiteral("Frame\tms");
    for (const QString& name : f.zoneNames)
        columns += kTab + name;
    columns += QStringLiteral("\tSum");
    const QString title = QLatin1String(titles[kind >= 0 && kind < 3 ? kind : 0]);
    // One caption line more than on the COP sheet, so the data starts at row 16.
    sheet.PasteBlock(1, 1, (Max9Header(f, title) << QStringLiteral("Force graphs zones") << columns).join(kCr));
    const double scale = Max9ZoneScale(kind);
    const auto lines = [&](int first) {
        QString block;
        for (int i = 0; i < f.perFoot; ++i) {
            const TMax9Raw raw = ReadZoneValues(results, kind, first + i);
            QString line = frame(i, f);
            double sum = 0;
            for (const std::optional<int>& v : raw) {
                // A zone the library gave no figure for keeps its column, empty.
                if (v && *v >= 0) {
                    const QString written = QString::asprintf("%3.2f", *v * scale);
                    line += written;
                    // Adds the rounded figures, so that Sum equals the total of the cells as
                    // written: three zones of 0.004 each show 0.00 and sum to 0.00, not 0.01.
                    sum += written.toDouble();
                }
                line += kTab;
            }
            block += line + QString::asprintf("%3.2f", sum) + kCr;
            pumpEvery20(i);
        }
        return block;
    };
    sheet.PasteBlock(16, 1, lines(0));
    const int right = 16 + f.perFoot + 2;
    sheet.PasteBlock(right, 1, (Max9RightHeader(f) << columns).join(kCr));
    sheet.PasteBlock(right + 9, 1, lines(f.perFoot));
}

void WriteMax9MatrixSheet(TSheet& sheet, const TMax9BookFacts& f)
{
    sheet.SetColumnWidth(1, 25);
    // With 64 plate columns, sheet columns 2 to 63 become narrow; column 1 stays wide for the
    // header labels.
    for (int c = 2; c <= std::max(1, f.columns) - 1; ++c)
        sheet.SetColumnWidth(c, 4);
    sheet.PasteBlock(1, 1, Max9Header(f, QStringLiteral("Dynamic roll off")).join(kCr));
    if (f.perFoot <= 0)
        return;
    int row = 15;
    if (f.matrixLeft) {
        sheet.PasteBlock(row, 1, f.matrixLeft->join(kCr));
        // Leaves one blank row after the matrix, however long it was. Without a left matrix the
        // right block starts at row 15 instead.
        row = usedRows(sheet) + 2;
    }
    if (f.matrixRight) {
        sheet.PasteBlock(row, 1, Max9RightHeader(f).join(kCr));
        // The header's last line is blank and does not count as used: a header at row 82 has its
        // last text at 88, so the matrix starts at 90, after that one blank line.
        row = usedRows(sheet) + 2;
        sheet.PasteBlock(row, 1, f.matrixRight->join(kCr));
    }
}

QStringList Max9SheetNames()
{
    return {QStringLiteral("Patient"),       QStringLiteral("COP"),    QStringLiteral("Force by Zone"),
            QStringLiteral("Area by Zone"),  QStringLiteral("Impulse by Zone"), QStringLiteral("Matrix"),
            QStringLiteral("Feuil7")};
}

QStringList Max9StepTitles()
{
    return {QStringLiteral("Export Patient informations"), QStringLiteral("Export Cop"),
            QStringLiteral("Export Calculation by zone"),  QStringLiteral("Area by zone"),
            QStringLiteral("Impulse by zone"),             QStringLiteral("Export Dynamic Roll Off")};
}

} // namespace norv::app
