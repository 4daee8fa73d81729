/*
 * Lays a foot posture grid out on a worksheet, with the date and note of each assessment above its
 * scores, and runs the export around it. ExportFpi opens a session inside the callback, asks for
 * the file, announces its one step, has WriteFpiSheet fill the sheet and then finishes. The
 * outcome leaves the callback through a captured local.
 */
#include "app/exchange/xlwindows.h"

namespace norv::app {

void WriteFpiSheet(TSheet& sheet, const TXLFpi& fpi)
{
    const double widths[] = {15, 52, 19, 15, 15};
    for (int c = 0; c < 5; ++c)
        sheet.SetColumnWidth(c + 1, widths[c]);
    sheet.SetText(5, 1, QString::fromUtf8("Arrière-pied"));
    sheet.SetText(8, 1, QString::fromUtf8("Avant-pied"));
    sheet.SetText(2, 3, QStringLiteral("Date"));
    sheet.SetText(3, 3, QStringLiteral("Notes"));
    for (int k = 1; k <= fpi.dates.size(); ++k) {
        // Assessments stand two columns apart: k = 1 goes to column 4 and k = 2 to column 6.
        sheet.SetText(1, 2 * k + 2, QStringLiteral("Score %1").arg(k));
        sheet.SetText(2, 2 * k + 2, fpi.dates[k - 1]);
        // There may be fewer notes than dates; notes beyond the last date are not written.
        if (k <= fpi.notes.size())
            sheet.SetText(3, 2 * k + 2, fpi.notes[k - 1]);
    }
    for (int r = 0; r < fpi.grid.size(); ++r)
        for (int c = 0; c < fpi.grid[r].size(); ++c) {
            // Scores are numbers; the captions keep their leading blank.
            const QString text = fpi.grid[r][c];
            const TCell cell = TCell::Auto(text.trimmed());
            sheet.Set(r + 4, c + 2, cell.kind == TCell::Number ? cell : TCell::Of(text));
        }
}

TXLResult ExportFpi(const TXLFpi& fpi, QWidget* parent)
{
    TXLResult result = TXLResult::NothingToDo;
    TfmXLExp::RunWhenAvailable([&] {
        TXLSession session(false, parent);
        if (!session.Choose(QStringLiteral("FPI.xlsx"))) {
            result = TXLResult::Cancelled;
            return;
        }
        session.SetSteps(1);
        session.Step(QStringLiteral("Foot Posture Index"));
        WriteFpiSheet(session.Book()->AddSheet(QStringLiteral("Feuil1")), fpi);
        result = session.Finish();
    });
    return result;
}

} // namespace norv::app
