/*
 * Finds the foot in one pressure image and derives its measures from fixed percentages of the
 * foot's length. The first and last rows set that length, and the arch count, the heel rectangle
 * and the cut rows all follow from it. The gait line stores its points per side in the object. The
 * CPEI builds the gait line itself, while the zone map reads what an earlier successful call for
 * the same side left there. Both overwrite the shared axis and perpendiculars, so those describe
 * the last call only.
 */
#include "cushion.h"

#include "library/base/liblog.h"
#include "library/engine/recording/plategeometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace norv::engine {

namespace {

// In the default rounding mode exact halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives
// 4.
int Round(double v) { return int(std::nearbyint(v)); }

// The row of line `l` at a column, or the column on a row, with a flat slope taken as 1 so that
// the division stays defined.
double ColumnOnRow(const CushionLine& l, double row) { return (row - l.B) / (l.A == 0 ? 1.0f : l.A); }
double RowAtColumn(const CushionLine& l, double column) { return l.A * column + l.B; }

// The line through a cell at right angles to `to`. `foot` receives the point where the two meet
// and `distance` the distance found; either may be null when the caller needs only the line.
CushionLine PerpendicularThrough(int column, int row, const CushionLine& to, float scale, TResultPoint* foot = nullptr,
                                 float* distance = nullptr)
{
    CushionLine out;
    float d = 0;
    float footRow = 0;
    float footColumn = 0;
    PerpendicularFromPoint(column, row, &out.A, &out.B, &d, &footRow, &footColumn, scale, to.B, to.A);
    if (foot)
        foot->Set(footColumn, footRow);
    if (distance)
        *distance = d;
    return out;
}

} // namespace

TCushion::TCushion(const std::uint8_t* image, int width, int height, int shoeSize)
    : Width(width), Height(height), Cells(width * height), ShoeSize(shoeSize), image_(image)
{
}

// The columns are inclusive: with a width of 48, side 1 is 0 to 23, side 2 is 24 to 47 and side 0
// is 0 to 47. An odd width gives the extra column to side 2.
void TCushion::HalfColumns(int side, int* first, int* last) const
{
    *first = side == 2 ? Width / 2 : 0;
    *last = side == 1 ? Width / 2 - 1 : Width - 1;
}

// A row off the plate counts as unloaded, so callers can pass computed rows, even the -2 of
// FirstRow, without a check of their own.
bool TCushion::RowHasLoad(int side, int row) const
{
    if (row < 0 || row >= Height)
        return false;
    int first = 0;
    int last = 0;
    HalfColumns(side, &first, &last);
    for (int c = first; c <= last; ++c)
        if (At(row, c) > Threshold)
            return true;
    return false;
}

bool TCushion::ColumnHasLoad(int column, int top, int bottom) const
{
    if (column < 0 || column >= Width)
        return false;
    for (int r = std::max(top, 0); r <= std::min(bottom, Height - 1); ++r)
        if (At(r, column) > Threshold)
            return true;
    return false;
}

// Looks for a first block of rows and decides whether it is a toe block or already the forefoot.
// Rows 3 and 4 loaded, 5 empty and 6 loaded make a toe block: the answer is 6 and 5 is returned.
// Rows 3 to 8 loaded without a break are the forefoot itself: at row 8, more than 4 past the
// start, the answer is 3 and 2 is returned.
int TCushion::FirstRow(int side)
{
    // The toe search ignores light contact so that the toes stand apart from the forefoot.
    const int saved = Threshold;
    Threshold = 80;
    int s = -1;
    bool gap = false;
    int answer = -1;
    for (int r = 0; r < Height && answer < 0; ++r) {
        const bool loaded = RowHasLoad(side, r);
        if (s < 0) {
            if (loaded)
                s = r;
            continue;
        }
        // A print touching row 0 has no row before it, so the search ends without an answer and -2
        // is returned.
        if (s == 0)
            break;
        if (loaded) {
            if (gap)
                answer = r;
            else if (r > s + 4)
                answer = s;
        } else {
            // A gap alone does not decide; load below it may still come. Once the sixth row after
            // the start is empty too, the first block is taken as the start.
            gap = true;
            if (r - 1 - s > 4)
                answer = s;
        }
    }
    // Every path through the loop reaches this line, so the other methods keep testing against the
    // ordinary threshold.
    Threshold = saved;
    return answer < 0 ? -2 : answer - 1;
}

int TCushion::LastRow(int side) const
{
    for (int r = Height - 1; r >= 1; --r)
        if (RowHasLoad(side, r))
            return r;
    return -1;
}

// The band lies between 30% and 65% of the length, measured up from the last row, both limits
// excluded. With f = 10 and l = 110, rA is 80 and rB is 45, so rows 46 to 79 count. The total
// covers the whole side, toes included, and a side without load gives 0.
int TCushion::ArchIndex(int side)
{
    const int f = FirstRow(side);
    const int l = LastRow(side);
    const int length = l - f;
    const int rA = l - Round(length * 30 * 0.01);
    const int rB = l - Round(length * 65 * 0.01);
    int first = 0;
    int last = 0;
    HalfColumns(side, &first, &last);
    int total = 0;
    int mid = 0;
    for (int r = 0; r < Height; ++r)
        for (int c = first; c <= last; ++c)
            if (At(r, c) > Threshold) {
                ++total;
                if (r > rB && r < rA)
                    ++mid;
            }
    return total == 0 ? 0 : Round(mid * 100.0 / total);
}

// Class 1 is a print broken by an empty row, 0 one whose index reaches the limit, and 2 the rest.
// A broken side keeps index 0. If either side has no usable extent the pair is {2, 2}, though
// `index1` may already hold side 1's value when side 2 is the one that fails.
std::pair<int, int> TCushion::CalcArch(int* index1, int* index2)
{
    *index1 = 0;
    *index2 = 0;
    int classes[2] = {2, 2};
    for (int side = 1; side <= 2; ++side) {
        const int f = FirstRow(side);
        const int l = LastRow(side);
        if (f < 0 || l < 0 || f >= l)
            return {2, 2};
        bool gap = false;
        for (int r = f; r <= l && !gap; ++r)
            gap = !RowHasLoad(side, r);
        if (gap) {
            classes[side - 1] = 1;
            continue;
        }
        const int index = ArchIndex(side);
        (side == 1 ? *index1 : *index2) = index;
        // The two sides differ at exactly 21, as the reference tables do.
        const bool flat = side == 1 ? index > 21 : index >= 21;
        classes[side - 1] = flat ? 0 : 2;
    }
    return {classes[0], classes[1]};
}

// Class 0 on either side decides, then class 2; the answer is 1 only when both sides are 1.
int TCushion::CombineFlags(std::pair<int, int> classes)
{
    if (classes.first == 0 || classes.second == 0)
        return 0;
    if (classes.first == 2 || classes.second == 2)
        return 2;
    return 1;
}

// Takes the extreme loaded column of the upper half of the print, seen from the inner or the outer
// edge of the side. Each row is scanned from that edge inwards and its first loaded column kept.
// An image with nothing above 5, or a scan that finds no edge, gives the centre of the plate.
TResultPoint TCushion::FindForefootPoint(int side, bool inner) const
{
    TResultPoint centre;
    centre.Set(Width / 2, Height / 2);
    if (!std::any_of(image_, image_ + Cells, [](std::uint8_t v) { return v > 5; }))
        return centre;
    int start = 0;
    int end = 0;
    int step = 1;
    if (side == 1 && inner) {
        start = Width / 2 - 1, end = 0, step = -1;
    } else if (side == 1) {
        start = 0, end = Width / 2 - 1, step = 1;
    } else if (inner) {
        start = Width / 2, end = Width - 1, step = 1;
    } else {
        start = Width - 1, end = Width / 2, step = -1;
    }
    // 0 stands for a row without an edge. The scan stops before `end`, so that last column is not
    // tested.
    std::vector<int> edge(std::size_t(Height), 0);
    for (int r = 0; r < Height; ++r)
        for (int c = start; c != end; c += step)
            if (At(r, c) > Threshold) {
                edge[std::size_t(r)] = c;
                break;
            }
    int top = 0;
    while (top < Height && edge[std::size_t(top)] == 0)
        ++top;
    if (top == Height)
        return centre;
    int bottom = Height - 1;
    while (bottom > 1 && edge[std::size_t(bottom)] == 0)
        --bottom;
    // Half way down the print's own rows, not the plate's: a print from row 10 to row 50 is
    // searched down to row 30, which leaves the heel out.
    const int mid = top + (bottom - top) / 2;
    // Scanning to the right, the extreme is the smallest column, so the search starts from the
    // largest and must skip the 0 of empty rows. Scanning to the left it is the largest, and 0
    // loses by itself.
    int best = step > 0 ? Width - 1 : 0;
    for (int r = 0; r <= mid; ++r) {
        const int e = edge[std::size_t(r)];
        if (step > 0 && e != 0 && e < best)
            best = e;
        else if (step < 0 && e > best)
            best = e;
    }
    // The nearest row above the middle; the middle row itself when only it holds the extreme.
    int row = mid;
    for (int r = mid - 1; r >= 0; --r)
        if (edge[std::size_t(r)] == best) {
            row = r;
            break;
        }
    TResultPoint p;
    p.Set(best, row);
    return p;
}

// Fills the per-side fields that the CPEI and the zone map read. It needs at least one row above
// the forefoot, so a start of 0 or -2 is refused. A false return can leave some fields already
// changed, so they are usable only after true.
bool TCushion::CalcGaitLine(int side)
{
    const int i = side - 1;
    const int f = FirstRow(side);
    if (f <= 0)
        return false;
    FootFirstRow[i] = f;
    FootLastRow[i] = LastRow(side);
    if (FootLastRow[i] == -1) {
        lib::DebugOut(QStringLiteral("erreur calcul lg pied"));
        return false;
    }
    const int last = FootLastRow[i];
    // The same 65% and 30% as the arch band: for rows 10 to 110 the forefoot is cut at row 45 and
    // the heel starts at row 80.
    HeelCutRow[i] = last - Round((last - f) * 65 * 0.01);
    TResultPoint in = FindForefootPoint(side, true);
    TResultPoint out = FindForefootPoint(side, false);
    // Both points are brought down to the forefoot start, since the edge search also sees the
    // toes. The outer point is then kept no higher than the inner one.
    in.Row = std::max(in.Row, float(f));
    out.Row = std::max(out.Row, float(f));
    if (out.Row < in.Row)
        out.Row = in.Row + 1;
    InnerPoint[i] = in;
    OuterPoint[i] = out;
    ForefootCentre[i].Set((in.Column + out.Column) * 0.5 + 0.5, (in.Row + out.Row) * 0.5);
    CushionRect& heel = HeelRect[i];
    heel.Top = last - Round((last - f) * 30 * 0.01);
    heel.Bottom = last;
    // Only the heel rows are tested, so the rectangle narrows to the width of the heel and not of
    // the whole foot.
    const auto empty = [&](int column) { return !ColumnHasLoad(column, heel.Top, heel.Bottom); };
    if (side == 1) {
        heel.Left = 0;
        while (heel.Left < Width / 2 - 1 && empty(heel.Left))
            ++heel.Left;
        heel.Right = Width / 2 - 1;
        while (heel.Right > 0 && empty(heel.Right))
            --heel.Right;
    } else {
        heel.Left = Width / 2;
        while (heel.Left < Width && empty(heel.Left))
            ++heel.Left;
        heel.Right = Width - 1;
        while (heel.Right > heel.Left && empty(heel.Right))
            --heel.Right;
    }
    HeelCentre[i].Set((heel.Left + heel.Right) * 0.5, (heel.Top + heel.Bottom) * 0.5);
    return side == 1 || side == 2;
}

// The axis runs from the first to the last loaded centre of pressure. The index compares the
// distance from that axis to a centre near the forefoot with the width of the foot.
bool TCushion::CalcCpei(int side, const std::vector<TResultPoint>& cop, float pitch, int* value)
{
    if (!CalcGaitLine(side)) {
        lib::DebugOut(QStringLiteral("CalculCPEIindex : erreur calcul axe meca"));
        return false;
    }
    // Images without load (before the foot lands, after it leaves) have no centre.
    const auto loaded = [](const TResultPoint& p) { return p.Column != 0; };
    const auto pn = std::find_if(cop.rbegin(), cop.rend(), loaded);
    if (pn == cop.rend())
        return false;
    const int i = side - 1;
    const TResultPoint p0 = *std::find_if(cop.begin(), cop.end(), loaded);
    LineThroughPoints(pn->Column, pn->Row, p0.Column, p0.Row, &AxisLine.A, &AxisLine.B);
    const TResultPoint in = InnerPoint[i];
    const TResultPoint out = OuterPoint[i];
    PerpLines[1] = PerpendicularThrough(Round(out.Column), HeelCutRow[i], AxisLine, 1);
    PerpLines[0] = PerpendicularThrough(Round((out.Column + in.Column) * 0.5), FootFirstRow[i], AxisLine, 1);
    PerpLines[2] = PerpendicularThrough(Round(in.Column + 2), HeelRect[i].Top, AxisLine, 1);

    // Of the centres less than 3 rows from the forefoot centre, the one with the smallest vertical
    // distance to the perpendicular at the forefoot cut is measured.
    std::size_t nearest = 0;
    double best = 1000;
    for (std::size_t k = 0; k < cop.size(); ++k) {
        const TResultPoint& p = cop[k];
        if (std::fabs(p.Row - ForefootCentre[i].Row) >= 3)
            continue;
        const double d = std::fabs(p.Row - RowAtColumn(PerpLines[1], p.Column));
        if (d < best) {
            best = d;
            nearest = k;
        }
    }
    lib::DebugOut(QString::asprintf("gaitline mini : index %d  dist %3.1f", int(nearest), best));
    const TResultPoint m = cop[nearest];
    TResultPoint foot;
    float dist = 0;
    const CushionLine across = PerpendicularThrough(Round(m.Column), Round(m.Row), AxisLine, pitch, &foot, &dist);
    const double dx = out.Column - in.Column;
    const double dy = out.Row - RowAtColumn(across, in.Column);
    // The index is a percentage times 100: a distance of 12 over a width of 80 gives 1500, logged
    // as 15.0. A zero width cannot be divided by and takes the marker value instead.
    const double width = std::hypot(dx, dy) * pitch;
    lib::DebugOut(QString::asprintf("sur axe %3.1f:%3.1f  dist %3.1f  larg pied %3.1f", foot.Column, foot.Row,
                                    double(dist), width));
    *value = width != 0 ? Round(10000.0 * dist / width) : kCpeiNoWidth;
    lib::DebugOut(QString::asprintf("cpei %3.1f", *value * 0.01));
    return width != 0;
}

// Draws its own axis, from forefoot centre to heel centre, and codes each loaded cell by row band
// and then by position across the foot. `side` only sets which direction is inner; the scan covers
// the full width of the image.
bool TCushion::SegmentMax9(int side, std::uint8_t* zones)
{
    const int i = side - 1;
    std::memset(zones, kNoZone, std::size_t(Cells));
    LineThroughPoints(ForefootCentre[i].Column, ForefootCentre[i].Row, HeelCentre[i].Column, HeelCentre[i].Row,
                      &AxisLine.A, &AxisLine.B);
    const TResultPoint in = InnerPoint[i];
    const TResultPoint out = OuterPoint[i];
    const int column = Round(in.Column + 2);
    const CushionRect& heel = HeelRect[i];
    PerpLines[0] = PerpendicularThrough(column, FootFirstRow[i], AxisLine, 1);
    PerpLines[1] = PerpendicularThrough(column, HeelCutRow[i], AxisLine, 1);
    PerpLines[2] = PerpendicularThrough(column, heel.Top, AxisLine, 1);
    PerpLines[3] = PerpendicularThrough(column, heel.Top + (heel.Bottom - heel.Top) / 2, AxisLine, 1);
    PerpendicularThrough(side == 1 ? 2 : 26, FootLastRow[i], AxisLine, 1, &AttackPoint[i]);
    // The perpendicular supplies the column on the axis; the row is pinned to the last loaded row.
    AttackPoint[i].Row = float(FootLastRow[i]);
    // Fractions of the way from the inner to the outer point. With those at columns 30 and 10 the
    // strips pass through 23.2, 16.6 and 13.3, each parallel to the axis.
    const float strips[3] = {0.34f, 0.67f, 0.835f};
    for (int k = 0; k < 3; ++k) {
        const float c = in.Column + strips[k] * (out.Column - in.Column);
        const float r = in.Row + strips[k] * (out.Row - in.Row);
        const float a = AxisLine.A == 0 ? 1.0f : AxisLine.A;
        StripLines[std::size_t(k)] = {a, r - a * c};
    }

    PointCount = 0;
    const bool left = side == 1;
    for (int r = 0; r < Height; ++r) {
        const double d = Round(ColumnOnRow(AxisLine, r));
        const double s1 = ColumnOnRow(StripLines[0], r);
        const double s2 = ColumnOnRow(StripLines[1], r);
        const double s3 = ColumnOnRow(StripLines[2], r);
        for (int j = 0; j < Width; ++j) {
            if (At(r, j) <= Threshold)
                continue;
            // Counts loaded cells that end up without a zone as well.
            ++PointCount;
            const double c = j + 0.5;
            // The perpendiculars slope, so the rows that end the forefoot and start the heel are
            // worked out again for each column.
            const int h = Round(RowAtColumn(PerpLines[1], j));
            const int n = Round(RowAtColumn(PerpLines[2], j));
            std::uint8_t code = kNoZone;
            if (r <= FootFirstRow[i]) {
                code = (left ? j > d : j < d) ? 0 : 1;
            } else if (r < h) {
                // Codes 2 to 6 run from the inner to the outer edge, with the axis separating 3
                // from 4. The tests rely on that order, each taking what the previous ones left.
                if (left)
                    code = c > s1 ? 2 : c > d ? 3 : c > s2 ? 4 : c > s3 ? 5 : 6;
                else
                    code = c < s1 ? 2 : d > c ? 3 : c < s2 ? 4 : c < s3 ? 5 : 6;
            } else if (r < n) {
                // The middle of the foot has one zone, on the outer side of the axis; loaded cells
                // on the inner side keep kNoZone.
                if (left ? j < d : j > d)
                    code = 7;
            } else {
                // Comparing with `left` mirrors the test for the right foot, so 8 is the inner
                // heel and 9 the outer one on both sides.
                code = (d > c) == left ? 9 : 8;
            }
            zones[r * Width + j] = code;
        }
    }
    return true;
}

} // namespace norv::engine
