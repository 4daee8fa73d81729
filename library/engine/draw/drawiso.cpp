// The iso-pressure view and the values view of one image.
#include "library/engine/recording/acqui.h"
#include "drawbuffers.h"
#include "drawlater.h"
#include "drawview.h"
#include "isolevels.h"
#include "palette.h"
#include "library/base/config.h"
#include "library/base/settings.h"
#include "library/engine/draw/viewstate.h"

#include <QFont>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <span>

namespace norv::engine {

namespace {

// What the iso and values views share: the image, the grid and the cell placement.
struct CellGrid {
    // Points at image bytes held elsewhere, row after row with nx bytes each; the grid does not
    // free them.
    const std::uint8_t* image = nullptr;
    int nx = 0, ny = 0, w = 0, h = 0;
    int a = 0, b = 0; // half-sizes of a cell
    // Pixel centre of each column and each row.
    std::vector<int> xs, ys;
};

// Fills the grid and returns false if anything needed for drawing is missing; the views must not
// use the grid or Colour in that case.
bool PrepareGrid(TAcqui& acqui, QImage& target, int index, const TDrawRect& rect, CellGrid& g)
{
    TViewState& view = ViewOf(acqui);
    // Moves the enlarged image back by 4 pixels per percent of zoom on both axes: 100 gives 0, 150
    // gives 200.
    view.PanX = view.PanY = RoundPixel((double(view.Zoom) - 100.0) * 4.0);
    g.w = int(rect.Width());
    g.h = int(rect.Height());
    g.image = ImageIn(acqui.Images, acqui, index);
    // GridOf supplies nx and ny, and this test has to pass before they are used as divisors below.
    if (!GridOf(acqui, &g.nx, &g.ny) || !g.image || g.w <= 0 || g.h <= 0 || !Drawable(target) || !gPalette)
        return false;
    const double zoom = double(view.Zoom) * 0.01;
    const double cw = double(g.w) / g.nx * zoom;
    const double ch = double(g.h) / g.ny * zoom;
    // Truncation gives 0 for cells narrower than 2 pixels, and the upper limit keeps a huge zoom
    // within int.
    g.a = int(std::clamp(std::trunc(cw * 0.5), 0.0, double(kMaxCellHalf)));
    g.b = int(std::clamp(std::trunc(ch * 0.5), 0.0, double(kMaxCellHalf)));
    const double scale = view.DrawScale;
    g.xs.resize(std::size_t(g.nx));
    g.ys.resize(std::size_t(g.ny));
    // At zoom 100, 480 pixels over 48 columns make cw 10, so column 2 is centred at 25.5 before
    // shift, pan and scale. DrawScale moves the centres only; the half-sizes above do not include
    // it.
    for (int c = 0; c < g.nx; ++c)
        g.xs[std::size_t(c)] = RoundPixel((c * cw + (cw + 1) * 0.5 - view.ShiftX - view.PanX) * scale);
    for (int r = 0; r < g.ny; ++r)
        g.ys[std::size_t(r)] = RoundPixel((r * ch + (ch + 1) * 0.5 - view.ShiftY - view.PanY) * scale);
    return true;
}

QColor Colour(int index) { return QColor::fromRgb(gPalette->Rgb(index)); }

} // namespace

QString ValueText(std::uint8_t value, std::uint8_t max)
{
    if (max == 0)
        return {};
    const int percent = RoundPixel(double(value) / max * 100.0);
    // The maximum shows as a bare percent sign, which keeps each label to two characters: 64 of
    // 128 gives 50, 128 of 128 gives %.
    return percent >= 100 ? QStringLiteral("%") : QString::number(percent);
}

bool DrawIso(TAcqui& acqui, QImage& target, int index, int labelStyle, const TDrawRect& rect, const TMesures* marks)
{
    CellGrid g;
    if (!PrepareGrid(acqui, target, index, rect, g))
        return false;
    const std::size_t cells = std::size_t(g.nx) * std::size_t(g.ny);
    const std::span<const std::uint8_t> source(g.image, cells);
    // A blank image has no levels: every cell would reach a threshold of 0.
    if (*std::max_element(source.begin(), source.end()) == 0)
        return false;
    std::vector<std::uint8_t>& map = BuffersOf(acqui).isoMap;
    // The buffer stays with the recording between drawings, so codes from the last image are
    // cleared first.
    map.assign(cells, 0);
    ClassifyIsoZones(source, map);
    // Runs after the classification because it works on the map just filled, in two calls that
    // split the plate at column nx / 2.
    if (lib::gIsoContour) {
        MarkOutline(source, map, 1, g.nx, g.nx / 2, g.ny, 1);
        MarkOutline(source, map, 1, g.nx, g.nx, g.ny, g.nx / 2);
    }

    QPainter p(&target);
    p.fillRect(QRect(0, 0, g.w, g.h), Colour(kColBackground));
    QFont font = p.font();
    font.setStyleStrategy(QFont::NoAntialias);
    p.setFont(font);
    p.setPen(gDrawToFile || gDrawToClipboard ? QColor(Qt::white) : Colour(kColText));
    const QColor zone[4] = {Colour(kIsoOutline), Colour(kIsoZone1), Colour(kIsoZone2), Colour(kIsoZone3)};
    const QString labels[3] = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
    // The fill below changes the painter's pen, so the label colour is kept to be set again for
    // each label.
    const QPen textPen = p.pen();
    // Rows run from the last to the first, so where ellipses overlap the one from the lower row
    // number ends on top.
    for (int r = g.ny - 1; r >= 0; --r)
        for (int c = 0; c < g.nx; ++c) {
            const std::uint8_t code = map[std::size_t(r) * g.nx + c];
            // Cells without a zone keep the background. The test also bounds the index into the
            // colour table, which relies on the four codes being consecutive.
            if (code < kIsoOutline || code > kIsoZone3)
                continue;
            const int x = g.xs[std::size_t(c)];
            const int y = g.ys[std::size_t(r)];
            const QColor& colour = zone[code - kIsoOutline];
            // The contour is a dot whatever the fill.
            if (code == kIsoOutline) {
                p.fillRect(QRect(x - 1, y - 1, 2, 2), colour);
                continue;
            }
            const QRect box(x - g.a, y - g.b, 2 * g.a, 2 * g.b);
            if (gIsoFill) {
                p.setPen(colour);
                p.setBrush(colour);
                p.drawEllipse(box);
            }
            if (lib::gIsoLabels) {
                p.setPen(textPen);
                // The outline code has already left the loop body, so the smallest code here is
                // kIsoZone1, label 1.
                p.drawText(box, Qt::AlignCenter, labels[code - kIsoZone1]);
            }
        }
    // Qt allows one active painter on an image, so this one ends before the image is handed to the
    // overlays.
    p.end();

    if (lib::gOverlays)
        DrawOverlays(acqui, target, index, rect, labelStyle, marks);
    // Independent of the overlay switch: a coupled recording gets its trace up to PostSample
    // unless the norm overlay is on.
    if (acqui.TypeAcq == kAcqCoupled && !ViewOf(acqui).NormOverlay)
        DrawCGTrace(acqui, target, acqui.PostSample, rect, labelStyle);
    return true;
}

bool DrawValues(TAcqui& acqui, QImage& target, int index, int labelStyle, const TDrawRect& rect,
                const TMesures* marks)
{
    CellGrid g;
    if (!PrepareGrid(acqui, target, index, rect, g))
        return false;
    const std::size_t cells = std::size_t(g.nx) * std::size_t(g.ny);
    // The first largest byte; a blank image has no percentages.
    const std::uint8_t max = *std::max_element(g.image, g.image + cells);
    if (max == 0)
        return false;

    QPainter p(&target);
    p.fillRect(QRect(0, 0, g.w, g.h), Colour(kColBackground));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(8);
    font.setWeight(QFont::ExtraLight);
    // Draft quality: the digits are not smoothed.
    font.setStyleHint(QFont::SansSerif, QFont::NoAntialias);
    p.setFont(font);
    const QColor text = Colour(kColText);
    const bool outlined = lib::gCellOutlines != 0;
    const std::uint8_t threshold = lib::gNoiseThreshold;
    for (int r = 0; r < g.ny; ++r)
        for (int c = 0; c < g.nx; ++c) {
            const std::uint8_t v = g.image[std::size_t(r) * g.nx + c];
            // Cells below the threshold stay background. With a threshold of 0 even empty cells
            // are drawn, labelled 0.
            if (v < threshold)
                continue;
            const int x = g.xs[std::size_t(c)];
            const int y = g.ys[std::size_t(r)];
            const int ci = ScaleIndexOfValue(&acqui.Plate, v);
            const QRect box(x - g.a, y - g.b, 2 * g.a, 2 * g.b);
            // Cells too small for a box still get their number.
            if (g.a > 0 && g.b > 0) {
                // With outlines off the pen takes the fill colour, so the border cannot be told
                // from the cell.
                p.setPen(outlined ? Colour(kColOutline) : Colour(ci));
                p.setBrush(Colour(ci));
                // A one-pixel pen makes drawRect cover one pixel more than the given width and
                // height, so 1 is taken off to stay within the box.
                p.drawRect(box.adjusted(0, 0, -1, -1));
            }
            p.setPen(text);
            p.drawText(box, Qt::AlignCenter, ValueText(v, max));
        }
    p.end();

    if (lib::gOverlays)
        DrawOverlays(acqui, target, index, rect, labelStyle, marks);
    return true;
}

} // namespace norv::engine
