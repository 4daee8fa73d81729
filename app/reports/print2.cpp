#include "app/reports/print2.h"

#include "app/core/library.h"
#include "app/core/mesures.h"
#include "app/pages/analyse/analumbo.h"
#include "app/pages/analyse/analysepage.h"
#include "app/tools/walk/spaciotemp.h"
#include "app/reports/ludetailreport.h"
#include "app/reports/print.h"
#include "app/reports/reportlibrary.h"
#include "app/shell/norvmain.h"
#include "app/widgets/chartpicture.h"
#include "app/widgets/stringgrid.h"
#include "platform/paint/paintbox.h"

#include <QTableWidget>

namespace norv::app {

namespace {

// The force curves on white at the view's size, or at a readable one when the view never showed.
QImage chartOnWhite(TLumboChart& view)
{
    return ChartOnWhite(*view.chart(), view.size().expandedTo({600, 250}) * 2);
}

QImage phaseBars(QSize size, int recording)
{
    paint::PaintBox surface;
    surface.resize(size);
    surface.image().fill(Qt::white);
    if (Library().DisplayLUPhases(int(surface.handle()), 0, 0, size.width(), size.height(), recording) <= 0)
        return {};
    return surface.image();
}

TfmAnaLumbo* mainWalkView()
{
    return fmNorvMain && fmNorvMain->TS_Detail ? fmNorvMain->TS_Detail->fmAnaLumbo : nullptr;
}

} // namespace

void TF_Print2::PrepareLUDetailReport(Report& report, TMesures& m, TfmAnaLumbo* view)
{
    LUDetailFacts f;
    const PrintSlots loaded = SlotsOf(m);
    f.slot = loaded.current();
    f.compact = Library().Size(f.slot.handle) == 8192;
    if (F_Print) {
        f.header = F_Print->CurrentHeader();
        if (F_Print->DynView)
            f.lines = F_Print->DynView();
    }
    if (!view)
        view = mainWalkView();
    if (view) {
        view->BuildForceChart();
        if (view->Chart1)
            f.chart = chartOnWhite(*view->Chart1);
        for (int c = 1; c <= 3; ++c)
            for (int row = 0; row < 3; ++row)
                if (const QTableWidgetItem* cell = view->sgResults->item(row, c))
                    f.steps[std::size_t(c - 1)][std::size_t(row)] = cell->text();
    }
    // Drawn at twice the report's resolution, so that the print stays sharp.
    f.phases = phaseBars((report.item("ppBargraph").rect.size() * 2).toSize(), f.slot.handle);
    {
        TfmSpacioTemp table(m);
        table.ShowModal(-1);
        if (const TStringGrid* grid = table.sg[1])
            for (int row = 1; row <= 10; ++row)
                f.spacio[std::size_t(row - 1)] = SpacioRow(grid->Cell(0, row), grid->Cell(1, row), grid->Cell(2, row));
    }
    ReportLibrary& library = F_Print && F_Print->Library ? *F_Print->Library : DefaultReportLibrary();
    app::PrepareLUDetailReport(report, f, library);
}

} // namespace norv::app
