/*
 * Builds, fills and prints the string grids that the comparison windows share. A window makes its
 * grids with MakeGrid, fills them through SetCell and can widen them with FitColumnsToText once
 * the texts are in. The cells then serve as the source for output: BlockOf copies them back out as
 * rows of text, and GridReport lays those rows out on landscape pages. The base window ties this
 * to the user, sending Ctrl+C to ClipboardText and the print button to PrintedReport.
 */
#include "app/tools/compgrids/compgrid.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QFontMetrics>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <algorithm>

namespace norv::app {

// The busy state lasts until this returns, so it covers both making the report and delivering it,
// and it also ends on an exception. With no deliver function the report is made and dropped. The
// button must not be null.
void TCompGridWindow::PrintGrids(QToolButton* button, const std::function<void(Report)>& deliver)
{
    struct Busy {
        QToolButton* b;
        explicit Busy(QToolButton* button) : b(button)
        {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            b->setEnabled(false);
        }
        ~Busy()
        {
            QApplication::restoreOverrideCursor();
            b->setEnabled(true);
        }
    } busy(button);
    Report report = PrintedReport();
    if (deliver)
        deliver(std::move(report));
}

void SetGridWindowFlags(QDialog* window)
{
    // Setting window flags hides a widget that is already shown, so this belongs before the first
    // show.
    window->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint);
}

// The button comes back through print, which must not be null. The panel owns it, and connecting
// its click is left to the caller.
QWidget* TitlePanel(QWidget* parent, QToolButton** print)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName("P_Titre");
    panel->setProperty("Tag", 50);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(4, 4, 4, 4);
    *print = new QToolButton(panel);
    (*print)->setObjectName("btPrint");
    (*print)->setText("Imprimer");
    (*print)->setToolTip("Imprimer");
    row->addWidget(*print);
    row->addStretch();
    return panel;
}

void TCompGridWindow::keyPressEvent(QKeyEvent* event)
{
    // This is a bit test, so Ctrl+C also counts with Shift held. Other keys go on to QDialog,
    // which closes the window on Escape.
    if (event->key() == Qt::Key_C && (event->modifiers() & Qt::ControlModifier)) {
        QGuiApplication::clipboard()->setText(ClipboardText());
        return;
    }
    QDialog::keyPressEvent(event);
}

QTableWidget* MakeGrid(const char* name, int columns, int rows, int columnWidth, int rowHeight, QWidget* parent)
{
    auto* g = new QTableWidget(rows, columns, parent);
    g->setObjectName(name);
    g->horizontalHeader()->hide();
    g->verticalHeader()->hide();
    g->horizontalHeader()->setDefaultSectionSize(columnWidth);
    g->verticalHeader()->setDefaultSectionSize(rowHeight);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionMode(QAbstractItemView::NoSelection);
    // Without focus the grid takes no keys, so Ctrl+C reaches the window instead of the table's
    // own copying of a cell.
    g->setFocusPolicy(Qt::NoFocus);
    g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The cells fill the grid exactly, so no scroll bar is needed: 3 columns of 100 by 5 rows of
    // 21 give 300 by 105, plus the frame on both sides.
    g->setFixedSize(columns * columnWidth + 2 * g->frameWidth(), rows * rowHeight + 2 * g->frameWidth());
    return g;
}

void FitColumnsToText(QTableWidget* grid)
{
    const QFontMetrics metrics(grid->font());
    // The cell's own margins on both sides, as the view draws them.
    const int padding = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1) + 4;
    const int standard = grid->horizontalHeader()->defaultSectionSize();
    int total = 0;
    for (int c = 0; c < grid->columnCount(); ++c) {
        // Starting from the default width keeps a column from shrinking below it: with 100, a text
        // needing 130 gives 130, and one needing 60 leaves 100.
        int width = standard;
        for (int r = 0; r < grid->rowCount(); ++r)
            width = std::max(width, metrics.horizontalAdvance(Cell(grid, r, c)) + padding);
        grid->setColumnWidth(c, width);
        total += width;
    }
    grid->setFixedWidth(total + 2 * grid->frameWidth());
}

QString Cell(const QTableWidget* grid, int row, int column)
{
    // A cell that was never filled has no item and reads as empty text.
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text() : QString();
}

void SetCell(QTableWidget* grid, int row, int column, const QString& text)
{
    if (row >= grid->rowCount() || column >= grid->columnCount())
        return;
    // An existing item is reused, which keeps its formatting; a new one is owned by the grid.
    if (QTableWidgetItem* item = grid->item(row, column))
        item->setText(text);
    else
        grid->setItem(row, column, new QTableWidgetItem(text));
}

void ClearGrid(QTableWidget* grid)
{
    // The items stay and lose just their text, so alignment or colour set on them survives a
    // refill.
    for (int r = 0; r < grid->rowCount(); ++r)
        for (int c = 0; c < grid->columnCount(); ++c)
            if (QTableWidgetItem* item = grid->item(r, c))
                item->setText({});
}

// Cells without an item become empty strings, so the rows all have the grid's column count. The
// row at fromRow becomes the header row in GridReport.
GridBlock BlockOf(const QString& title, const QTableWidget* grid, int fromRow, bool numbered)
{
    GridBlock b{title, {}, numbered};
    for (int r = fromRow; r < grid->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < grid->columnCount(); ++c)
            row << Cell(grid, r, c);
        b.rows.push_back(row);
    }
    return b;
}

namespace {

ReportItem text(const QString& name, const QRectF& rect, const QString& value, double size, bool bold = false,
                int page = 0)
{
    ReportItem i;
    i.name = name;
    i.rect = rect;
    i.text = value;
    i.pointSize = size;
    i.bold = bold;
    i.page = page;
    return i;
}

} // namespace

Report GridReport(const QString& name, const QString& title, const QStringList& lines,
                  const std::vector<GridBlock>& blocks)
{
    Report report(name, {QPageSize(QPageSize::A4), QPageLayout::Landscape});
    const double pageWidth = 1070, pageHeight = 740, rowHeight = 18, numberWidth = 24;
    int page = 0;
    double y = 0;
    report.add(text("ppTitle", {0, y, pageWidth, 28}, title, 14, true));
    y += 36;
    int n = 0;
    for (const QString& line : lines) {
        report.add(text(QStringLiteral("ppLine%1").arg(++n), {0, y, pageWidth, rowHeight}, line, 9));
        y += rowHeight;
    }
    y += 10;
    int b = 0;
    for (const GridBlock& block : blocks) {
        ++b;
        // Title row, grid rows and the gap of 12, the same amount y advances below. A block of 5
        // rows takes 18 * 6 + 12 = 120. After the title and four lines y is 118, so five such
        // blocks end at 718; a sixth would pass 740 and moves whole to the next page.
        const double height = rowHeight * double(block.rows.size() + 1) + 12;
        if (y + height > pageHeight && y > 0) {
            ++page;
            y = 0;
        }
        report.add(text(QStringLiteral("ppGrid%1").arg(b), {0, y, pageWidth, rowHeight}, block.title, 10, true, page));
        y += rowHeight;
        int columns = 0;
        for (const QStringList& row : block.rows)
            columns = std::max(columns, int(row.size()));
        // Three columns could have 348 and are held to 120; ten get 104.6. The test avoids
        // dividing by zero when there are no columns.
        const double cellWidth = columns > 0 ? std::min(120.0, (pageWidth - numberWidth) / columns) : 0;
        for (std::size_t r = 0; r < block.rows.size(); ++r) {
            const QStringList& row = block.rows[r];
            // Row 0 holds the headers, so the numbers start at 1 on the row after it.
            if (block.numbered && r > 0)
                report.add(text(QStringLiteral("ppGrid%1_N%2").arg(b).arg(r), {0, y, numberWidth, rowHeight},
                                QString::number(r), 9, false, page));
            for (int c = 0; c < row.size(); ++c) {
                ReportItem cell = text(QStringLiteral("ppGrid%1_R%2C%3").arg(b).arg(r).arg(c),
                                       {numberWidth + c * cellWidth, y, cellWidth - 2, rowHeight}, row[c], 8,
                                       r == 0, page);
                cell.align = Qt::AlignRight | Qt::AlignVCenter;
                report.add(cell);
            }
            y += rowHeight;
        }
        y += 12;
    }
    return report;
}

} // namespace norv::app
