#pragma once
// Spreadsheet exports of windows below this floor, which hand over what they show.
#include "app/exchange/xlexp.h"

#include <QStringList>

class QWidget;

namespace norv::app {

// The foot posture index window: its grid as shown (header row, six criteria, totals), and each
// assessment's date and notes.
struct TXLFpi {
    TXLGrid grid;
    QStringList dates, notes;
};

// Writes the assessments into the sheet of a new workbook (cells of the grid from row 4, column B).
void WriteFpiSheet(TSheet& sheet, const TXLFpi& fpi);
// The whole export: the file asked of the user, the workbook written and opened.
TXLResult ExportFpi(const TXLFpi& fpi, QWidget* parent);

} // namespace norv::app
