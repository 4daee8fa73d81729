/*
 * Gathers the facts of the walkway detail report and passes the agenda report on with the footer
 * text. The walkway part takes its slot from the given model, its chart and steps from the view,
 * and its header and line choices from F_Print when that module exists.
 */
#include "app/reports/print2.h"

#include "app/core/define.h"
#include "app/core/fieldtexts.h"
#include "app/core/library.h"
#include "app/core/mesures.h"
#include "app/reports/agendareport.h"
#include "app/reports/print.h"
#include "app/reports/reportlibrary.h"
#include "platform/paint/paintbox.h"

namespace norv::app {

namespace {

// The library draws straight into the surface through its handle, over a white ground. A result of
// zero or less gives a null picture.
QImage phaseBars(QSize size, int recording)
{
    paint::PaintBox surface;
    surface.resize(size);
    surface.image().fill(Qt::white);
    if (Library().DisplayLUPhases(int(surface.handle()), 0, 0, size.width(), size.height(), recording) <= 0)
        return {};
    return surface.image();
}

} // namespace

void TF_Print2::PrepareLUDetailReport(Report& report, TMesures& m, const WalkViewFacts& view)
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
    f.chart = view.chart;
    f.steps = view.steps;
    // Drawn at twice the report's resolution, so that the print stays sharp.
    f.phases = phaseBars((report.item("ppBargraph").rect.size() * 2).toSize(), f.slot.handle);
    // The spatio-temporal table's first grid: the walk of slot 1.
    const bool walk = m.Slots[1].Handle != 0 && m.Slots[1].TypeMes == 'T';
    // This table follows slot 1 whatever slot is current; handle 0 is passed when slot 1 is empty
    // or holds another kind.
    f.spacio = SpacioRows(walk ? m.Slots[1].Handle : 0);
    // Falls back to the default report library, so the report can be prepared without F_Print.
    ReportLibrary& library = F_Print && F_Print->Library ? *F_Print->Library : DefaultReportLibrary();
    app::PrepareLUDetailReport(report, f, library);
}

void TF_Print2::PrepareAgendaReport(Report& report, const QString& title, const QString& user, const QImage& picture,
                                    int width, int height)
{
    app::PrepareAgendaReport(report, title, user, picture, width, height, FooterText(BrandId));
}

} // namespace norv::app
