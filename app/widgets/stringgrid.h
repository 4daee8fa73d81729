#pragma once
// A display-only grid of texts addressed as (column, row), with a fixed first row and column, no
// scroll bars and no visible selection: the result grids of the calculation windows.
#include <QColor>
#include <QTableWidget>

namespace norv::app {

class TStringGrid : public QTableWidget {
public:
    TStringGrid(const QString& name, int columns, int rows, QWidget* parent = nullptr);

    QString Cell(int column, int row) const;
    void SetCell(int column, int row, const QString& text);
    // Cells of rows `firstRow`.. and columns `firstColumn`.. emptied.
    void ClearCells(int firstColumn, int firstRow);
    void SetRowCount(int rows) { setRowCount(rows); }
    // Background of the cells that are not fixed.
    void SetColour(const QColor& colour);
    void SetColumnWidth(int column, int width) { setColumnWidth(column, width); }
    // Centred text in the columns after the first.
    void CentreValues(bool on) { centre_ = on; }
    // Every cell takes `odd` on odd rows and `even` on even rows, the fixed ones too, with black
    // texts whether or not the grid is enabled.
    void Stripe(const QColor& odd, const QColor& even);

private:
    bool centre_ = true;
};

} // namespace norv::app
