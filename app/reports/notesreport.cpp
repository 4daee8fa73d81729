/*
 * Builds a list of examinations that runs over as many pages as it needs. Unlike a layout that is
 * filled later, FillNotesReport creates the items already holding their text, since their number
 * and heights depend on the notes. It writes the heading on page 0, then measures each note, and
 * moves a running top and page number down the list.
 */
#include "app/reports/notesreport.h"

#include <QFont>
#include <QFontMetricsF>

namespace norv::app {

namespace {
using Kind = ReportItem::Kind;
const QString P = QStringLiteral("ppNote");

constexpr double kWidth = 745;
constexpr double kPageHeight = 1060; // A4 less the margins, in report pixels
constexpr double kLine = 18;
constexpr double kFirstBlock = 130;

ReportItem item(Kind kind, const QString& name, QRectF rect, int page = 0, const QString& text = {})
{
    ReportItem i;
    i.kind = kind;
    i.name = name;
    i.rect = rect;
    i.page = page;
    i.text = text;
    return i;
}

// The height a memo needs for its text at the report's size.
double memoHeight(const QString& text)
{
    // Font size and wrapping width must agree with the memo item, which is also kWidth - 20 wide,
    // or the measured height will not fit the printed text. The height of 1e6 leaves the wrapping
    // unbounded; an empty note still gets one line of 18.
    QFont font;
    font.setPointSizeF(9);
    const QFontMetricsF metrics(font);
    const QRectF bound = metrics.boundingRect(QRectF(0, 0, kWidth - 20, 1e6), Qt::TextWordWrap, text);
    return std::max(kLine, bound.height() + 6);
}

QString date(const QDate& d, const QString& format) { return d.isValid() ? d.toString(format) : QString(); }
} // namespace

void FillNotesReport(Report& r, const NotesFacts& f)
{
    r.add(item(Kind::Image, P + "Logo", {0, 0, 160, 80})).image = f.logo;
    ReportItem& printed = r.add(item(Kind::Text, P + "SystemVariable", {kWidth - 200, 0, 200, kLine}, 0,
                                     date(f.today, f.dateFormat)));
    printed.align = Qt::AlignRight | Qt::AlignVCenter;
    printed.visible = f.printDate;
    ReportItem& title = r.add(item(Kind::Text, P + "Titre", {0, 40, kWidth, 28}, 0, "Examens antérieurs"));
    title.pointSize = 14;
    title.bold = true;
    title.align = Qt::AlignCenter;
    // The three values go into one arg call, so a "%1" inside a name is printed as it is and not
    // replaced.
    r.add(item(Kind::Text, P + "Patient", {0, 90, kWidth, kLine}, 0,
               QString("%1 %2   %3").arg(f.nom, f.prenom, date(f.birth, f.dateFormat))))
        .bold = true;

    int page = 0;
    double top = kFirstBlock;
    for (int n = 0; n < f.exams.size(); ++n) {
        const ExamNote& e = f.exams[n];
        const double memo = memoHeight(e.note);
        const double block = kLine + memo + 10;
        // With top at 1000 and a memo of 60, the block is 88 and would end at 1088, past 1060, so
        // it starts a new page. The top > 0 test keeps a block taller than a page from leaving an
        // empty page before it.
        if (top + block > kPageHeight && top > 0) {
            ++page;
            top = 0;
        }
        const QString name = P + QString::number(n + 1);
        r.add(item(Kind::Text, name + "Date", {0, top, 120, kLine}, page, date(e.date, f.dateFormat))).bold = true;
        r.add(item(Kind::Text, name + "Intitule", {130, top, kWidth - 130, kLine}, page, e.title)).bold = true;
        r.add(item(Kind::Memo, name + "Note", {10, top + kLine, kWidth - 20, memo}, page, e.note));
        top += block;
    }
}

} // namespace norv::app
