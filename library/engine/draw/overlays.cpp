// The frame and the order of the overlays, and the overlays that lie on the whole picture.
#include "overlays.h"

#include "drawview.h"
#include "overlaysteps.h"
#include "palette.h"
#include "library/base/config.h"
#include "library/base/datamodule.h"
#include "library/base/liblog.h"
#include "library/base/settings.h"
#include "library/engine/recording/acqui.h"
#include "library/engine/recording/textutils.h"
#include "library/base/platetypes.h"

#include <algorithm>

namespace norv::engine {

namespace {

constexpr QRgb kGreen = qRgb(0, 128, 0);
constexpr QRgb kRed = qRgb(255, 0, 0);

// Gives null for an index outside Results, so callers can pass the indices past the last image
// that stand for whole prints and just test the pointer.
const TResults* ResultsOf(const TAcqui& a, int i)
{
    return i >= 0 && std::size_t(i) < a.Results.size() ? &a.Results[std::size_t(i)] : nullptr;
}

// Style 1 draws the centre cross and the tool line, style 3 a grey frame; other styles draw
// nothing. Coupled recordings get no cross, but their tool line is drawn at every value.
void FrameDecoration(OverlayFrame& f, int labelStyle)
{
    if (!lib::gFrameDecoration)
        return;
    OverlayCanvas& c = f.canvas;
    if (labelStyle == 1) {
        const bool coupled = f.a.TypeAcq == kAcqCoupled;
        if (!coupled) {
            c.SetPen(OverlayColour(kColMarks), 1, Qt::DotLine);
            c.Line(f.w / 2, 0, f.w / 2, f.h);
            c.Line(0, f.h / 2, f.w, f.h / 2);
        }
        c.SetPen(OverlayColour(kColMarks));
        const float tool = f.view.ToolValue;
        // At 0.5 the tool line would lie on the middle of an unshifted view, where the dotted line
        // already is, and 0 draws none. A value of 0.25 with h 400, no shift and scale 1 gives y
        // 100 and the text "25".
        if ((tool != 0.5f && tool != 0.0f) || coupled) {
            const int y = RoundPixel((f.h * double(tool) - f.view.ShiftY) * f.view.DrawScale);
            c.Line(0, y, f.w, y);
            c.Text(5, y - 12, QString::number(RoundPixel(double(tool) * 100)));
        }
    } else if (labelStyle == 3) {
        c.Frame(0, 0, f.w - 1, f.h - 1, qRgb(192, 192, 192));
    }
}

void PositionGuide(OverlayFrame& f)
{
    if (!lib::gPositionGuide || f.a.TypeAcq == kAcqDynamic)
        return;
    OverlayCanvas& c = f.canvas;
    c.SetPen(OverlayColour(kColPosition));
    const int x0 = f.TraceX(f.a.Plate.NbCapX / 2 * f.cw);
    for (int k = 2; k <= 8; ++k) {
        const int y = f.TraceY(10 * k * f.ch);
        // The sideways reach is a fixed share of the height, so the arms on one side all have the
        // same slope: from y 300 they meet the top edge 80 pixels left and right of x0.
        const int l = RoundPixel(y * double(0.2679492f));
        c.Line(x0, y, x0 + l, 0);
        c.Line(x0, y, x0 - l, 0);
    }
    c.SetPen(OverlayColour(kColMarks));
}

// The lowest row with contact on each side, 1-based; 0 when none.
void HeelRows(OverlayFrame& f)
{
    const TAcqui& a = f.a;
    const int nx = a.Plate.NbCapX, ny = a.Plate.NbCapY;
    f.heelLeft = f.heelRight = 0;
    const TResults* first = ResultsOf(a, 0);
    const bool kind = a.TypeAcq == kAcqStatic || a.TypeAcq == kAcqPosturo || a.TypeAcq == kAcqFrame;
    // Two ways to find the rows: these recordings on a walkway plate compare the cells of image 0
    // with the noise threshold, split at the centre of pressure; the others ask RowHasContact for
    // side 1 and side 2 of the current image.
    if (link::IsWalkway(a.Plate.PlateType) && kind && first && first->CoP.Valid) {
        const std::uint8_t* image = a.Image(0);
        if (!image)
            return;
        const std::uint8_t t = lib::gNoiseThreshold;
        const double column = first->CoP.Column;
        // The left side is searched from column 0 to s, the right side from rightStart to the last
        // column. For column 20.4 on 48 columns, s is 20 and rightStart 19, so the two searches
        // share columns 19 and 20. Clamping keeps both inside the row.
        const int s = std::clamp(RoundPixel(column), 0, nx - 1);
        const int rightStart = column > 2.0 ? std::clamp(RoundPixel(column) - 1, 0, nx - 1) : nx - 1;
        for (int r = ny - 1; r >= 1; --r) {
            const std::uint8_t* row = image + std::size_t(r) * nx;
            if (!f.heelLeft) {
                // The loop stops at s at the latest, so row[x] can be read after it whether or not
                // a cell was found; the test below tells the two cases apart.
                int x = 0;
                while (x < s && row[x] < t)
                    ++x;
                if (row[x] >= t)
                    f.heelLeft = r + 1;
            }
            if (!f.heelRight) {
                int x = rightStart;
                while (x < nx - 1 && row[x] < t)
                    ++x;
                if (row[x] >= t)
                    f.heelRight = r + 1;
            }
        }
        return;
    }
    // Going up from the bottom row, the first hit ends the loop. Storing r + 1 keeps 0 free to
    // mean that no row was found.
    for (int r = ny - 1; r >= 0 && !f.heelLeft; --r)
        if (a.RowHasContact(f.index, 1, r))
            f.heelLeft = r + 1;
    for (int r = ny - 1; r >= 0 && !f.heelRight; --r)
        if (a.RowHasContact(f.index, 2, r))
            f.heelRight = r + 1;
}

// Draws one half-width line per side at the rows left by HeelRows, then the column of digits in
// the middle. For kAcqFrame the lines are 2 pixels wide, green when both rows are equal and red
// otherwise.
void HeelLines(OverlayFrame& f)
{
    if (!lib::gHeelLines || f.a.TypeAcq == kAcqDynamic)
        return;
    OverlayCanvas& c = f.canvas;
    const bool frame = f.a.TypeAcq == kAcqFrame;
    if (frame)
        c.SetPen(f.heelLeft == f.heelRight ? kGreen : kRed, 2);
    else
        c.SetPen(OverlayColour(kColPosition));
    const QBrush before = c.Brush();
    c.SetBrush(OverlayColour(kColPosition));
    // The heel row is 1-based, so heel * ch is its lower edge and the half cell goes on from
    // there: row 50 with ch 8 gives 404 before shift, pan and scale.
    auto y = [&](int heel) { return f.TraceY(heel * f.ch + f.ch * 0.5); };
    if (f.heelLeft > 0)
        c.Line(0, y(f.heelLeft), f.w / 2, y(f.heelLeft));
    if (f.heelRight > 0)
        c.Line(f.w / 2, y(f.heelRight), f.w, y(f.heelRight));
    if (frame)
        c.SetPen(OverlayColour(kColPosition));
    c.SetRightAligned(false);
    c.SetTextColour(OverlayColour(kColText));
    // One digit serves as the measure for the strip's width and the spacing of the digits, so both
    // follow the canvas font.
    const QSize nine = c.TextSize(QStringLiteral("9"));
    const int tw = nine.width(), th = nine.height();
    c.Rectangle(f.w / 2 - tw / 2 - 1, f.h - 10 * th - 2, f.w / 2 + tw / 2 + 1, f.h);
    for (int d = 0; d <= 9; ++d)
        c.Text(f.w / 2 - tw / 2, f.h - d * th - 1, QString::number(d));
    c.SetPen(OverlayColour(kColMarks));
    c.RestoreBrush(before);
}

// The images a trace joins, 0-based with both ends included, and the number (1 to 4) of the marker
// on the current image, 0 when none.
struct TraceRange {
    int first = 0, last = 0, marker = 0;
};

// A dynamic recording holds two halves, and a trace must not run from one into the other. With 200
// images, index 130 gives 100 to 130, index 200 the whole first half (0 to 99) and index 201 the
// whole second half (100 to 199). Other types run from image 0 to the current one.
TraceRange RangeOf(const OverlayFrame& f)
{
    const TAcqui& a = f.a;
    TraceRange r{0, f.index, 0};
    if (a.TypeAcq != kAcqDynamic)
        return r;
    // The markers are 1-based, and those of foot 2 count from the start of the second half: with
    // 200 images, index 130 matches a marker of 31. If two markers are equal, the later one wins.
    const std::int32_t marks[8] = {a.I1, a.I2, a.I3, a.I4, a.I5, a.I6, a.I7, a.I8};
    const int half = a.NbImages / 2;
    for (int k = 1; k <= 4; ++k) {
        if (a.Foot == 1 && marks[k - 1] == f.index + 1)
            r.marker = k;
        if (a.Foot == 2 && marks[4 + k - 1] == f.index - half + 1)
            r.marker = k;
    }
    if (f.index == a.NbImages)
        r = {0, half - 1, r.marker};
    else if (f.index > a.NbImages)
        r = {half, a.NbImages - 1, r.marker};
    else if (half < f.index + 1)
        r.first = half;
    return r;
}

// One path of points: the first point (every point with switch 21 off) is a pixel, the others
// lines, each with a tick when asked.
class TracePath {
public:
    TracePath(OverlayCanvas& c, QRgb pixel, bool ticks) : c_(c), pixel_(pixel), ticks_(ticks) {}
    void Add(int x, int y)
    {
        // With gJoinedTraces off, first_ stays true, so each point ends here as a pixel without
        // line or tick.
        if (first_) {
            c_.MoveTo(x, y);
            c_.SetPixel(x, y, pixel_);
            if (lib::gJoinedTraces)
                first_ = false;
            return;
        }
        c_.LineTo(x, y);
        if (ticks_) {
            // The tick leaves the position at its right end; without the MoveTo the next segment
            // would start 3 pixels off the point.
            c_.Line(x - 3, y, x + 3, y);
            c_.MoveTo(x, y);
        }
    }

private:
    // The path keeps no last point of its own and relies on the canvas position, so whatever draws
    // between two calls of Add can change where the next segment starts.
    OverlayCanvas& c_;
    QRgb pixel_;
    bool ticks_;
    bool first_ = true;
};

// The centres of pressure of the steps of the step table, in the order of the step sequence.
void StepTrace(OverlayFrame& f, TracePath& path)
{
    TAcqui& a = f.a;
    if (!lib::gMain)
        return;
    db::Table& steps = lib::gMain->tTmpStep;
    const int rows = steps.isOpen() ? steps.recordCount() : 0;
    // Half of the recording's images make up one step here, while each step's own count, read from
    // its row in the table, goes into per.
    const int perRecording = a.NbImages / 2;
    if (rows <= 0 || perRecording <= 0)
        return;
    int k = 1;
    int foot = 1;
    int per = perRecording;
    // Slots are 1-based. When the slot is past the end or its recording is not in the table, foot
    // and per keep the values of the step before.
    auto locate = [&](int slot) {
        if (slot > kStepOrderSlots || !steps.locate("ID_Acq", a.StepOrder[std::size_t(slot - 1)]))
            return false;
        foot = steps.asInteger("Pied");
        per = steps.asInteger("NbImages") / 2;
        return true;
    };
    locate(k);
    // A step of no image would never move to the next step.
    if (per <= 0)
        return;
    int remembered[2] = {0, 0};
    bool haveRemembered = false;
    // The product is computed in 64 bits, and the size of StepResults bounds it so that the index
    // below stays in range.
    const int count = std::min<long long>(static_cast<long long>(rows) * perRecording, a.StepResults.size());
    for (int i = 0; i < count; ++i) {
        // A multiple of per starts the next step: with 50 images each, i 50 moves to slot 2. A
        // step without images ends the trace, since it would make the next remainder a division by
        // zero.
        if (i > 0 && i % per == 0) {
            if (++k > kStepOrderSlots)
                break;
            locate(k);
            if (per <= 0)
                break;
        }
        const TResults& t = a.StepResults[std::size_t(i)];
        // Steps of any foot but 1 are placed one picture width further right.
        const int offset = foot == 1 ? 0 : f.w;
        const int x = f.TraceX(t.CoP.Column * f.cw) + offset;
        const int y = f.TraceY(t.CoP.Row * f.ch);
        // Remembers the first point of the last step but one, to which a line returns after the
        // last image: with 4 steps of 50, i 100 is kept and the line drawn at i 199.
        if (rows >= 2 && i == (rows - 2) * per) {
            remembered[0] = x, remembered[1] = y;
            haveRemembered = true;
        }
        if (t.CoP.Valid)
            path.Add(x, y);
        // Circles the image on view: StepNumber 2, 50 images per step and index 10 make i 110.
        if (i == f.view.StepNumber * perRecording + f.index)
            f.canvas.Ellipse(x - 5, y - 5, x + 5, y + 5);
        if (i == rows * per - 1 && haveRemembered)
            f.canvas.LineTo(remembered[0], remembered[1]);
    }
}

void PlateTrace(OverlayFrame& f, const TraceRange& range)
{
    const TAcqui& a = f.a;
    // Posturo recordings get the trace whatever the switch says, static and coupled ones never do,
    // and the others follow gCoPTracePlate.
    const bool drawn = a.TypeAcq == kAcqPosturo ||
                       (lib::gCoPTracePlate && a.TypeAcq != kAcqStatic && a.TypeAcq != kAcqCoupled);
    if (!drawn)
        return;
    f.canvas.SetPen(OverlayColour(kColTrace));
    TracePath path(f.canvas, OverlayColour(kColTrace), a.TypeAcq == kAcqDynamic && lib::gCoPTicks);
    // In step mode the points come from StepResults, so the range is not used.
    if (gStepStream) {
        StepTrace(f, path);
        return;
    }
    for (int i = range.first; i <= range.last; ++i) {
        const TResults* t = ResultsOf(a, i);
        if (t && t->CoP.Valid)
            path.Add(f.TraceX(t->CoP.Column * f.cw), f.TraceY(t->CoP.Row * f.ch));
    }
}

// Sets no pen of its own: it relies on PlateTrace, which sets the trace colour for each posturo
// recording and therefore has to run first.
void FootTraces(OverlayFrame& f, const TraceRange& range)
{
    if (f.a.TypeAcq != kAcqPosturo)
        return;
    for (int side = 0; side < 2; ++side) {
        if (!(side == 0 ? lib::gCoPTraceFoot1 : lib::gCoPTraceFoot2))
            continue;
        // A new path for each side, so that the right foot's first point is not joined to the left
        // foot's last.
        TracePath path(f.canvas, OverlayColour(kColTrace), false);
        for (int i = range.first; i <= range.last; ++i) {
            const TResults* t = ResultsOf(f.a, i);
            const TResultPoint* p = t ? (side == 0 ? &t->CoPLeft : &t->CoPRight) : nullptr;
            if (p && p->Valid)
                path.Add(f.TraceX(p->Column * f.cw + f.cw * 0.5), f.TraceY(p->Row * f.ch + f.ch * 0.5));
        }
    }
}

void MaxTrace(OverlayFrame& f, const TraceRange& range)
{
    if (!lib::gMaxPath || f.a.TypeAcq != kAcqDynamic)
        return;
    OverlayCanvas& c = f.canvas;
    c.SetPen(OverlayColour(kColMaxPath));
    bool first = true;
    for (int i = range.first; i <= range.last; ++i) {
        const TResults* t = ResultsOf(f.a, i);
        if (!t || !t->MaxPoint.Valid)
            continue;
        // The maximum is a cell, hence the half cell to reach its centre. Only the pan is taken
        // off, as for the measuring marks, without shift or DrawScale.
        const double cx = t->MaxPoint.Column * f.cw + f.cw * 0.5;
        const double cy = t->MaxPoint.Row * f.ch + f.ch * 0.5;
        const int x = RoundPixel(cx) - f.view.PanX;
        const int y = RoundPixel(cy) - f.view.PanY;
        // Unlike TracePath, this joins the points whatever gJoinedTraces says and gives the first
        // point a tick as well.
        if (first) {
            c.MoveTo(x, y);
            c.SetPixel(x, y, OverlayColour(kColMarks));
            first = false;
        } else {
            c.LineTo(x, y);
        }
        if (lib::gCoPTicks) {
            c.Line(RoundPixel(cx - 3) - f.view.PanX, y, RoundPixel(cx + 3) - f.view.PanX, y);
            c.MoveTo(x, y);
        }
    }
}

void ImageLabel(OverlayFrame& f, int marker)
{
    const TAcqui& a = f.a;
    if (!lib::gImageLabel || a.TypeAcq == kAcqStatic || a.TypeAcq == kAcqCoupled)
        return;
    int n = a.NbImages;
    int number = f.index + 1;
    // From NbImages upwards the index means a whole print: the label becomes "G" and no time is
    // shown.
    const bool whole = f.index >= a.NbImages;
    // Dynamic images are numbered within their half: of 200 images, index 130 is number 31 of 100.
    if (a.TypeAcq == kAcqDynamic) {
        n = a.NbImages / 2;
        if (f.index >= n)
            number = f.index + 1 - n;
    }
    OverlayCanvas& c = f.canvas;
    c.SetRightAligned(false);
    c.SetTextColour(OverlayColour(kColText));
    c.SetOpaque(false, OverlayColour(kColBackground));
    QString label = whole ? QStringLiteral("G") : QString::number(number);
    // Number 31 at a frequency of 100 gives "310 ms". The text is left-aligned, so its start is
    // estimated at 8 pixels per character, here f.w - 48. A frequency of 0 would divide by zero.
    if (!whole && a.Frequence != 0) {
        const QString time = QString::asprintf("%.0f ms", number * 1000.0 / a.Frequence);
        c.Text(f.w - 8 * int(time.size()), 1, time);
    }
    if (lib::gShowImageCount)
        label += QStringLiteral("/") + QString::number(n);
    if (const QString name = MarkerName(marker); !name.isEmpty())
        label += QStringLiteral(" - ") + name;
    c.Text(1, 1, label);
}

void LoadShares(OverlayFrame& f)
{
    const TAcqui& a = f.a;
    if (!lib::gLoadShares || a.TypeAcq == kAcqDynamic)
        return;
    OverlayCanvas& c = f.canvas;
    c.SetBold(true);
    c.SetRightAligned(false);
    c.SetTextColour(OverlayColour(kColText));
    const int nx = a.Plate.NbCapX, ny = a.Plate.NbCapY;
    TResults t(&a);
    // An image without load has no shares: its percentages would divide by zero.
    t.CalcRegion(f.index, {1, 1, ny, nx});
    const bool loaded = t.LoadSum > 0;
    // The tool value sets the row that parts above from below: 0.5 on 48 rows gives 24.
    const int split = RoundPixel(ny * double(f.view.ToolValue));
    auto text = [&](double v) { return loaded ? QString::number(RoundPixel(v)) + QStringLiteral(" %") : QStringLiteral("--"); };
    for (int part = 1; part <= 2; ++part) {
        RepartitionRecord above, below;
        t.CalcRepartition(f.index, part, nx, ny, split, &above, &below);
        const int x = part == 1 ? 3 : f.w - 30;
        c.Text(x, 24, text(above.Load));
        c.Text(x, f.h - 40, text(below.Load));
        // The sum is rounded once, so it can differ from the two shares shown: 20.4 and 30.4
        // appear as 20 and 30, but their total as 51.
        c.Text(x, f.h - 16, text(double(above.Load) + double(below.Load)));
    }
    c.SetBold(false);
}

void PeakRatioBand(OverlayFrame& f)
{
    const TAcqui& a = f.a;
    const TResults* t = ResultsOf(a, f.index);
    if (!lib::gPeakRatioBand || a.TypeAcq != kAcqDynamic || f.index < a.NbImages || !t)
        return;
    OverlayCanvas& c = f.canvas;
    c.SetOpaque(false, OverlayColour(kColBackground));
    c.SetRightAligned(false);
    // Without a maximum load the factor is 0, so both peaks become 0, the verdict is red and the
    // ratio reads "--".
    const double perLoad = a.MaxLoadSum != 0 ? double(t->WeightFactor) / a.MaxLoadSum * lib::gUnitFactorPressure : 0.0;
    const int pF = RoundPixel(t->FrontMaxValue * perLoad);
    const int pR = RoundPixel(t->RearMaxValue * perLoad);
    auto at = [&](const TResultPoint& p, int* x, int* y) {
        *x = f.TraceX(p.Column * f.cw + f.cw * 0.5 - 5);
        *y = f.TraceY(p.Row * f.ch + f.ch * 0.5 - 5);
    };
    int x = 0, y = 0;
    at(t->RearMax, &x, &y);
    c.Text(x, y, QStringLiteral("M1"));
    // Green needs a ratio below 2, judged on the rounded peaks: 30 to 16 is green, 30 to 15 is
    // red.
    const QRgb verdict = 2 * pR > pF ? kGreen : kRed;
    const QBrush brush = c.Brush();
    const QRgb pen = c.PenColour();
    c.SetBrush(verdict);
    c.SetPen(verdict);
    at(t->FrontMax, &x, &y);
    c.Text(x, y, QStringLiteral("M2"));
    // The filled band covers the top 20 rows, including what ImageLabel wrote there, so this step
    // has to come after it.
    c.Rectangle(0, 0, f.w, 20);
    c.Text(1, 1, QStringLiteral("G/") + QString::number(a.NbImages / 2));
    const QString ratio = lib::Tr(QStringLiteral("Ratio Pied Diabétique =")) + QLatin1Char(' ') +
                          (pR != 0 ? QString::asprintf("%0.2f", double(pF) / pR) : QStringLiteral("--"));
    c.Text(f.w - 6 * int(ratio.size()), 1, ratio);
    c.RestoreBrush(brush);
    c.SetPen(pen);
}

} // namespace

// White stands in while no palette exists, so the overlays can be drawn without one.
QRgb OverlayColour(int index) { return gPalette ? gPalette->Rgb(index) : qRgb(255, 255, 255); }

// Works out the cell size and pan, then runs the steps on one canvas, each painting over those
// before it. HeelRows has to precede HeelLines, and RangeOf the traces and the label, since they
// use its result.
void DrawOverlays(TAcqui& a, QImage& target, int index, const TDrawRect& rect, int labelStyle, const TMesures* marks,
                  std::vector<OverlayOp>* journal)
{
    // The walkway's own drawing takes over completely here; the journal is not handed on, so it
    // receives nothing.
    if (a.TypeAcq == kAcqWalkway) {
        if (!gWalkwayOverlayHook || !gWalkwayOverlayHook(a, target, index, rect, marks))
            lib::DebugOut(QStringLiteral("curLUAcq = nil"));
        return;
    }
    if (!Drawable(target) || a.Plate.NbCapX == 0 || a.Plate.NbCapY == 0)
        return;
    TViewState& view = ViewOf(a);
    const int w = int(std::clamp<std::int64_t>(rect.Width(), 0, 0xFFFF));
    const int h = int(std::clamp<std::int64_t>(rect.Height(), 0, 0xFFFF));
    const double zoom = double(view.Zoom) * 0.01;
    // Cell sizes include the zoom: 480 pixels over 48 columns at zoom 200 give 20. The pan below
    // is then 400 pixels, and 0 at zoom 100; it is stored in the view, where the trace and mark
    // placement read it.
    const double cw = double(float(double(w) / a.Plate.NbCapX * zoom));
    const double ch = double(float(double(h) / a.Plate.NbCapY * zoom));
    view.PanX = view.PanY = RoundPixel((double(view.Zoom) - 100) * 4);
    TraceRange range;
    {
        // The inner block ends the canvas, and its painter with it, before DrawPhaseBar gets the
        // picture, because Qt allows only one active painter on an image. The range is declared
        // outside as the phase bar needs it.
        OverlayCanvas canvas(target, w, h, journal);
        OverlayFrame f{a, view, canvas, index, rect, w, h, cw, ch};
        f.iconsPrint = gDrawToFile || gDrawToClipboard;
        canvas.SetPen(OverlayColour(kColMarks));
        canvas.SetTextColour(OverlayColour(kColText));
        canvas.SetOpaque(false, OverlayColour(kColBackground));
        FrameDecoration(f, labelStyle);
        PositionGuide(f);
        HeelRows(f);
        HeelLines(f);
        range = RangeOf(f);
        PlateTrace(f, range);
        FootTraces(f, range);
        MaxTrace(f, range);
        ImageLabel(f, range.marker);
        LoadShares(f);
        // From here texts get a background, so that marks stay readable over the cells;
        // PeakRatioBand switches it off again for itself.
        canvas.SetOpaque(true, OverlayColour(kColBackground));
        DrawMarks(f, marks);
        DrawIconsAndGeometry(f);
        PeakRatioBand(f);
    }
    if (a.TypeAcq == kAcqDynamic && lib::gPhaseBar && lib::gCoPTracePlate)
        DrawPhaseBar(a, target, range.first, range.last, ch, cw);
}

} // namespace norv::engine
