#include "app/core/seqrules.h"

#include "app/core/library.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace norv::app {

namespace {

int trunc(double v) { return int(std::trunc(v)); }
// Under the default rounding mode ties go to the even number: 2.5 gives 2 and 3.5 gives 4.
int roundEven(double v) { return int(std::nearbyint(v)); }
// A rectangle given by its edges, right and bottom excluded.
QRect edges(int left, int top, int right, int bottom) { return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)); }

} // namespace

TAxes InitialAxes()
{
    TAxes axes{};
    axes[4].Movable = axes[5].Movable = true;
    axes[1].Handles = axes[2].Handles = true;
    return axes;
}

TLineEq LineThrough(QPoint p1, QPoint p2)
{
    const double dy = p2.y() - p1.y();
    // The small divisor avoids a division by zero: a vertical line rising 10 rows gets slope
    // 10000, and two identical points get slope 0.
    const double slope = p2.x() == p1.x() ? dy / 0.001 : dy / double(p2.x() - p1.x());
    return {float(slope), float(p1.y() - p1.x() * slope)};
}

QPoint Crossing(const TAxes& axes)
{
    const TLineEq l1 = LineThrough({axes[1].X1, axes[1].Y1}, {axes[1].X2, axes[1].Y2});
    const TLineEq l2 = LineThrough({axes[2].X1, axes[2].Y1}, {axes[2].X2, axes[2].Y2});
    const int x = l1.Slope != l2.Slope
                      ? trunc((double(l1.Intercept) - l2.Intercept) / (double(l2.Slope) - l1.Slope))
                      : 1;
    return {x, trunc(x * double(l2.Slope) + l2.Intercept)};
}

void DeriveRowLines(TAxes& a)
{
    const double top = a[4].Y1, span = a[3].Y1 - a[4].Y1;
    for (int k : {6, 7}) {
        const int row = trunc(top + span / 3 * (k == 6 ? 1 : 2));
        a[std::size_t(k)].X1 = a[3].X1;
        a[std::size_t(k)].X2 = a[3].X2;
        a[std::size_t(k)].Y1 = a[std::size_t(k)].Y2 = row;
    }
}

void DeriveSlantLines(TAxes& a)
{
    const QPoint cross = Crossing(a);
    const double from = a[2].X1, span = a[1].X1 - a[2].X1;
    a[8].X1 = trunc(from + span / 3 * 2);
    a[9].X1 = trunc(from + span / 3);
    for (int k : {8, 9}) {
        a[std::size_t(k)].Y1 = a[1].Y1;
        a[std::size_t(k)].X2 = cross.x();
        a[std::size_t(k)].Y2 = cross.y();
    }
}

QRect BandOf(int left, int top, int right, int bottom, float scale)
{
    // For row 20 at scale 10, a band from row 19 to 21 spans pixels 190 to 210 and shrinks to 196
    // up to, but excluding, 204.
    return edges(roundEven(left * double(scale)) + 6, roundEven(top * double(scale)) + 6,
                 roundEven(right * double(scale)) - 6, roundEven(bottom * double(scale)) - 6);
}

QRect HandleRect(int x, int y, float scaleX, float scaleY)
{
    // The centre is moved back by half a sensor cell, while the square stays 12 pixels wide at any
    // scale: x = 5 at scale 10 gives 50 - 5 = 45, so pixels 39 to 50.
    const int cx = trunc(x * double(scaleX)) - roundEven(scaleX * 0.5);
    const int cy = trunc(y * double(scaleY)) - roundEven(scaleY * 0.5);
    return edges(cx - 6, cy - 6, cx + 6, cy + 6);
}

void ComputeAxes(TAxes& a, int mode, int footSide, float scale, const TAxisSource& source)
{
    if (mode == 0) {
        const bool left = footSide == 1;
        const std::pair<int, int> lines[] = {{1, left ? 2 : 6}, {2, left ? 6 : 2}, {3, 12}, {4, 13}, {5, 14}};
        for (auto [line, code] : lines) {
            QPoint p1, p2;
            if (source && source(code, p1, p2)) {
                TAxis& l = a[std::size_t(line)];
                l.X1 = p1.x();
                l.Y1 = p1.y();
                l.X2 = p2.x();
                l.Y2 = p2.y();
            }
        }
        for (int line : {4, 5}) {
            // The ends may come in either direction, hence the min and max. The bands are rebuilt
            // even when the source gave nothing, because the scale may differ.
            TAxis& l = a[std::size_t(line)];
            l.HitBand = BandOf(std::min(l.X1, l.X2), l.Y1 - 1, std::max(l.X1, l.X2), l.Y2 + 1, scale);
        }
    }
    if (mode == 0 || mode == 2)
        DeriveRowLines(a);
    if (mode == 0 || mode == 1)
        DeriveSlantLines(a);
}

double AxisAngle(TAxes& a)
{
    TAxis& l = a[8];
    const TLineEq eq = LineThrough({l.X1, l.Y1}, {l.X2, l.Y2});
    l.Slope = eq.Slope;
    l.Intercept = eq.Intercept;
    const int y0 = trunc(eq.Intercept);
    // Equal rows would make the divisor below zero.
    if (y0 == l.Y2)
        return 0;
    const double angle = std::atan(std::abs(double(l.X2)) / std::abs(double(l.Y2 - y0))) * 180 / std::numbers::pi;
    return eq.Slope < 0 ? -angle : angle;
}

void TAxisEditor::MouseDown(QPoint at)
{
    Down = at;
    if (SelectedAxis != 0) {
        TAxis& l = Axes[std::size_t(SelectedAxis)];
        // Moving a whole line takes two steps: Click() selects it, then a press inside its band
        // starts the drag.
        if (l.Selected && l.HitBand.contains(at)) {
            l.DragMode = 1;
            return;
        }
    }
    SelectedAxis = 0;
    for (int k = 1; k <= AxisCount; ++k) {
        TAxis& l = Axes[std::size_t(k)];
        l.Selected = false;
        if (!l.Handles)
            continue;
        if (HandleRect(l.X1, l.Y1, ScaleX, ScaleY).contains(at))
            l.DragMode = 2;
        // Tested after the first end, so the second end wins where the two squares overlap.
        if (HandleRect(l.X2, l.Y2, ScaleX, ScaleY).contains(at))
            l.DragMode = 3;
        if (l.DragMode == 2 || l.DragMode == 3) {
            SelectedAxis = k;
            return;
        }
    }
}

void TAxisEditor::moveTaken(QPoint at)
{
    TAxis& l = Axes[std::size_t(SelectedAxis)];
    const int column = trunc(at.x() / double(ScaleX)), row = trunc(at.y() / double(ScaleY));
    if (l.DragMode == 2) {
        l.X1 = column;
        l.Y1 = row;
    } else if (l.DragMode == 3) {
        l.X2 = column;
        l.Y2 = row;
    } else if (l.DragMode == 1) {
        // Both ends take the same row, which keeps the line level; its columns are left alone.
        l.Y1 = l.Y2 = row;
        // The band has to follow the line, or the next press would be tested against the old
        // place.
        l.HitBand = BandOf(l.X1, row - 1, l.X2, row + 1, ScaleX);
    }
}

TAxisEditor::Effect TAxisEditor::MouseMove(QPoint at, bool* hand)
{
    for (int k = 1; k <= AxisCount; ++k)
        if (Axes[std::size_t(k)].Selected) {
            SelectedAxis = k;
            break;
        }
    if (SelectedAxis != 0) {
        // A line that is selected but not pressed stays put, and `hand` is left untouched.
        if (Axes[std::size_t(SelectedAxis)].DragMode == 0)
            return Nothing;
        moveTaken(at);
        return Repaint;
    }
    if (hand) {
        *hand = false;
        for (int k = 1; k <= AxisCount; ++k) {
            const TAxis& l = Axes[std::size_t(k)];
            if ((l.Movable && l.HitBand.contains(at)) ||
                (l.Handles && (HandleRect(l.X1, l.Y1, ScaleX, ScaleY).contains(at) ||
                               HandleRect(l.X2, l.Y2, ScaleX, ScaleY).contains(at))))
                *hand = true;
        }
    }
    return Nothing;
}

TAxisEditor::Effect TAxisEditor::MouseUp(QPoint at)
{
    if (SelectedAxis == 0)
        return Nothing;
    TAxis& l = Axes[std::size_t(SelectedAxis)];
    Effect effect = Nothing;
    if (l.DragMode == 2 || l.DragMode == 3) {
        moveTaken(at);
        effect = RefreshEnds;
    } else if (l.DragMode == 1) {
        moveTaken(at);
        effect = RefreshRows;
    }
    // Selected stays set, so the next MouseMove() finds the line again and a new press can drag
    // it.
    l.DragMode = 0;
    SelectedAxis = 0;
    return effect;
}

TAxisEditor::Effect TAxisEditor::Click()
{
    for (int k = 1; k <= AxisCount; ++k)
        Axes[std::size_t(k)].Selected = false;
    for (int k = 1; k <= AxisCount; ++k) {
        TAxis& l = Axes[std::size_t(k)];
        // The test uses the point of the press, not of the release; the lowest-numbered line wins
        // when bands overlap.
        if (l.Movable && l.HitBand.contains(Down)) {
            SelectedAxis = k;
            l.Selected = true;
            break;
        }
    }
    return Repaint;
}

double ForceNewtons(double surface, double meanPressure, int pressureUnit)
{
    // A surface of 10 at pressure 100 gives 100 N in kPa, and 10 x 0.9807 = 9.807 N in g/cm².
    return pressureUnit == 1 ? surface * (meanPressure / 10) : surface * (meanPressure * 0.09807 / 10);
}

double ForcePercent(double surface, double meanPressure, int pressureUnit, double reference)
{
    // Written as a negation so that a NaN surface also gives 0.
    if (!(surface > 0))
        return 0;
    return ForceNewtons(surface, meanPressure, pressureUnit) * 100 / (reference != 0 ? reference : 1);
}

double ForceReferenceOf(LibraryApi& lib, int recording, int pressureUnit)
{
    double largest = 0;
    const int n = recording > 0 ? lib.NbImg(recording) : 0;
    for (int j = 1; j <= n; ++j)
        for (int part : {1, 2}) {
            // Values 0 and 2 are used as surface and mean pressure; a negative return skips that
            // part of the image.
            float v[3] = {};
            if (lib.Result(recording, j, part, v) >= 0)
                largest = std::max(largest, ForceNewtons(v[0], v[2], pressureUnit));
        }
    return largest > 0 ? largest : 1;
}

void FillResultCells(TGridCells& cells, const TZoneSet& zones, const TMaxValues& maxima,
                     const std::array<bool, 13>& visible, int position)
{
    const bool all = std::all_of(zones.begin() + 1, zones.end(), [](const TZoneSeries& z) { return z.Present; });
    if (!all) {
        for (int r = 1; r <= 12; ++r)
            for (int c = 1; c <= 4; ++c)
                cells[std::size_t(r)][std::size_t(c)].clear();
        return;
    }
    // Zone 1's surface curve sets the image count. With 50 images, positions 1 to 50 show an
    // image, 51 the maxima, and others leave the grid as it was.
    const int n = int(zones[1].Curves[1].size());
    const auto text = [](double v) { return QString::asprintf("%.0f", v); };
    if (n >= position && position >= 1) {
        for (int r = 1; r <= 12; ++r) {
            if (!visible[std::size_t(r)])
                continue;
            for (int c = 1; c <= 4; ++c) {
                const std::vector<double>& curve = zones[std::size_t(r)].Curves[std::size_t(c - 1)];
                const double v = std::size_t(position - 1) < curve.size() ? curve[std::size_t(position - 1)] : 0;
                // An exact 0, or a curve too short for this position, shows as blank; the maxima
                // below do print "0".
                cells[std::size_t(r)][std::size_t(c)] = v == 0 ? QString() : text(v);
            }
        }
    } else if (position == n + 1) {
        for (int r = 1; r <= 12; ++r)
            for (int c = 1; c <= 4; ++c)
                cells[std::size_t(r)][std::size_t(c)] = text(maxima[std::size_t(c)][std::size_t(r)]);
    }
}

int SplitRow(int splitY, int rows, int boxHeight)
{
    // A split at 150 pixels in a box 600 high showing 48 rows gives row 12; a box without height
    // gives 0.
    return boxHeight > 0 ? roundEven(double(splitY) * rows / boxHeight) : 0;
}

// The inner max keeps the upper bound from falling below 0, as std::clamp requires ordered bounds.
int ClampSplit(int y, int boxHeight) { return std::clamp(y, 0, std::max(0, boxHeight)); }

} // namespace norv::app
