/*
 * Draws the traces of a posturology or coupled recording into an image, with the grid, axes, norm
 * rectangle, ellipse and feet that go with them. MakeFrame first gathers the recording's geometry
 * and the view's shift and zoom into a Frame, which turns platform lengths or plate cells into
 * pixels for the drawing helpers. DrawCGTrace calls these helpers in painting order, so later
 * items cover earlier ones. Samples are read pair by pair from the recording's byte arrays. The
 * current norm is a global that must be set before the call.
 */
#include "cgtrace.h"

#include "library/base/config.h"
#include "library/base/globals.h"
#include "library/base/liblog.h"
#include "library/base/settings.h"
#include "library/engine/draw/palette.h"
#include "library/engine/draw/viewstate.h"
#include "library/engine/recording/acqui.h"
#include "posturosway.h"
#include "resultposturo.h"

#include <QPainter>
#include <cmath>
#include <numbers>

namespace norv::posturo {

// Filled by DrawMultiCG and read by DrawCGNorm. Index k means the same slot in each array, and the
// norms may be empty.
SlotArrays gSlotArrays;
// Norm of the slot being drawn. When it is empty no rectangle is drawn, even with the norm tool
// on.
std::optional<NormArea> gCurrentNorm;

namespace {

// Height of an equilateral triangle of side 400: 200 times the square root of 3. The sensor
// markers stand on its corners, and a third of it, 115.47, is the height of its centre above the
// base.
constexpr double kTriangle = 346.41016;
// Cosine and sine of 15 degrees, the angle by which the guide's feet turn outwards.
const double kCos15 = std::cos(std::numbers::pi / 12);
const double kSin15 = std::sin(std::numbers::pi / 12);

// The value is limited before the conversion, as lround has no defined result for a number too
// large for its type. Infinite and NaN values give 0.
int RoundPx(double v) { return std::isfinite(v) ? int(std::lround(std::clamp(v, -1e7, 1e7))) : 0; }

QColor Colour(int index) { return engine::gPalette ? QColor(engine::gPalette->Rgb(index)) : QColor(Qt::black); }

// Where the series' points go in the drawing.
struct Frame {
    // w and h are the drawing's size in pixels, and R is the real width that w stands for. Y0 is
    // the pixel row of platform height 0, before shift and zoom; cw and ch are the pixel size of a
    // plate cell.
    double w = 0, h = 0, R = 440, Y0 = 0, cw = 0, ch = 0;
    int N = 0;
    bool coupled = false;
    double colShift = 0, rowShift = 0; // cells, FeetLayout 4 in coupled mode
    double shiftX = 0, shiftY = 0, scale = 1;
    double footPos = 0;

    // The shift is taken off before the zoom: pixel 150 with a shift of 100 and a scale of 2 lands
    // on 100.
    QPointF Scaled(double px, double py) const { return {(px - shiftX) * scale, (py - shiftY) * scale}; }
    QPointF Platform(double x, double y) const
    {
        // Platform x runs from the middle of the drawing and y upwards from Y0. With w = 880 and R
        // = 440, x = 10 falls at 440 + 20 = 460 before shift and zoom.
        return Scaled(w / 2 + w * x / R + colShift * cw, Y0 - h * y / R + rowShift * ch);
    }
    QPointF Plate(double x, double y) const
    {
        // Half a cell is added so that a whole number falls on the cell's centre: with cells 10
        // pixels wide, column 3 is drawn at 35.
        return Scaled((x + colShift) * cw + cw / 2, (y + rowShift) * ch + ch / 2);
    }
};

// Sets the origin, scale and sample count for the current mode. In coupled mode the width comes
// from the plate; in posturology mode R keeps its 440.
Frame MakeFrame(const engine::TAcqui& a, double w, double h)
{
    const engine::TViewState& view = engine::ViewOf(a);
    Frame f;
    f.w = w;
    f.h = h;
    f.coupled = !lib::gPosturoMode;
    if (f.coupled) {
        // A recording without a plate geometry is drawn at the platform's reference width.
        const double plateWidth = a.Plate.NbCapX * double(a.Plate.DimCapX);
        if (plateWidth > 0)
            f.R = plateWidth;
        // A recording without columns or rows gets a cell size of 0 instead of a division by zero.
        f.cw = a.Plate.NbCapX ? w / a.Plate.NbCapX : 0;
        f.ch = a.Plate.NbCapY ? h / a.Plate.NbCapY : 0;
        // NbImages counts 5 images per second here, so 50 images at 40 Hz stand for 50 * 40 * 0.2
        // = 400 samples.
        f.N = int(std::lround(a.NbImages * double(a.Frequence) * 0.2));
        f.Y0 = h - h * (kTriangle / 3 - 11) / f.R;
        if (a.FeetLayout == 4) {
            f.colShift = a.ColShift;
            f.rowShift = a.RowShift;
        }
    } else {
        f.N = a.NbImages;
        // The origin is the triangle's centre, with its base 20 above the bottom edge: 115.47 + 20
        // = 135.47. For h = 440 and R = 440 that is row 304.53.
        f.Y0 = h - h * (kTriangle / 3 + 20) / f.R;
    }
    f.shiftX = view.ShiftX;
    f.shiftY = view.ShiftY;
    f.scale = view.DrawScale;
    f.footPos = a.FootPos;
    return f;
}

// One trace: a pair (0, 0) is a missing sample and breaks the line.
template <typename PointOf>
void DrawSeries(QPainter& p, int count, PointOf pointOf)
{
    // True at the start and after a missing sample, so that no line is drawn across the gap.
    bool first = true;
    QPoint previous;
    for (int i = 0; i < count; ++i) {
        std::optional<QPointF> q = pointOf(i);
        if (!q) {
            first = true;
            continue;
        }
        const QPoint at(RoundPx(q->x()), RoundPx(q->y()));
        // The first point of a piece is drawn as a small square, which keeps an isolated sample
        // visible. With joined traces off, each point is drawn this way.
        if (first || !lib::gJoinedTraces) {
            p.drawRect(QRect(at, QSize(2, 2)));
        } else {
            p.drawLine(previous, at);
        }
        previous = at;
        first = false;
    }
}

// Reads the pair starting at float `floatIndex` of sample i. A pair outside the array is treated
// like a missing one, so callers may ask for any index.
std::optional<QPointF> PairAt(const QByteArray& series, const engine::TAcqui& a, int i, int floatIndex)
{
    // A sample has two floats per pair, four bytes each: i = 3 with 2 pairs per sample and
    // floatIndex 2 gives (12 + 2) * 4 = byte 56.
    const qsizetype at = (qsizetype(i) * 2 * a.PairsPerSample + floatIndex) * 4;
    if (at < 0 || at + 8 > series.size())
        return std::nullopt;
    float xy[2];
    // Copied rather than read through a float pointer, since the byte array promises no float type
    // or alignment.
    std::memcpy(xy, series.constData() + at, sizeof xy);
    if (xy[0] == 0 && xy[1] == 0)
        return std::nullopt;
    return QPointF(xy[0], xy[1]);
}

// Takes the ellipse from the computed parameters and not from the trace on screen, so it covers
// the whole series even when fewer samples are drawn.
void DrawEllipse(engine::TAcqui& a, QPainter& p, const Frame& f)
{
    TResultPosturo r(a);
    r.PlaceFeet(0);
    r.SampleCount = int(r.Layout().SampleCount(a.PostSamples));
    float block[kBlock1Size] = {};
    if (!r.CalcParameters(false, false, block))
        return;
    const double length = lib::gUnitFactorLength != 0 ? lib::gUnitFactorLength : 1;
    // Centre, half axes and angle in radians of the ellipse, by their position in the result
    // block.
    const double xm = block[11], ym = block[12], A = block[27], B = block[28], angle = block[29];
    // The results are in the display unit, so they are divided by its factor before Platform,
    // which expects unconverted lengths. A factor of 0 was replaced by 1 above.
    const auto at = [&](double x, double y) { return f.Platform(x / length, y / length); };
    p.setPen(QPen(Colour(117), 2));
    const engine::TViewState& view = engine::ViewOf(a);
    if (view.ToolFlags[kToolEllipse]) {
        const int n = std::max(f.N, 4);
        QPolygonF polygon;
        double xmin = 1e300, xmax = -1e300, ymin = 1e300, ymax = -1e300;
        // j includes n, so the last point falls on the first and closes the outline. At least 4
        // segments are used, however short the series.
        for (int j = 0; j <= n; ++j) {
            const double t = 2 * std::numbers::pi * j / n;
            // Point at angle t of an ellipse turned by `angle`. With A = 10, B = 5 and angle 0, t
            // = 0 gives (xm + 10, ym) and a quarter turn gives (xm, ym + 5).
            const double x = A * std::cos(t) * std::cos(angle) - B * std::sin(t) * std::sin(angle) + xm;
            const double y = A * std::cos(t) * std::sin(angle) + B * std::sin(t) * std::cos(angle) + ym;
            xmin = std::min(xmin, x);
            xmax = std::max(xmax, x);
            ymin = std::min(ymin, y);
            ymax = std::max(ymax, y);
            polygon << at(x, y);
        }
        p.drawPolyline(polygon);
        if (lib::gSettings.valEllipse) {
            lib::LogLine(QString::asprintf("Xmax = %.02f ; Xmin = %.02f ; Ymax = %.02f ; Ymin = %.02f", xmax, xmin,
                                           ymax, ymin));
            lib::LogLine(QString::asprintf("dX = %.02f ; dY = %.02f", xmax - xmin, ymax - ymin));
        }
    }
    // Independent of the outline's flag: the axis along A is drawn from one end to the other
    // through the centre.
    if (view.ToolFlags[kToolEllipseAxis])
        p.drawLine(at(xm + A * std::cos(angle), ym + A * std::sin(angle)),
                   at(xm - A * std::cos(angle), ym - A * std::sin(angle)));
}

double FootLength(const engine::TAcqui& a)
{
    // A size outside the table takes the nearest end, which keeps the index valid.
    const int size = std::clamp<int>(a.Pointure, lib::kFootSizeFirst, lib::kFootSizeLast);
    // A table entry of 26.5 gives a length of 265.
    return 10.0 * lib::gFootSizes[size - lib::kFootSizeFirst][0];
}

void DrawFootPictures(engine::TAcqui& a, QPainter& p, const Frame& f)
{
    const engine::TViewState& view = engine::ViewOf(a);
    const QImage* left = view.FootPicture[0].get();
    const QImage* right = view.FootPicture[1].get();
    if (!left || !right || left->isNull() || right->isNull() || f.scale > 3)
        return;
    // The width is five ninths of the length: 270 gives 150.
    const double L = FootLength(a), W = L * 5 / 9;
    const QSize size(RoundPx(W * f.w / f.R * f.scale), RoundPx(L * f.h / f.R * f.scale));
    if (size.width() <= 0 || size.height() <= 0)
        return;
    const QColor brush = Colour(113);
    const auto stamp = [&](const QImage& picture, double x) {
        // The picture's black pixels take the brush colour; the others leave the drawing as it is.
        const QImage scaled = picture.scaled(size).convertToFormat(QImage::Format_RGB32);
        // The top edge is at L - 70.5 and the picture is L high, so the lower edge stays at -70.5
        // whatever the foot size.
        const QPointF corner = f.Platform(x, L - 70.5);
        for (int y = 0; y < scaled.height(); ++y)
            for (int xx = 0; xx < scaled.width(); ++xx)
                if ((scaled.pixel(xx, y) & 0xFFFFFF) == 0) {
                    p.setPen(brush);
                    p.drawPoint(RoundPx(corner.x()) + xx, RoundPx(corner.y()) + y);
                }
    };
    // The left picture ends at -10 and the right one starts at 10. For a width of 150 they span
    // -160 to -10 and 10 to 160.
    stamp(*left, -W - 10);
    stamp(*right, 10);
}

void DrawPlacementGuide(engine::TAcqui& a, QPainter& p, const Frame& f)
{
    // Posturology mode's origin whatever the mode.
    Frame g = f;
    g.Y0 = f.h - f.h * (kTriangle / 3 + 20) / f.R;
    TResultPosturo r(a);
    r.PlaceFeet(1);
    // YRef is overwritten by the next PlaceFeet, so each value is copied out before the other is
    // asked for.
    const double f1 = r.YRef;
    r.PlaceFeet(2);
    const double f2 = r.YRef;
    p.setPen(QPen(Colour(101), 1));
    p.setBrush(Qt::NoBrush);
    const double x = (f.w / 2 - f.shiftX) * f.scale;
    for (double value : {f1, f2}) {
        const double y = (g.Y0 - f.h * value / f.R - f.shiftY) * f.scale;
        p.drawEllipse(QRect(QPoint(RoundPx(x - 5) - 2, RoundPx(y - 5) - 2), QPoint(RoundPx(x + 10), RoundPx(y + 10))));
        // Only the second reference also gets a horizontal line, 100 pixels long.
        if (value == f2)
            p.drawLine(QPointF(x - 50, y), QPointF(x + 50, y));
    }
    p.setPen(QPen(Colour(113), 2));
    const double L = FootLength(a);
    // The guide shows the standard place of the feet, so the recording's own cell shifts are left
    // out.
    g.colShift = g.rowShift = 0;
    // Each foot is a rectangle of L by 107 turned 15 degrees outwards from p0, mirrored by the
    // sign s. For L = 270 and s = 1, p1 is about (77.4, 180.3).
    for (double s : {-1.0, 1.0}) {
        const QPointF p0(s * 7.489, -80.47);
        const QPointF p1(s * (7.489 + L * kSin15), -80.47 + L * kCos15);
        const QPointF p2 = p1 + QPointF(s * 107 * kCos15, -107 * kSin15);
        const QPointF p3(s * (7.489 + 107 * kCos15), -80.47 - 107 * kSin15);
        const QPointF toe(s * 114.489 * kCos15, -80.47 - 107 * kSin15);
        const auto map = [&](QPointF q) { return g.Platform(q.x(), q.y()); };
        p.drawLine(map(p0), map(toe));
        p.drawLine(map(p0), map(p1));
        p.drawLine(map(p1), map(p2));
        p.drawLine(map(p2), map(p3));
    }
}

// Called twice by DrawCGTrace, for the grid before the traces and for the axes after them.
void DrawGridAndAxes(const engine::TAcqui& a, QPainter& p, const Frame& f, bool grid, bool axes)
{
    const int g = GridStep(float(f.scale));
    // Pixels between two lines before zoom: a step of 50 with w = 880 and R = 440 gives 100.
    const double pitch = g * f.w / f.R;
    if (pitch <= 0 || !std::isfinite(pitch)) // a zero-width drawing has no grid
        return;
    const double length = lib::gUnitFactorLength;
    const double w = f.w, h = f.h;
    const auto range = [&](double from, double to, auto each) {
        // Lines are numbered by whole steps, so k = 0 falls on the centre or axis used by the
        // caller. The limit of 100000 bounds the loop when the pitch is tiny.
        const long first = std::lround(from / pitch), last = std::lround(to / pitch);
        for (long k = first; k <= last && k - first < 100000; ++k)
            each(double(k));
    };
    if (grid) {
        p.setPen(QPen(QColor(128, 128, 128), 1, Qt::DotLine));
        range(-w / 2 - f.shiftX, w / 2 + f.shiftX, [&](double k) {
            const int x = RoundPx((k * pitch + w / 2 - f.shiftX) * f.scale);
            p.drawLine(x, 0, x, RoundPx(h));
            p.drawText(x, RoundPx(h) - 15 + p.fontMetrics().ascent(), QString::number(std::lround(k * length * g)));
        });
        range(-h / 2 - f.shiftY, h / 2 + f.shiftY, [&](double k) {
            const int y = RoundPx((k * pitch + h / 2 - f.shiftY) * f.scale);
            p.drawLine(0, y, RoundPx(w), y);
            // Pixel rows grow downwards while heights grow upwards, hence the sign change in the
            // label.
            p.drawText(1, y + p.fontMetrics().ascent(), QString::number(-std::lround(k * length * g)));
        });
    }
    if (!axes)
        return;
    p.setPen(QPen(Colour(101), 1));
    const double x0 = (w / 2 - f.shiftX) * f.scale;
    // The horizontal axis passes through the feet's reference height, not through the platform's
    // zero.
    const double y0 = (f.Y0 - h * f.footPos / f.R - f.shiftY) * f.scale;
    p.drawLine(QPointF(x0, 0), QPointF(x0, h));
    p.drawLine(QPointF(0, y0), QPointF(w, y0));
    range(-w / 2 - f.shiftX, w / 2 + f.shiftX, [&](double k) {
        const int x = RoundPx((k * pitch + w / 2 - f.shiftX) * f.scale);
        // Ticks within 20 pixels of an edge are dropped, so that their labels are not cut off
        // there.
        if (x > 20 && x < w - 20) {
            p.drawLine(x, RoundPx(y0), x, RoundPx(y0) + 5);
            p.drawText(x - 10, RoundPx(y0) + 10 + p.fontMetrics().ascent(),
                       QString::number(std::lround(k * length * g)));
        }
    });
    range(-y0 - h / 2 - f.shiftY, h / 2 + y0 + f.shiftY, [&](double k) {
        // The origin belongs to the horizontal axis, whose labels already include zero.
        if (k == 0)
            return;
        const int y = RoundPx((f.Y0 - h * f.footPos / f.R + k * pitch - f.shiftY) * f.scale);
        if (y > 20 && y < h - 20) {
            p.drawLine(RoundPx(x0) - 5, y, RoundPx(x0), y);
            p.drawText(RoundPx(x0) - 25, y - 5 + p.fontMetrics().ascent(),
                       QString::number(-std::lround(k * length * g)));
        }
    });
    (void)a;
}

} // namespace

// The scale is rounded to a whole number first: 1.4 gives a step of 50 and 2.5 gives 15. Scales
// that round to something other than 1, 2 or 3 take 10.
int GridStep(float drawScale)
{
    switch (std::lround(drawScale)) {
    case 1: return 50;
    case 2: return 25;
    case 3: return 15;
    default: return 10;
    }
}

QString ZoomText(float drawScale) { return QString::asprintf("Zoom x %3.2f", double(drawScale)); }

// `s` counts from 0: s = 9 of n = 100 at 40 Hz gives "10" and "250 ms". From s = n on the label is
// "G" and the time is that of the whole series, 2500 ms. A zero frequency leaves the time empty.
void TraceLabel(int s, int n, int frequency, QString* label, QString* time)
{
    const bool whole = s >= n;
    *label = whole ? QStringLiteral("G") : QString::number(s + 1);
    time->clear();
    if (frequency != 0)
        *time = QString::asprintf("%.0f ms", (whole ? n : s + 1) * 1000.0 / frequency);
}

// `last` is the index from 0 of the last sample to draw; a value at or beyond the series length
// draws the whole series. The final parameter is not used.
void DrawCGTrace(engine::TAcqui& a, QImage& target, int last, const engine::TDrawRect& rect, int)
{
    const double w = double(rect.Width()), h = double(rect.Height());
    if (target.isNull() || w <= 0 || h <= 0)
        return;
    const engine::TViewState& view = engine::ViewOf(a);
    const Frame f = MakeFrame(a, w, h);
    QPainter p(&target);
    p.setBrush(Qt::NoBrush);
    p.setFont(QFont(QStringLiteral("Sans"), 8));

    if (view.ToolFlags[kToolFootPictures] && lib::gPosturoMode)
        DrawFootPictures(a, p, f);
    if (view.ToolFlags[kToolGuide])
        DrawPlacementGuide(a, p, f);
    DrawGridAndAxes(a, p, f, view.ToolFlags[kToolGrid] != 0, false);

    const int available = int(SampleLayout{a.PairsPerSample, a.HeaderValues}.SampleCount(a.PostSamples));
    // Limited both by the series length and by the samples held: last = 500 with N = 400 and 390
    // samples gives 389, so 390 points. A `last` of -1 gives none.
    const int end = std::min(last < f.N ? last : f.N - 1, available - 1);
    const int count = end + 1;
    if (f.coupled && lib::gCoPTracePlate) {
        p.setPen(QPen(QColor(128, 128, 128), 1));
        DrawSeries(p, count, [&](int i) -> std::optional<QPointF> {
            // The pair at float 0 is in plate cells, while the one at HeaderValues is in platform
            // lengths; hence the different mapping functions.
            auto q = PairAt(a.PostSamples, a, i, 0);
            return q ? std::optional(f.Plate(q->x(), q->y())) : std::nullopt;
        });
    }
    // The trace's pen is taken whether or not the platform trace is drawn: the norm rectangle
    // below is drawn with it.
    p.setPen(QPen(Colour(111), 2));
    if (lib::gPlatformTrace) {
        DrawSeries(p, count, [&](int i) -> std::optional<QPointF> {
            auto q = PairAt(a.PostSamples, a, i, a.HeaderValues);
            return q ? std::optional(f.Platform(q->x(), q->y())) : std::nullopt;
        });
    }
    if (view.ToolFlags[kToolNorm] && gCurrentNorm) {
        const NormArea& n = *gCurrentNorm;
        const auto corner = [&](double x, double y) {
            // Norm heights are measured from the feet's reference, so FootPos is added before the
            // conversion.
            return f.Scaled(f.w * x / f.R + f.w / 2, f.Y0 - f.h * (y + f.footPos) / f.R);
        };
        const QPolygonF box{corner(n.xMin, n.yMin), corner(n.xMax, n.yMin), corner(n.xMax, n.yMax),
                            corner(n.xMin, n.yMax), corner(n.xMin, n.yMin)};
        p.drawPolyline(box);
    }

    p.setPen(Colour(101));
    if (lib::gImageLabel) {
        QString label, time;
        TraceLabel(last, f.N, a.Frequence, &label, &time);
        if (lib::gShowImageCount) {
            label += "/" + QString::number(f.N);
            // Right-aligned by estimate, at 6 pixels a character: "250 ms" starts 36 pixels from
            // the right edge.
            if (!time.isEmpty())
                p.drawText(RoundPx(w - 6.0 * time.size()), 1 + p.fontMetrics().ascent(), time);
        }
        p.drawText(2, 1 + p.fontMetrics().ascent(), label);
    }
    if (f.scale != 1)
        p.drawText(2, RoundPx(h) - 30 + p.fontMetrics().ascent(), ZoomText(float(f.scale)));

    DrawGridAndAxes(a, p, f, false, view.ToolFlags[kToolAxes] != 0);

    if (view.ToolFlags[kToolSensors]) {
        p.setPen(QPen(Qt::red, 1));
        p.setBrush(Qt::red);
        const auto marker = [&](QPointF q) { p.drawEllipse(QRect(RoundPx(q.x()) - 3, RoundPx(q.y()) - 3, 9, 9)); };
        // Coupled mode has a single marker, shown only without zoom. Posturology mode marks the
        // three corners of the triangle at any zoom.
        if (f.coupled) {
            if (f.scale == 1)
                marker(f.Scaled(w / 2, 49 * w / f.R));
        } else {
            for (const QPointF& cell : {QPointF(0, kTriangle + 20), QPointF(-200, 20), QPointF(200, 20)})
                marker(f.Scaled(w / 2 + w * cell.x() / f.R, h - h * cell.y() / f.R));
        }
        p.setBrush(Qt::NoBrush);
    }
    if (view.ToolFlags[kToolEllipse] || view.ToolFlags[kToolEllipseAxis])
        DrawEllipse(a, p, f);

    // Set again here because the markers and the ellipse have changed the pen.
    p.setPen(QPen(Colour(117), 2));
    if (lib::gForceTrace)
        DrawSeries(p, count, [&](int i) -> std::optional<QPointF> {
            auto q = PairAt(a.ForceSamples, a, i, a.HeaderValues);
            return q ? std::optional(f.Platform(q->x(), q->y())) : std::nullopt;
        });
    // The pairs of feet 1 and 2 start at floats 2 and 4 of a sample and are in plate cells, so
    // these traces exist in coupled mode only.
    for (int foot : {1, 2}) {
        if (!f.coupled || !(foot == 1 ? lib::gCoPTraceFoot1 : lib::gCoPTraceFoot2))
            continue;
        DrawSeries(p, count, [&](int i) -> std::optional<QPointF> {
            auto q = PairAt(a.PostSamples, a, i, 2 * foot);
            return q ? std::optional(f.Plate(q->x(), q->y())) : std::nullopt;
        });
    }
}

} // namespace norv::posturo
