/*
 * Sets up a table as a plain display grid and fills it on demand: a cell gets its item, with
 * alignment and fixed-cell look, at its first write, and later writes change only the text. A cell
 * never written reads as empty.
 */
#include "app/widgets/stringgrid.h"

#include <QHeaderView>

namespace norv::app {

TStringGrid::TStringGrid(const QString& name, int columns, int rows, QWidget* parent) : QTableWidget(rows, columns, parent)
{
    setObjectName(name);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    verticalHeader()->setDefaultSectionSize(17);
    verticalHeader()->setMinimumSectionSize(10);
}

QString TStringGrid::Cell(int column, int row) const
{
    const QTableWidgetItem* i = item(row, column);
    return i ? i->text() : QString();
}

void TStringGrid::SetCell(int column, int row, const QString& text)
{
    // Writes outside the grid are dropped, so callers may fill more rows than it has.
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return;
    QTableWidgetItem* i = item(row, column);
    if (!i) {
        i = new QTableWidgetItem;
        if (row == 0 || column == 0) {
            i->setBackground(palette().button());
            QFont f = i->font();
            f.setBold(row == 0);
            i->setFont(f);
        }
        // The centring choice is read only when the item is made, so CentreValues affects cells
        // not yet written.
        i->setTextAlignment(column > 0 && centre_ ? Qt::Alignment(Qt::AlignCenter) : Qt::AlignLeft | Qt::AlignVCenter);
        setItem(row, column, i);
    }
    i->setText(text);
}

void TStringGrid::ClearCells(int firstColumn, int firstRow)
{
    // Items are emptied, not removed, so colours and fonts stay.
    for (int r = firstRow; r < rowCount(); ++r)
        for (int c = firstColumn; c < columnCount(); ++c)
            if (QTableWidgetItem* i = item(r, c))
                i->setText(QString());
}

void TStringGrid::Stripe(const QColor& odd, const QColor& even)
{
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c) {
            // Writing a cell's own text back creates its item if it has none, so the item calls
            // below cannot meet null.
            SetCell(c, r, Cell(c, r));
            item(r, c)->setBackground(r % 2 == 1 ? odd : even);
            // Drawn by the grid itself: its texts stay black even while the grid takes no input.
            item(r, c)->setForeground(QColor(Qt::black));
            QFont f = item(r, c)->font();
            // Takes away the bold that the first row got when its items were made.
            f.setBold(false);
            item(r, c)->setFont(f);
        }
}

void TStringGrid::SetColour(const QColor& colour)
{
    // The base colour shows only where a cell has no background of its own, so fixed and striped
    // cells keep theirs.
    QPalette p = palette();
    p.setColor(QPalette::Base, colour);
    setPalette(p);
}

} // namespace norv::app
