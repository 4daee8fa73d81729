#pragma once
// What the comparison grids share: string grids without a selected cell, their cells as text, and
// a printed report that sets the grids out one under the other.
#include "app/reports/report.h"

#include <QDialog>

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QKeyEvent;
class QTableWidget;
class QToolButton;
class QWidget;

namespace norv::app {

// A grid window: fixed size, title and close button only; Ctrl+C puts its text on the clipboard.
class TCompGridWindow : public QDialog {
public:
    explicit TCompGridWindow(QWidget* parent = nullptr) : QDialog(parent) {}
    virtual QString ClipboardText() const = 0;
    virtual Report MakeReport() const = 0;
    // The report the print button prints; the grids as they are when none of its own.
    virtual Report PrintedReport() const { return MakeReport(); }
    // Makes the report and hands it over, the print button disabled meanwhile.
    void PrintGrids(QToolButton* button, const std::function<void(Report)>& deliver);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
void SetGridWindowFlags(QDialog* window);
// The title panel with the print button ("Imprimer").
QWidget* TitlePanel(QWidget* parent, QToolButton** print);

// A read-only grid of `columns` × `rows` cells of the given column width and row height.
QTableWidget* MakeGrid(const char* name, int columns, int rows, int columnWidth, int rowHeight, QWidget* parent);
QString Cell(const QTableWidget* grid, int row, int column);
void SetCell(QTableWidget* grid, int row, int column, const QString& text);
// Widens the columns whose texts do not fit them, with the grid's font, and sizes the grid to them.
void FitColumnsToText(QTableWidget* grid);
// Every cell of the grid emptied.
void ClearGrid(QTableWidget* grid);

// One grid of a printed comparison: its title and its rows (the first one the headers); `numbered`
// puts the row numbers before the rows after the first.
struct GridBlock {
    QString title;
    std::vector<QStringList> rows;
    bool numbered = false;
};
GridBlock BlockOf(const QString& title, const QTableWidget* grid, int fromRow = 0, bool numbered = false);

// A landscape report: the title, the lines that name the measurements, then the grids.
Report GridReport(const QString& name, const QString& title, const QStringList& lines,
                  const std::vector<GridBlock>& blocks);

} // namespace norv::app
