// The centre-of-pressure and maximum icons and the foot geometry of static prints: edge lines,
// perpendicular distances, axes, angle and widths.
#include "overlaysteps.h"

#include "palette.h"
#include "library/base/config.h"
#include "library/base/datamodule.h"
#include "library/engine/recording/acqui.h"

namespace norv::engine {

namespace {

constexpr int kFrenchLanguage = 3;

// Ties one image's frame and results together with the icon colour, and turns cell positions into
// canvas pixels by scaling with the cell size and subtracting the pan. It holds references, so it
// must not outlive the frame or the results entry it was built from.
struct Geometry {
    OverlayFrame& f;
    const TResults& t;
    QRgb iconColour;

    // The offset o counts whole cells and is added before scaling: with cw = 8, column 4 gives 32
    // for o = 0 and 40, the cell's far side, for o = 1, less the pan.
    int LineX(double u, int o) const { return RoundPixel((u + o) * f.cw) - f.view.PanX; }
    int LineY(double v) const { return RoundPixel(v * f.ch) - f.view.PanY; }
    // The canvas takes an icon's top-left corner, and the centre-of-pressure cross meets 5 pixels
    // in. Column 4 at cw = 8 gives 32 + 4 - 5 = 31, so the cross falls on 36, the middle of the
    // cell.
    void IconAtCentre(OverlayIcon icon, const TResultPoint& p) const
    {
        f.canvas.Icon(icon, RoundPixel(p.Column * f.cw + f.cw * 0.5 - 5 - f.view.PanX),
                      RoundPixel(p.Row * f.ch + f.ch * 0.5 - 5 - f.view.PanY), iconColour);
    }
    // Without the half cell the point lands on the cell's corner: column 4 at cw = 8 puts the icon
    // at 27 and its middle at 32.
    void IconAtCorner(OverlayIcon icon, const TResultPoint& p) const
    {
        f.canvas.Icon(icon, RoundPixel(p.Column * f.cw - 5 - f.view.PanX), RoundPixel(p.Row * f.ch - 5 - f.view.PanY),
                      iconColour);
    }
    // Line `kind` between two columns, through cell corners (offset o) or cell centres.
    void AxisLine(int kind, int from, int to, int o, bool centres) const
    {
        // The line is row = a * column + b. The two values are used only when the results report
        // 1; otherwise nothing is drawn.
        float a = 0, b = 0;
        if (t.GetAxisLine(kind, &a, &b) != 1)
            return;
        // The row is rounded to a whole cell before it is scaled, so both ends sit on cell corners
        // or centres: a = 0.5 and b = 1 give row 3 at column 4.
        auto v = [&](int u) { return RoundPixel(double(a) * u + double(b)); };
        if (centres) {
            auto x = [&](int u) { return RoundPixel(u * f.cw + f.cw * 0.5) - f.view.PanX; };
            auto y = [&](int u) { return RoundPixel(v(u) * f.ch + f.ch * 0.5) - f.view.PanY; };
            f.canvas.Line(x(from), y(from), x(to), y(to));
        } else {
            f.canvas.Line(LineX(from, o), LineY(v(from)), LineX(to, o), LineY(v(to)));
        }
    }
};

QString Letter(bool left)
{
    // Without a main data module the letters fall back to the French pair, g and d.
    const int language = lib::gMain ? lib::gMain->IvMainDico.language() : kFrenchLanguage;
    if (language == kFrenchLanguage)
        return left ? QStringLiteral("g") : QStringLiteral("d");
    return left ? QStringLiteral("l") : QStringLiteral("r");
}

QString Cm(const QString& name, double value) { return name + QString::asprintf("=%2.1f cm", value); }

// Edge lines, the perpendiculars from the half centres and the distance to the heel line.
void EdgesAndDistances(const Geometry& g)
{
    OverlayFrame& f = g.f;
    OverlayCanvas& c = f.canvas;
    const TResults& t = g.t;
    const int last = f.a.Plate.NbCapY - 3;
    // Kinds 2 and 7 are drawn along the far side of their column, kinds 3 and 6 along the near
    // side.
    for (int kind : {2, 3, 6, 7})
        g.AxisLine(kind, 0, last, kind == 2 || kind == 7 ? 1 : 0, false);
    // Distances start at a cell's centre, so half a sensor is added to reach the cell's side. The
    // factor 0.1 then gives centimetres: a distance of 30 with DimCapX = 8 prints as 3.4 cm.
    const double half = f.a.Plate.DimCapX * 0.5;
    const int left = f.rect.Left, right = f.rect.Right, bottom = f.rect.Bottom;
    Perpendicular p;
    if (t.PerpendicularFoot(2, t.CoPLeft, &p) == 1) {
        c.Line(f.CentreX(t.CoPLeft.Column), f.CentreY(t.CoPLeft.Row),
               RoundPixel((p.Foot.Column + 1) * f.cw - f.view.PanX), RoundPixel(p.Foot.Row * f.ch - f.view.PanY));
        c.Text(left + 10, bottom - 104, Cm(QLatin1Char('d') + lib::Tr(QStringLiteral("G")), (p.Distance + half) * 0.1));
    }
    if (t.PerpendicularFoot(3, t.CoPRight, &p) == 1) {
        c.Line(f.CentreX(t.CoPRight.Column), f.CentreY(t.CoPRight.Row),
               RoundPixel(p.Foot.Column * f.cw - f.view.PanX), RoundPixel(p.Foot.Row * f.ch - f.view.PanY));
        c.Text(right - 90, bottom - 104, Cm(QLatin1Char('d') + lib::Tr(QStringLiteral("D")), (p.Distance + half) * 0.1));
    }
    // The heel line is taken as level only when the two heel rows differ by less than 2; the left
    // row then serves for both. With heel row 20, centre row 12.5 and DimCapY = 8 the text is
    // d=6.0 cm.
    if (std::abs(f.heelRight - f.heelLeft) < 2 && t.CoP.Valid) {
        const int x = f.CentreX(t.CoP.Column);
        c.Line(x, f.CentreY(t.CoP.Row), x, RoundPixel(f.heelLeft * f.ch + f.ch * 0.5 - f.view.PanY));
        c.SetTextColour(OverlayColour(kColText));
        c.Text(right - 90, bottom - 143,
               QString::asprintf("d=%2.1f cm", (f.heelLeft - double(t.CoP.Row)) * f.a.Plate.DimCapY * 0.1));
    }
}

// The widths of both feet at a pair of quadrant points, by the axes of `leftKind` and the next.
void Widths(const Geometry& g, int leftKind, const std::array<TResultPoint, 4>& points, bool halfSensor)
{
    OverlayFrame& f = g.f;
    OverlayCanvas& c = f.canvas;
    const double dim = f.a.Plate.DimCapX;
    const int left = f.rect.Left + 10, right = f.rect.Right - 90, bottom = f.rect.Bottom;
    for (int side = 0; side < 2; ++side) {
        const bool isLeft = side == 0;
        for (int rear = 0; rear < 2; ++rear) {
            // The points are stored pair by pair, left before right: 0 and 1 are the first pair, 2
            // and 3 the second.
            const TResultPoint& p = points[std::size_t(rear * 2 + side)];
            FootWidth width;
            // A width that can't be worked out leaves out its own line and texts only; the other
            // points are still drawn.
            if (g.t.FootWidthAt(leftKind + side, p, &width) != 1)
                continue;
            // The cut moved one column to the right is the one whose distance gets the whole
            // sensor below: Cut1 for the left foot, Cut2 for the right.
            c.Line(g.LineX(width.Cut2.Column, isLeft ? 0 : 1), g.LineY(width.Cut2.Row),
                   g.LineX(width.Cut1.Column, isLeft ? 1 : 0), g.LineY(width.Cut1.Row));
            // The edge that lies on the cell's far side gets a whole sensor, or half for the maxima.
            double d1 = width.Distance1, d2 = width.Distance2;
            // With a sensor of 8, distances 40 and 30 become 44 and 34 for the maxima, but 48 and
            // 30 for a left foot's centres of pressure.
            if (halfSensor) {
                d1 += dim * 0.5;
                d2 += dim * 0.5;
            } else if (isLeft) {
                d1 += dim;
            } else {
                d2 += dim;
            }
            const QString letter = Letter(isLeft);
            const int x = isLeft ? left : right;
            // The first pair is numbered 1 and 2, the second 3 and 4. Their four texts stand 13
            // pixels apart, the canvas's font size, just below the edge distance at 104.
            const int n = rear ? 3 : 1;
            c.Text(x, bottom - (rear ? 65 : 91), Cm(letter + QString::number(n), d1 * 0.1));
            c.Text(x, bottom - (rear ? 52 : 78), Cm(letter + QString::number(n + 1), d2 * 0.1));
        }
    }
}

void Angle(const Geometry& g)
{
    float angle = 0;
    if (g.t.AxisAngle(2, &angle) == 1)
        g.f.canvas.Text(g.f.rect.Right - 90, g.f.rect.Bottom - 156, QString::asprintf("Angle=%2.1f °", double(angle)));
}

// Static and single-frame prints.
void StaticGeometry(const Geometry& g)
{
    OverlayFrame& f = g.f;
    const TResults& t = g.t;
    // With neither switch on only the icons are drawn; with both, the edges and distances are
    // added; with exactly one, the quadrant points, axes, angle and widths follow as well.
    const bool axes = lib::gCoPTracePlate != 0, maxima = lib::gMaxPath != 0;
    if (!axes && !maxima && t.MaxPoint.Valid && lib::gMaxIcon)
        g.IconAtCentre(OverlayIcon::Max, t.MaxPoint);
    if (t.CoPLeft.Valid && lib::gCoPIconLeft)
        g.IconAtCentre(OverlayIcon::CoP, t.CoPLeft);
    if (t.CoPRight.Valid && lib::gCoPIconRight)
        g.IconAtCentre(OverlayIcon::CoP, t.CoPRight);
    if (t.CoP.Valid && lib::gCoPIconWhole) {
        g.IconAtCentre(OverlayIcon::CoP, t.CoP);
        // The joining line depends on these positions, not on the two Valid flags: a half centre
        // at column or row 2 or less suppresses it.
        if (t.CoPLeft.Column > 2.0f && t.CoPLeft.Row > 2.0f && t.CoPRight.Column > 2.0f && t.CoPRight.Row > 2.0f)
            f.canvas.Line(f.TraceX(t.CoPLeft.Column * f.cw + f.cw * 0.5), f.TraceY(t.CoPLeft.Row * f.ch + f.ch * 0.5),
                          f.TraceX(t.CoPRight.Column * f.cw + f.cw * 0.5), f.TraceY(t.CoPRight.Row * f.ch + f.ch * 0.5));
    }
    if (axes || maxima)
        EdgesAndDistances(g);
    if (axes == maxima)
        return;
    // The centres of pressure of the quadrants and their axes, or the maxima and theirs.
    const int last = f.a.Plate.NbCapY - 3;
    const std::array<TResultPoint, 4>& points = axes ? t.QuadCoP : t.QuadMax;
    for (const TResultPoint& p : points)
        if (p.Valid) {
            // This choice goes with the last argument of AxisLine below: centres of pressure and
            // their axes use cell corners, maxima and theirs use cell centres, so icons and lines
            // share one reference.
            if (axes)
                g.IconAtCorner(OverlayIcon::CoP, p);
            else
                g.IconAtCentre(OverlayIcon::Max, p);
        }
    // Icons carry their own colour, so this pen serves the axes and the width lines that follow.
    f.canvas.SetPen(OverlayColour(kColMarks));
    // The first kind of the pair, 0 and 1 or 4 and 5, also tells Widths which axes to measure by.
    const int axis = axes ? 0 : 4;
    g.AxisLine(axis, axes ? 3 : 0, last, 0, maxima);
    g.AxisLine(axis + 1, axes ? 3 : 0, last, 0, maxima);
    Angle(g);
    Widths(g, axis, points, maxima);
}

} // namespace

// Draws nothing for an image without a results entry. Static and single-frame prints go through
// StaticGeometry, which draws their maximum itself; the other kinds get at most the whole centre
// and the maximum icon here.
void DrawIconsAndGeometry(OverlayFrame& f)
{
    const TAcqui& a = f.a;
    if (f.index < 0 || std::size_t(f.index) >= a.Results.size())
        return;
    const TResults& t = a.Results[std::size_t(f.index)];
    const Geometry g{f, t, f.iconsPrint ? qRgb(0, 0, 0) : qRgb(255, 255, 255)};
    // The texts on the right are placed by their left edge, 90 pixels inside the rectangle, so
    // alignment left over from an earlier step has to be reset.
    f.canvas.SetRightAligned(false);
    if (a.TypeAcq == kAcqStatic || a.TypeAcq == kAcqFrame)
        StaticGeometry(g);
    if (a.TypeAcq == kAcqDynamic && t.CoP.Valid && lib::gCoPIconWhole && !lib::gCoPTracePlate)
        g.IconAtCentre(OverlayIcon::CoP, t.CoP);
    // Static and single-frame prints are left out because their maximum has been dealt with above.
    // A dynamic recording loses the icon while the maximum path is shown.
    const bool maxKind = a.TypeAcq == kAcqPosturo || a.TypeAcq == kAcqCoupled ||
                         (a.TypeAcq == kAcqDynamic && !lib::gMaxPath);
    if (t.MaxPoint.Valid && lib::gMaxIcon && maxKind)
        f.canvas.Icon(OverlayIcon::Max, f.TraceX(t.MaxPoint.Column * f.cw + f.cw * 0.5 - 5),
                      f.TraceY(t.MaxPoint.Row * f.ch + f.ch * 0.5 - 5), g.iconColour);
}

} // namespace norv::engine
