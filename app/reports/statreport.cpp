/*
 * Builds and fills the statistics reports: a sheet with three counts and a chart, a list of items
 * with their counts, and patient lists grouped by correspondent, pathology or profession. Item
 * names start with the report's own name, which also selects the columns and title of a patient
 * list. The layout functions create the first page only. The list fills then add the row cells,
 * and further pages as needed, because the number of rows is known only at that point, so the
 * layout must have run before the fill.
 */
#include "app/reports/statreport.h"

#include "app/core/define.h"
#include "app/core/fieldtexts.h"
#include "app/core/settings.h"
#include "app/reports/cab.h"

namespace norv::app {

namespace {

constexpr double kWidth = 745;
constexpr double kPageHeight = 1060; // A4 less the margins, in report pixels
constexpr double kRow = 18;
constexpr double kTableTop = 130;
// Rows must end by 1030, which leaves room for the page number, placed from 1038 to 1056.
constexpr double kTableBottom = kPageHeight - 30;

// Returns the item as stored in the report, so that callers can still set its text or alignment.
// They do so at once, before adding another item.
ReportItem& text(Report& r, const QString& name, QRectF rect, double size = 9, bool bold = false, int page = 0)
{
    ReportItem i = NewText(name, rect, {}, bold);
    i.pointSize = size;
    i.page = page;
    return r.add(std::move(i));
}

void rule(Report& r, const QString& name, double top, int page)
{
    ReportItem i = NewItem(ReportItem::Kind::Shape, name, {0, top, kWidth, 1});
    i.page = page;
    i.fill = Qt::black;
    r.add(std::move(i));
}

// Pages count from 0 and the first one has no suffix: the logo of "ppListPres" is "ppListPresLogo"
// on page 0 and "ppListPresLogo2" on page 1. Layout and fill both go through here, so their names
// agree.
QString suffix(int page) { return page ? QString::number(page + 1) : QString(); }

// Logo, print date and title of one page.
void addHeader(Report& r, int page)
{
    const QString p = r.name();
    ReportItem logo = NewItem(ReportItem::Kind::Image, p + "Logo" + suffix(page), {0, 0, 140, 80});
    logo.page = page;
    r.add(std::move(logo));
    text(r, p + "SystemVariable" + suffix(page), {kWidth - 170, 0, 170, 16}, 8, false, page).align =
        Qt::AlignRight | Qt::AlignVCenter;
    text(r, p + "Title" + suffix(page), {0, 90, kWidth, 28}, 14, true, page).align = Qt::AlignCenter;
    rule(r, p + "Trait" + suffix(page), 122, page);
}

// The page must already have gone through addHeader with the same number, as the items are looked
// up by name.
void fillHeader(Report& r, const StatHeaderFacts& h, const QString& title, int page)
{
    const QString p = r.name();
    r.setImage(p + "Logo" + suffix(page), h.logo);
    r.setText(p + "SystemVariable" + suffix(page), h.today.toString(h.dateFormat));
    r.setVisible(p + "SystemVariable" + suffix(page), h.printDate);
    r.setText(p + "Title" + suffix(page), title);
}

struct Column {
    QString caption;
    double left, width;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
};

// A header, the columns' titles and the page number on `page`.
void tablePage(Report& r, const std::vector<Column>& columns, int page)
{
    const QString p = r.name();
    // The first page has its header from the layout function, which calls addHeader itself; adding
    // it here again would double its items.
    if (page > 0)
        addHeader(r, page);
    for (std::size_t c = 0; c < columns.size(); ++c) {
        // Columns are numbered from 1 and the page suffix follows directly: "Col1" is the first
        // title on the first page, "Col12" the same title on the second.
        ReportItem& head = text(r, QString("%1Col%2%3").arg(p).arg(c + 1).arg(suffix(page)),
                                {columns[c].left, kTableTop, columns[c].width, kRow}, 9, true, page);
        head.text = columns[c].caption;
        head.align = columns[c].align;
    }
    rule(r, p + "HeadTrait" + suffix(page), kTableTop + kRow, page);
    ReportItem& number = text(r, p + "Pages" + suffix(page), {0, kTableBottom + 8, kWidth, kRow}, 8, false, page);
    number.text = PageLabel(page + 1);
    number.align = Qt::AlignCenter;
}

// Lays the rows out below the columns' titles, adding pages as they fill.
void fillTable(Report& r, const std::vector<Column>& columns, const std::vector<QStringList>& rows,
               const StatHeaderFacts& h, const QString& title, bool repeatFirstColumn)
{
    int page = 0;
    // The first page's items exist from the layout, so only their content is set here; later pages
    // are created and filled in the loop.
    fillHeader(r, h, title, 0);
    double top = kTableTop + kRow + 4;
    QString lastGroup;
    for (std::size_t n = 0; n < rows.size(); ++n) {
        bool newPage = false;
        // Tested before a row is placed, so no page is added without a row to go on it. Rows start
        // at 152 and are 18 high: the 48th ends at 1016 and still fits, the 49th would end at 1034
        // and opens a new page. 100 rows thus take three pages, of 48, 48 and 4.
        if (top + kRow > kTableBottom) {
            ++page;
            tablePage(r, columns, page);
            fillHeader(r, h, title, page);
            top = kTableTop + kRow + 4;
            newPage = true;
        }
        const QStringList& values = rows[n];
        // A group name is printed on the first of its consecutive rows and again at the top of a
        // new page: A, A, B prints as A, blank, B. Only the row before is compared, so the rows of
        // a group must arrive next to each other. With repeatFirstColumn the name is printed on
        // each row.
        const bool showGroup = repeatFirstColumn || newPage || n == 0 || values.value(0) != lastGroup;
        lastGroup = values.value(0);
        for (std::size_t c = 0; c < columns.size(); ++c) {
            // Rows are numbered through the whole report, not per page, so cells need no page
            // suffix: "Cell2_49" is the second column of the first row on page two.
            ReportItem& cell = text(r, QString("%1Cell%2_%3").arg(r.name()).arg(c + 1).arg(n + 1),
                                    {columns[c].left, top, columns[c].width, kRow}, 8, c == 0, page);
            // A row with fewer values than columns gives empty cells, since value() returns an
            // empty string past the end.
            cell.text = c == 0 && !showGroup ? QString() : values.value(int(c));
            cell.align = columns[c].align;
        }
        top += kRow;
    }
}

std::vector<Column> statListColumns(const QString& kindName)
{
    // The count column ends at 570 + 175 = 745, the page width, and is aligned right so that the
    // digits line up.
    return {{kindName, 0, 560}, {"Nombre", 570, 175, Qt::AlignRight | Qt::AlignVCenter}};
}

std::vector<Column> patientListColumns(const QString& reportName)
{
    // Any name other than the two tested falls to the profession list; patientListTitle chooses
    // the same way, so a new list needs a case in both.
    const QString group = reportName == "ppListPres"   ? "Correspondant"
                          : reportName == "ppListPath" ? "Pathologie"
                                                       : "Profession";
    return {{group, 0, 300}, {"Patient", 310, 320}, {"Date nais.", 640, 105, Qt::AlignRight | Qt::AlignVCenter}};
}

QString patientListTitle(const QString& reportName)
{
    return reportName == "ppListPres"   ? "Liste des patients par correspondant"
           : reportName == "ppListPath" ? "Liste des patients par pathologie"
                                        : "Liste des patients par profession";
}

void patientListLayout(Report& r)
{
    addHeader(r, 0);
    tablePage(r, patientListColumns(r.name()), 0);
}

} // namespace

StatHeaderFacts CurrentStatHeader()
{
    StatHeaderFacts h;
    // Without a cab form the logo stays a null image. The print date is not set here either and
    // keeps what the struct gives it.
    if (fmCab)
        h.logo = fmCab->Logo();
    h.printDate = AppSettings().flag("PrintDate");
    h.dateFormat = ShortDateFormat;
    return h;
}

// The layout takes the chart's frame from this size, so a chart drawn to it fills the frame
// without scaling.
QSize StatPictureSize() { return {int(kWidth), 760}; }

void StatReportLayout(Report& r)
{
    addHeader(r, 0);
    const char* names[] = {"ppStatNbPat", "ppStatNbExa", "ppStatNbMes"};
    // Three equal columns across the page, starting at 0, about 248.3 and 496.7.
    for (int n = 0; n < 3; ++n)
        text(r, names[n], {n * kWidth / 3, 132, kWidth / 3, 20}, 10, false).align = Qt::AlignCenter;
    const QSize size = StatPictureSize();
    r.add(NewItem(ReportItem::Kind::Image, "ppStatImg", {0, 162, double(size.width()), double(size.height())}));
}

void FillStat(Report& r, const StatFacts& f)
{
    fillHeader(r, f.header, f.title, 0);
    r.setText("ppStatNbPat", QString("Nombre de patients : %1").arg(f.nbPat));
    r.setText("ppStatNbExa", QString("Nombre d'examens : %1").arg(f.nbExa));
    r.setText("ppStatNbMes", QString("Nombre de mesures : %1").arg(f.nbMes));
    r.setImage("ppStatImg", f.chart);
}

void StatListLayout(Report& r)
{
    addHeader(r, 0);
    // The kind is not known yet, so the first column gets an empty title, which FillStatList sets
    // later.
    tablePage(r, statListColumns({}), 0);
}

void FillStatList(Report& r, const StatListFacts& f)
{
    const std::vector<Column> columns = statListColumns(f.kindName);
    // This name matches the one tablePage built only while the report is called "ppStatList".
    r.setText("ppStatListCol1", f.kindName);
    std::vector<QStringList> rows;
    for (const auto& [item, count] : f.rows)
        rows.push_back({item, QString::number(count)});
    // Pages after the first take the column's title from the facts.
    fillTable(r, columns, rows, f.header, f.title, true);
}

// The three layouts share one body; the report's name makes the difference.
void ListPresLayout(Report& r) { patientListLayout(r); }
void ListPathLayout(Report& r) { patientListLayout(r); }
void ListProfLayout(Report& r) { patientListLayout(r); }

void FillPatientList(Report& r, const PatientListFacts& f)
{
    std::vector<QStringList> rows;
    // An invalid birth date leaves its cell empty; a valid one is written in the same format as
    // the print date.
    for (const PatientListLine& l : f.lines)
        rows.push_back({l.group, l.patient, l.birth.isValid() ? l.birth.toString(f.header.dateFormat) : QString()});
    fillTable(r, patientListColumns(r.name()), rows, f.header, patientListTitle(r.name()), false);
}

} // namespace norv::app
