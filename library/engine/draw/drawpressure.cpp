// The pressure view, its gait-line zone variant and the resampled underlays they share.
#include "library/engine/recording/acqui.h"
#include "drawbuffers.h"
#include "drawlater.h"
#include "drawlinks.h"
#include "drawview.h"
#include "library/engine/recording/imageutils.h"
#include "palette.h"
#include "library/base/config.h"
#include "library/base/liblog.h"
#include "library/base/settings.h"
#include "library/engine/draw/viewstate.h"

#include <algorithm>
#include <utility>

namespace norv::engine {

namespace {

// Clears the part (0, 0, w, h) of the target.
void FillArea(const PixelTarget& t, int w, int h, QRgb colour)
{
    w = std::min(w, t.width);
    h = std::min(h, t.height);
    for (int y = 0; y < h; ++y)
        FillPixels(t.bits + std::ptrdiff_t(y) * t.stride, w, colour);
}

// Colour index of every byte value.
std::array<std::uint8_t, 256> ScaleIndexes(const TAcqui& a)
{
    std::array<std::uint8_t, 256> lut{};
    for (int v = 0; v < 256; ++v)
        lut[std::size_t(v)] = std::uint8_t(ScaleIndexOfValue(&a.Plate, std::uint8_t(v)));
    return lut;
}

// Whether the underlay of a foot was made from the recording's present maximum image.
bool GlobalImageCurrent(const TAcqui& a, int foot)
{
    // Compares bytes, not pointers, so a maximum image changed in place is noticed. An empty copy
    // counts as not current.
    const std::vector<std::uint8_t>& made = ViewOf(a).GlobalSource[std::size_t(foot)];
    const std::uint8_t* now = a.Image(a.NbImages + foot);
    return now && !made.empty() && std::equal(made.begin(), made.end(), now);
}

} // namespace

bool GridOf(const TAcqui& a, int* nx, int* ny)
{
    *nx = a.Plate.NbCapX;
    *ny = a.Plate.NbCapY;
    // The views read nx * ny bytes from an image, so a grid larger than DimImage is refused. The
    // product is formed in qsizetype, and both outputs are set even when the answer is false.
    return *nx > 0 && *ny > 0 && qsizetype(*nx) * *ny <= a.DimImage;
}

const std::uint8_t* ImageIn(const QByteArray& stream, const TAcqui& a, int index)
{
    // The whole image must lie inside the stream: with DimImage 100 and 250 bytes, index 1 ends at
    // 200 and is given, index 2 would end at 300 and gives null. The pointer leads into the
    // stream's own bytes, so it holds only while the stream is not changed.
    if (index < 0 || a.DimImage == 0 || (qsizetype(index) + 1) * a.DimImage > stream.size())
        return nullptr;
    return reinterpret_cast<const std::uint8_t*>(stream.constData()) + qsizetype(index) * a.DimImage;
}

TDrawBuffers& BuffersOf(TAcqui& acqui)
{
    // The buffers are made at the first use and kept by the view state, so later drawings reuse
    // their memory. DrawPressure and DrawZones share xs and ys, so each refills them before it
    // stamps.
    TViewState& view = ViewOf(acqui);
    if (!view.DrawBuffers)
        view.DrawBuffers = std::make_shared<TDrawBuffers>();
    return *view.DrawBuffers;
}

int QualityPasses(int quality)
{
    // Each pass doubles both sides, so the quality equals 1 << passes for 2, 4 and 8. Other
    // values, 0 included, draw the plate's own grid.
    switch (quality) {
    case 2: return 1;
    case 4: return 2;
    case 8: return 3;
    default: return 0;
    }
}

const std::uint8_t* Upsample(const std::uint8_t* source, int w, int h, int passes, std::vector<std::uint8_t> (&work)[2])
{
    if (passes <= 0)
        return source;
    // Each pass reads what the one before wrote, so the two work buffers take turns: three passes
    // write work[0], work[1], work[0], and 10 x 20 grows to 80 x 160. The result lies in a work
    // buffer, or is the source itself without passes, and lasts until that buffer is used again.
    const std::uint8_t* current = source;
    for (int p = 0; p < passes; ++p) {
        std::vector<std::uint8_t>& out = work[p & 1];
        const int w2 = 2 * w;
        const int h2 = 2 * h;
        const std::size_t n = std::size_t(w2) * std::size_t(h2);
        // Buffers only grow, so out.size() may exceed the image, and the length must be taken from
        // the grid.
        if (out.size() < n)
            out.resize(n);
        std::uint8_t* d = out.data();
        // Resample2x leaves the last row and column alone: they must read 0 in a reused buffer.
        if (w < 2 || h < 2) {
            std::fill(d, d + n, 0);
        } else {
            std::fill(d + std::size_t(h2 - 1) * w2, d + n, 0);
            for (int y = 0; y < h2 - 1; ++y)
                d[std::size_t(y) * w2 + w2 - 1] = 0;
        }
        Resample2x(current, d, w, h);
        current = d;
        w = w2;
        h = h2;
    }
    return current;
}

const std::uint8_t* UpsampleOnce(const std::uint8_t* source, int w, int h, int passes, TUpsampled& last)
{
    if (passes <= 0)
        return source;
    const std::size_t n = std::size_t(std::max(w, 0)) * std::size_t(std::max(h, 0));
    const std::uint8_t threshold = lib::gNoiseThreshold;
    // A repeat of the same drawing returns the kept result. The source is compared by content
    // because the same address may hold another image by now, and a new noise threshold also
    // forces a new result.
    if (last.result && last.w == w && last.h == h && last.passes == passes && last.threshold == threshold &&
        last.source.size() == n && std::equal(source, source + n, last.source.begin()))
        return last.result;
    // Cleared first: if an allocation below throws, the next call finds no result instead of a
    // pointer into half-rewritten buffers.
    last.result = nullptr;
    last.source.assign(source, source + n);
    last.result = Upsample(source, w, h, passes, last.work);
    last.w = w;
    last.h = h;
    last.passes = passes;
    last.threshold = threshold;
    return last.result;
}

void PrepareGlobalImages(TAcqui& a)
{
    TViewState& view = ViewOf(a);
    const int q = lib::gDrawQuality;
    const int passes = QualityPasses(q);
    int nx = 0, ny = 0;
    const bool grid = GridOf(a, &nx, &ny);
    std::vector<std::uint8_t> work[2];
    for (int k = 0; k < 2; ++k) {
        // Read only: images shared with a kept copy stay shared.
        const std::uint8_t* maxImage = grid ? std::as_const(a).Image(a.NbImages + k) : nullptr;
        if (!maxImage) {
            view.GlobalImage[k].clear();
            view.GlobalSource[k].clear();
            continue;
        }
        view.GlobalSource[k].assign(maxImage, maxImage + std::size_t(nx) * std::size_t(ny));
        const std::uint8_t* up = Upsample(maxImage, nx, ny, passes, work);
        // Copied out before the next foot reuses work. The length comes from the grid: 10 x 20 at
        // two passes is 40 * 80 = 3200 bytes.
        view.GlobalImage[k].assign(up, up + (std::size_t(nx) << passes) * (std::size_t(ny) << passes));
    }
    view.GlobalQuality = std::uint8_t(q);
}

bool DrawPressure(TAcqui& a, QImage& target, int index, int labelStyle, const TDrawRect& rect, const TMesures* marks)
{
    TViewState& view = ViewOf(a);
    const bool walkway = a.TypeAcq == kAcqWalkway;
    if (walkway && index > a.NbImages) {
        lib::DebugOut("no img invalid");
        return false;
    }
    // Zooming spreads the cells away from the top left corner, and the pan pulls them back: zoom
    // 100 gives 0, zoom 150 gives 200 pixels on both axes. DrawPhaseBar subtracts the same pan.
    if (!walkway)
        view.PanX = view.PanY = RoundPixel((double(view.Zoom) - 100.0) * 4.0);
    const bool step = gStepStream && !walkway;
    int nx = 0, ny = 0;
    const int w = rect.Width();
    const int h = rect.Height();
    const std::uint8_t* source = ImageIn(step ? a.StepImages : a.Images, a, index);
    if (!GridOf(a, &nx, &ny) || !source || w <= 0 || h <= 0 || !Drawable(target) || !gPalette)
        return false;

    const int q = lib::gDrawQuality;
    const int passes = QualityPasses(q);
    const int W = nx << passes;
    const int H = ny << passes;
    TDrawBuffers& buf = BuffersOf(a);

    // The footprint of the foot's maximum image under the image.
    const std::uint8_t* under = nullptr;
    int s = 1;
    if (lib::gMaxUnderlay) {
        // -1 means no underlay. A step view takes the foot that DrawSteps put in GlobalStep. A
        // dynamic recording splits at (NbImages - 1) / 2, so of 10 images 0 to 4 belong to foot 0
        // and 5 to 9 to foot 1.
        int foot = -1;
        if (step)
            foot = view.GlobalStep;
        else if (a.TypeAcq == kAcqDynamic)
            foot = index > (a.NbImages - 1) / 2 ? 1 : 0;
        if (foot == 0 || foot == 1) {
            // Buffers prepared at another quality have another row length: prepare them again.
            const std::size_t cells = std::size_t(W) * std::size_t(H);
            if (view.GlobalQuality != q || view.GlobalImage[foot].size() != cells || !GlobalImageCurrent(a, foot))
                PrepareGlobalImages(a);
            // Tested again because a foot without a maximum image is still empty after preparing.
            if (view.GlobalImage[foot].size() == cells)
                under = view.GlobalImage[foot].data();
        }
        // At these qualities the underlay is drawn once per plate row: at quality 4 a plate of 20
        // rows has H = 80, and rows 0, 4 .. 76 are taken.
        s = q == 4 ? 4 : q == 8 ? 8 : 1;
    }

    const std::uint8_t* image = UpsampleOnce(source, nx, ny, passes, buf.pressure);

    const double zoom = double(view.Zoom) * 0.01;
    const double cw = double(w) / W * zoom;
    const double ch = double(h) / H * zoom;
    buf.pressureStamps.Prepare(MakeCellHalfSizes(cw, ch, q, lib::gSettings.minCellHalf), lib::gCellRectangles != 0);
    // The target's (0, 0) is already the rectangle's corner, so Left counts only for a step view,
    // whose right half starts at mid-picture.
    const int x0 = step ? rect.Left : 0;
    const double shiftX = walkway ? 0.0 : view.ShiftX;
    const double shiftY = walkway ? 0.0 : view.ShiftY;
    const double scale = walkway ? 1.0 : double(view.DrawScale);
    // Cell centres: with cw 10 and no shift, pan or scale, columns 0 and 1 lie at 5.5 and 15.5
    // before rounding. Shift and pan come off before the scale, so they are in unscaled pixels.
    buf.xs.resize(std::size_t(W));
    buf.ys.resize(std::size_t(H));
    for (int c = 0; c < W; ++c)
        buf.xs[std::size_t(c)] = RoundPixel((c * cw + (cw + 1) * 0.5 - shiftX - view.PanX) * scale) + x0;
    for (int r = 0; r < H; ++r)
        buf.ys[std::size_t(r)] = RoundPixel((r * ch + (ch + 1) * 0.5 - shiftY - view.PanY) * scale);

    const TPalette& pal = *gPalette;
    const bool outlined = lib::gCellOutlines != 0;
    std::array<QRgb, 101> brush{};
    std::array<QRgb, 101> pen{};
    for (int i = 1; i <= 100; ++i) {
        brush[std::size_t(i)] = pal.Rgb(i);
        pen[std::size_t(i)] = outlined ? pal.Rgb(kColOutline) : brush[std::size_t(i)];
    }
    // DrawSteps can draw two halves into one picture that DrawView has already cleared. A step
    // view therefore passes an empty background area, or the second half would wipe the first.
    PixelTarget t(target);
    // The underlay first, then the image, a row of cells at a time.
    Background background(t, step ? 0 : w, step ? 0 : h, pal.Rgb(kColBackground));
    const CellStamps& stamps = buf.pressureStamps;
    const int* xs = buf.xs.data();
    const int* ys = buf.ys.data();
    const std::uint8_t threshold = lib::gNoiseThreshold;
    if (under) {
        const QRgb fill = pal.Rgb(kColFootprint);
        const QRgb outline = outlined ? pal.Rgb(kColOutline) : fill;
        const CellLook look(threshold, [&](std::uint8_t) { return CellLook::Cell{kFullCell, fill, outline}; });
        for (int r = 0; r < H; r += s)
            stamps.DrawRow(t, ys[r], under + std::size_t(r) * W, xs, W, s, look, buf.row, &background);
    }

    const auto lut = ScaleIndexes(a);
    const bool full = lib::gCellFullSize != 0;
    // Unless full cells are asked for, the colour index also selects the stamp size.
    const CellLook look(threshold, [&](std::uint8_t v) {
        const std::size_t ci = lut[v];
        return CellLook::Cell{full ? kFullCell : int(ci), brush[ci], pen[ci]};
    });
    for (int r = 0; r < H; ++r)
        stamps.DrawRow(t, ys[r], image + std::size_t(r) * W, xs, W, 1, look, buf.row, &background);
    background.Through(h);

    if (lib::gOverlays)
        DrawOverlays(a, target, index, rect, labelStyle, marks);
    // With NormOverlay set, the dispatcher draws DrawCGNorm over the view in place of this trace.
    if (a.TypeAcq == kAcqCoupled && !view.NormOverlay)
        DrawCGTrace(a, target, a.PostSample, rect, labelStyle);
    return true;
}

bool DrawZones(TAcqui& a, QImage& target, int index, const TDrawRect& rect, int labelStyle, const TMesures* marks)
{
    int nx = 0, ny = 0;
    const int w = rect.Width();
    const int h = rect.Height();
    const std::uint8_t* source = ImageIn(a.Images, a, index);
    if (!GridOf(a, &nx, &ny) || !source || w <= 0 || h <= 0 || !Drawable(target) || !gPalette)
        return false;
    const int q = lib::gDrawQuality;
    const int passes = QualityPasses(q);
    const int W = nx << passes;
    const int H = ny << passes;
    TDrawBuffers& buf = BuffersOf(a);

    const std::uint8_t* under = nullptr;
    if (lib::gMaxUnderlay) {
        const std::uint8_t* u = source;
        // A dynamic recording takes the maximum image of the index's foot. If that foot has none,
        // u is null and no underlay is drawn.
        if (a.TypeAcq == kAcqDynamic)
            u = std::as_const(a).Image(index > (a.NbImages - 1) / 2 ? a.NbImages + 1 : a.NbImages);
        if (u)
            under = Upsample(u, nx, ny, passes, buf.underlay);
    }
    // Uses its own work buffers, because under may still point into buf.underlay.
    const std::uint8_t* image = Upsample(source, nx, ny, passes, buf.image);

    const double cw = double(w) / W;
    const double ch = double(h) / H;
    buf.zoneStamps.Prepare(MakeCellHalfSizes(cw, ch, q, lib::gSettings.minCellHalf), lib::gCellRectangles != 0);
    // Moves the fine cells toward the middle of their plate cell: at quality 4 with cw 10, dx is
    // 15 and column 0 lands at 5 + 15 = 20, half of the 40 pixels its plate cell spans.
    double offset = 0;
    switch (q) {
    case 2: offset = 0.5; break;
    case 4: offset = 1.5; break;
    case 8: offset = 3.75; break;
    default: break;
    }
    const int dx = RoundPixel(cw * offset);
    const int dy = RoundPixel(ch * offset);
    buf.xs.resize(std::size_t(W));
    buf.ys.resize(std::size_t(H));
    for (int c = 0; c < W; ++c)
        buf.xs[std::size_t(c)] = RoundPixel(c * cw + cw * 0.5) + dx;
    for (int r = 0; r < H; ++r)
        buf.ys[std::size_t(r)] = RoundPixel(r * ch + ch * 0.5) + dy;

    const TPalette& pal = *gPalette;
    const bool outlined = lib::gCellOutlines != 0;
    const QRgb grey = qRgb(192, 192, 192);
    const QRgb orange = qRgb(255, 149, 2);
    // Indexed by zone: zone 0 is filled with the background colour and edged in the text colour,
    // zones 1 and 2 are grey and orange.
    const QRgb brush[3] = {pal.Rgb(kColBackground), grey, orange};
    const QRgb pen[3] = {pal.Rgb(kColText), outlined ? pal.Rgb(kColOutline) : grey,
                         outlined ? pal.Rgb(kColOutline) : orange};

    PixelTarget t(target);
    FillArea(t, w, h, pal.Rgb(kColBackground));
    const std::uint8_t threshold = lib::gNoiseThreshold;
    if (under) {
        const QRgb fill = pal.Rgb(kColFootprint);
        const QRgb outline = outlined ? pal.Rgb(kColOutline) : fill;
        for (int r = 0; r < H; ++r)
            for (int c = 0; c < W; ++c)
                if (under[std::size_t(r) * W + c] >= threshold)
                    buf.zoneStamps.Draw(t, buf.xs[std::size_t(c)], buf.ys[std::size_t(r)], kFullCell, fill, outline);
    }
    // The zones come from the per-image results; without them only the underlay shows.
    if (drawlinks::ZonesOf) {
        const drawlinks::ZoneRule zoneOf = drawlinks::ZonesOf(a, index, a.Foot, std::max(q, 1));
        const bool full = lib::gCellFullSize != 0;
        for (int r = 0; r < H; ++r)
            for (int c = 0; c < W; ++c) {
                if (image[std::size_t(r) * W + c] < threshold)
                    continue;
                // z indexes brush and pen, which have three entries, so a result of 5 is drawn as
                // zone 2.
                const int z = std::clamp(zoneOf(c, r), 0, 2);
                buf.zoneStamps.Draw(t, buf.xs[std::size_t(c)], buf.ys[std::size_t(r)], full ? kFullCell : z, brush[z],
                                    pen[z]);
            }
    }
    if (lib::gOverlays)
        DrawOverlays(a, target, index, rect, labelStyle, marks);
    return true;
}

} // namespace norv::engine
