/*
 * Builds the printed reports of the multi-step and multi-pass windows from what is chosen in them,
 * and hands them to F_Print. Steps and passes are drawn by the library into white images, while
 * the curves come from the window's own chart. Without F_Print, nothing is built or printed by the
 * two Print functions.
 */
#include "app/tools/multistep/multiprint.h"

#include "app/core/define.h"
#include "app/core/library.h"
#include "app/core/mesuredraw.h"
#include "app/tools/multistep/curvechart.h"
#include "app/tools/multistep/multitrack.h"
#include "app/tools/multistep/xacqdyn.h"
#include "app/reports/print.h"
#include "app/reports/ludetailreport.h"
#include "app/reports/reportheader.h"
#include "app/reports/reportlibrary.h"
#include "app/reports/reportset.h"

#include <QPainter>

namespace norv::app {

namespace {

using Kind = ReportItem::Kind;

// A picture the library draws on a white page.
QImage libraryPicture(QSize size, const std::function<int()>& draw)
{
    // A new QImage has undefined pixels, so it is filled before the library draws on it.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    DrawInto(p, image.rect(), draw);
    return image;
}

// Adds the header fields and a centred title under the given name prefix. The fields are filled
// only when F_Print can supply the current header.
void header(Report& r, const QString& prefix, const QString& title)
{
    AddMeasureHeader(r, prefix);
    ReportItem t = NewText(prefix + "Titre", {0, 115, 745, 28}, title, true, Qt::AlignCenter);
    t.pointSize = 14;
    r.add(t);
    if (F_Print)
        FillMeasureHeader(r, prefix, F_Print->CurrentHeader());
}

} // namespace

Report StepSelectionReport(TfmXAcqDyn& w)
{
    Report r("ppMultiDyn", ReportPaper{});
    header(r, "ppMultiAcq", QStringLiteral("Acquisition dynamique multiple"));
    r.add(NewItem(Kind::Image, "ppLeft", {0, 240, 365, 365}));
    r.add(NewItem(Kind::Image, "ppRight", {380, 240, 365, 365}));
    r.add(NewItem(Kind::Image, "ppChartPG", {0, 620, 365, 300}));
    r.add(NewItem(Kind::Image, "ppChartPD", {380, 620, 365, 300}));
    for (int foot = 1; foot <= 2; ++foot) {
        // A foot without a chosen step, or whose step has id 0, leaves its picture box without an
        // image; its chart is printed all the same.
        const int chosen = w.Rows.Sel(foot);
        const std::int32_t step = chosen > 0 ? w.Rows.Id(chosen) : 0;
        if (step != 0)
            r.setImage(foot == 1 ? "ppLeft" : "ppRight",
                       libraryPicture({400, 400}, [step] { return Library().DrawStepDyn(1, step); }));
        // 730 by 600 is twice the 365 by 300 box, which gives the print finer detail.
        r.setImage(foot == 1 ? "ppChartPG" : "ppChartPD", w.ChartOf(foot)->Picture({730, 600}));
    }
    return r;
}

Report ChosenPassReport(TfmMultitrack& w)
{
    // Works on a copy of the made report, which is then filled and returned.
    Report r = *MakeReport("ppLUDetail");
    LUDetailFacts f;
    if (F_Print)
        f.header = F_Print->CurrentHeader();
    // The walkway is three times as wide as high (twice on the compact walkway).
    f.compact = EditionState != kVariantWalkway;
    const std::int32_t walk = w.Passes.Id(w.ChosenPass);
    // The report asks for the walk at a size of its own choosing. The id is captured by value, so
    // the callback does not depend on the window; an id of 0 gives a null image.
    f.walk = [walk](QSize size) {
        return walk != 0 ? libraryPicture(size, [walk] { return Library().DrawWalkLU(walk, 1); }) : QImage();
    };
    f.chart = w.Chart->Picture({1200, 500});
    // A pass is not yet a stored walk: it has no step results, parameters, phases or scale.
    f.walkOnly = true;
    // Uses the print window's report library when it has one, else the default.
    PrepareLUDetailReport(r, f, F_Print && F_Print->Library ? *F_Print->Library : DefaultReportLibrary());
    return r;
}

void PrintStepSelection(TfmXAcqDyn& window)
{
    if (F_Print)
        F_Print->Deliver(StepSelectionReport(window));
}

void PrintChosenPass(TfmMultitrack& window)
{
    if (F_Print)
        F_Print->Deliver(ChosenPassReport(window));
}

} // namespace norv::app
