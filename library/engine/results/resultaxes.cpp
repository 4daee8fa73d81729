// Foot geometry of one image: quadrant centres and maxima, edge points, axis lines, their
// perpendiculars, the foot width across an axis and the angle between two axes.
#include "library/engine/recording/acqui.h"
#include "library/base/settings.h"
#include "library/engine/recording/results.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace norv::engine {

namespace {

// Edge points of side 1 are searched from the right in the first search, those of side 2 from
// the left; the second search goes the other way.
bool ScansFromLast(int side, int search) { return (side == 1) == (search == 1); }

std::array<CellRect, 4> QuadrantRects(int h)
{
    return {CellRect{1, 1, h, h}, CellRect{1, h + 1, h, h}, CellRect{h + 1, 1, h, h}, CellRect{h + 1, h + 1, h, h}};
}

// Rows are read 16 bytes at a time (GNU vector types: plain loops where there are no vectors), a
// comparison's lanes read back as two 64-bit words.
using Bytes16 = std::uint8_t __attribute__((vector_size(16)));

Bytes16 Load16(const std::uint8_t* p)
{
    Bytes16 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

void Words(const Bytes16& v, std::uint64_t& low, std::uint64_t& high)
{
    std::memcpy(&low, &v, 8);
    std::memcpy(&high, reinterpret_cast<const char*>(&v) + 8, 8);
}

// The first (or with `fromLast` the last) of `n` bytes at or above `threshold`; -1 when none. A
// row's last piece is read as the 16 bytes that end it (or begin it, from the last): the bytes it
// shares with the piece before hold no hit, so the first hit in it is the row's.
int FindAtLeast(const std::uint8_t* bytes, int n, std::uint8_t threshold, bool fromLast)
{
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__);
    if (n < 16) {
        for (int i = 0; i < n; ++i) {
            const int at = fromLast ? n - 1 - i : i;
            if (bytes[at] >= threshold)
                return at;
        }
        return -1;
    }
    const Bytes16 limit = Bytes16{} + threshold;
    std::uint64_t low, high;
    if (!fromLast) {
        for (int i = 0; i < n; i += 16) {
            const int at = std::min(i, n - 16);
            Words(Bytes16(Load16(bytes + at) >= limit), low, high);
            if ((low | high) != 0)
                return at + (low != 0 ? __builtin_ctzll(low) : 64 + __builtin_ctzll(high)) / 8;
        }
        return -1;
    }
    for (int end = n; end > 0; end -= 16) {
        const int at = std::max(end - 16, 0);
        Words(Bytes16(Load16(bytes + at) >= limit), low, high);
        if ((low | high) != 0)
            return at + (high != 0 ? 127 - __builtin_clzll(high) : 63 - __builtin_clzll(low)) / 8;
    }
    return -1;
}

// The highest byte of the rows `rows` of a rectangle `n` bytes wide, `stride` apart; the overlap of
// a row's last two pieces does no harm to a maximum.
std::uint8_t Highest(const std::uint8_t* first, int rows, int n, int stride)
{
    Bytes16 top{};
    std::uint8_t best = 0;
    for (int row = 0; row < rows; ++row) {
        const std::uint8_t* bytes = first + std::size_t(row) * stride;
        if (n < 16) {
            for (int i = 0; i < n; ++i)
                best = std::max(best, bytes[i]);
            continue;
        }
        for (int i = 0; i < n; i += 16) {
            const Bytes16 v = Load16(bytes + std::min(i, n - 16));
            top = v > top ? v : top;
        }
    }
    for (int k = 0; k < 16; ++k)
        best = std::max(best, top[k]);
    return best;
}

} // namespace

void TResults::FindMax(int image, CellRect rect, TResultPoint* point, std::uint8_t* value) const
{
    FindMaxAt(ImageAt(image), rect, point, value);
}

void TResults::FindMaxAt(const std::uint8_t* image, CellRect rect, TResultPoint* point, std::uint8_t* value) const
{
    std::uint8_t best = 0;
    int bestColumn = 0;
    int bestRow = 0;
    const CellRect r = Clip(rect);
    if (image && r.Rows > 0 && r.Columns > 0) {
        const int w = Acqui->Plate.NbCapX;
        // The highest value, then its first cell in row-major order: two plain loops in place of a
        // branch per cell.
        best = Highest(image + std::size_t(r.Row - 1) * w + r.Column - 1, r.Rows, r.Columns, w);
        for (int row = r.Row; row < r.Row + r.Rows; ++row) {
            const std::uint8_t* cells = image + std::size_t(row - 1) * w + r.Column - 1;
            const void* hit = std::memchr(cells, best, std::size_t(r.Columns));
            if (hit) {
                bestColumn = r.Column - 1 + int(static_cast<const std::uint8_t*>(hit) - cells);
                bestRow = row - 1;
                break;
            }
        }
    }
    if (best < lib::gNoiseThreshold) {
        best = 0;
        bestColumn = bestRow = 0;
    }
    *value = best;
    point->Set(bestColumn, bestRow);
}

void TResults::FindEdge(int image, int side, int search, CellRect rect, TResultPoint* point) const
{
    point->Clear();
    const std::uint8_t* img = ImageAt(image);
    if (!img)
        return;
    // A band of rows near the quadrant's inner border: the front quadrant's last rows but its own
    // last, the rear quadrant's rows from its eighth on.
    CellRect band = rect;
    if (rect.Row == 1) {
        band.Row = rect.Rows - 7;
        band.Rows = 7;
    } else {
        band.Row = rect.Row + 7;
        band.Rows = rect.Rows - 7;
    }
    const CellRect r = Clip(band);
    if (r.Rows <= 0 || r.Columns <= 0)
        return;
    const int w = Acqui->Plate.NbCapX;
    const std::uint8_t threshold = lib::gNoiseThreshold;
    const bool fromLast = ScansFromLast(side, search);
    for (int i = 0; i < r.Columns; ++i) {
        const int column = fromLast ? r.Column + r.Columns - 1 - i : r.Column + i;
        int lowest = 0;
        for (int row = r.Row; row < r.Row + r.Rows; ++row)
            if (img[std::size_t(row - 1) * w + column - 1] >= threshold)
                lowest = row;
        if (lowest) {
            point->Set(column - 1, lowest - 1);
            return;
        }
    }
}

void TResults::QuadMaximaAt(const std::uint8_t* image)
{
    const auto rects = QuadrantRects(Acqui->Plate.NbCapX / 2);
    for (int q = 0; q < 4; ++q)
        FindMaxAt(image, rects[q], &QuadMax[q], &QuadMaxValue[q]);
}

void TResults::CalcQuadrants(int image)
{
    if (!Acqui)
        return;
    const std::uint8_t* img = ImageAt(image);
    const auto rects = QuadrantRects(Acqui->Plate.NbCapX / 2);
    for (int q = 0; q < 4; ++q)
        QuadCoP[q] = CoPOf(img, rects[q]);
    QuadMaximaAt(img);
    for (int q = 0; q < 4; ++q) {
        const int side = (q == kFrontLeft || q == kRearLeft) ? 1 : 2;
        const bool rear = q >= kRearLeft;
        for (int search = 1; search <= 2; ++search)
            FindEdge(image, side, search, rects[q], &EdgePoints[EdgeIndex(side, search, rear)]);
    }
}

void TResults::CalcAxisLines(int image)
{
    if (!Acqui)
        return;
    const std::uint8_t* img = ImageAt(image);
    const int w = Acqui->Plate.NbCapX;
    const int h = w / 2;
    const bool dynamic = Acqui->TypeAcq == kAcqDynamic;
    if (dynamic) {
        // One foot on the plate: its front and rear halves over the whole width.
        QuadCoP[kFrontLeft] = CoPOf(img, {1, 1, h, w});
        QuadCoP[kRearLeft] = CoPOf(img, {h + 1, 1, h, w});
        QuadCoP[kFrontRight].Clear();
        QuadCoP[kRearRight].Clear();
    } else {
        const auto rects = QuadrantRects(h);
        for (int q = 0; q < 4; ++q)
            QuadCoP[q] = CoPOf(img, rects[q]);
    }
    QuadMaximaAt(img);
    for (int search = 1; search <= 2; ++search)
        FindEdgePoints(image, 1, search, {1, 1, w, dynamic ? w : h});
    for (int search = 1; search <= 2; ++search) {
        if (dynamic) {
            EdgePoints[EdgeIndex(2, search, false)].Clear();
            EdgePoints[EdgeIndex(2, search, true)].Clear();
        } else {
            FindEdgePoints(image, 2, search, {1, h + 1, w, h});
        }
    }
}

void TResults::FindEdgePoints(int image, int side, int search, CellRect rect)
{
    if (!Acqui)
        return;
    const std::uint8_t* img = ImageAt(image);
    const int w = Acqui->Plate.NbCapX;
    // Per row, the first cell at or above the threshold met by the column scan.
    struct Entry {
        bool set = false;
        int column = 0;
        int row = 0;
    };
    std::vector<Entry> table(std::size_t(w) + 1);
    const CellRect r = Clip(rect);
    const int lastRow = std::min(r.Row + r.Rows - 1, w + 1); // the table's rows
    if (img && r.Columns > 0) {
        const std::uint8_t threshold = lib::gNoiseThreshold;
        const bool fromLast = ScansFromLast(side, search);
        // Row by row, each row's scan stopping at its first such cell; the last column of the scan
        // is not read.
        const int first = fromLast ? r.Column : r.Column - 1; // 0-based, of the columns read
        for (int row = r.Row; row <= lastRow; ++row) {
            const int at = FindAtLeast(img + std::size_t(row - 1) * w + first, r.Columns - 1, threshold, fromLast);
            if (at >= 0)
                table[std::size_t(row - 1)] = {true, first + at, row - 1};
        }
    }
    // The halves of the rectangle as given; rows off the plate have no entry.
    const int frontFirst = rect.Row;
    const int frontLast = rect.Row + rect.Rows / 2 - 1;
    const int rearFirst = frontLast + 1;
    const int rearLast = rect.Row + rect.Rows - 1;
    // Side 1 keeps the inner (rightmost) point in the first search and the outer (leftmost) in the
    // second; side 2 the mirror.
    const bool keepGreater = (side == 1) == (search == 1);
    const bool topDown = search == 1;
    auto pick = [&](int first, int last) {
        const Entry* chosen = nullptr;
        int best = keepGreater ? 0 : INT_MAX;
        for (int i = 0; i <= last - first; ++i) {
            const int row = topDown ? first + i : last - i;
            if (row < r.Row || row > lastRow)
                continue;
            const Entry& e = table[std::size_t(row - 1)];
            if (e.set && (keepGreater ? e.column > best : e.column < best)) {
                best = e.column;
                chosen = &e;
            }
        }
        if (!chosen)
            chosen = &table[0];
        TResultPoint p;
        p.Set(chosen->column, chosen->row);
        return p;
    };
    EdgePoints[EdgeIndex(side, search, false)] = pick(frontFirst, frontLast);
    EdgePoints[EdgeIndex(side, search, true)] = pick(rearFirst, rearLast);
}

int TResults::FindAxisPoints(int image)
{
    constexpr int kRows = 18;
    int counts[kRows + 1] = {};
    const std::uint8_t* img = ImageAt(image);
    const int w = Acqui ? Acqui->Plate.NbCapX : 0;
    const int h = Acqui ? Acqui->Plate.NbCapY : 0;
    if (img) {
        const std::uint8_t threshold = lib::gNoiseThreshold;
        for (int row = 1; row <= std::min(kRows, h); ++row) {
            const std::uint8_t* cells = img + std::size_t(row - 1) * w;
            for (int column = 0; column < w; ++column)
                counts[row] += cells[column] >= threshold ? 1 : 0;
        }
    }
    FirstRow = h - 1;
    for (int row = 1; row <= kRows; ++row) {
        if (counts[row] > 0) {
            FirstRow = row - 1;
            break;
        }
    }
    // The narrowest row of the toes' band, searched upwards from row 18; a clear widening above
    // row 15 ends the search.
    std::uint8_t least = std::uint8_t(counts[kRows]);
    int answer = kRows;
    for (int row = kRows - 1; row >= 2; --row) {
        if (counts[row] < least) {
            least = std::uint8_t(counts[row]);
            answer = row;
        } else if (row < 15 && counts[row] >= least + 2) {
            break;
        }
    }
    return answer;
}

bool TResults::AxisEnds(int kind, TResultPoint* p, TResultPoint* q) const
{
    auto edge = [this](int side, int search, bool rear) { return EdgePoints[EdgeIndex(side, search, rear)]; };
    switch (kind) {
    case 0: *p = QuadCoP[kFrontLeft]; *q = QuadCoP[kRearLeft]; return true;
    case 1: *p = QuadCoP[kFrontRight]; *q = QuadCoP[kRearRight]; return true;
    case 2: *p = edge(1, 1, false); *q = edge(1, 1, true); return true;
    case 3: *p = edge(2, 1, false); *q = edge(2, 1, true); return true;
    case 4: *p = QuadMax[kFrontLeft]; *q = QuadMax[kRearLeft]; return true;
    case 5: *p = QuadMax[kFrontRight]; *q = QuadMax[kRearRight]; return true;
    case 6: *p = edge(1, 2, false); *q = edge(1, 2, true); return true;
    case 7: *p = edge(2, 2, false); *q = edge(2, 2, true); return true;
    case 9: *p = edge(1, 2, false); *q = edge(1, 1, false); return true;
    default: return false;
    }
}

int TResults::GetAxisLine(int kind, float* slope, float* intercept) const
{
    TResultPoint p;
    TResultPoint q;
    if (!AxisEnds(kind, &p, &q) || !p.Valid || !q.Valid)
        return -1;
    const float a = q.Column == p.Column ? (q.Row - p.Row) * 10.0f / 3.0f : (q.Row - p.Row) / (q.Column - p.Column);
    *slope = a;
    *intercept = p.Row - p.Column * a;
    return 1;
}

Perpendicular TResults::PerpendicularTo(float a, float b, TResultPoint m)
{
    Perpendicular out;
    if (a == 0) {
        out.Vertical = true;
        out.Intercept = m.Column;
        out.Foot.Set(m.Column, b);
        return out;
    }
    const double s = -1.0 / a;
    const double t = m.Row + m.Column / double(a);
    const double column = a == s ? 1.0 : (t - b) / (a - s);
    out.Slope = float(s);
    out.Intercept = float(t);
    out.Foot.Set(column, a * column + b);
    return out;
}

int TResults::PerpendicularFoot(int kind, TResultPoint m, Perpendicular* out) const
{
    float a = 0;
    float b = 0;
    if (!Acqui || GetAxisLine(kind, &a, &b) < 0)
        return -1;
    *out = PerpendicularTo(a, b, m);
    out->Distance = float(std::hypot(double(m.Column) - out->Foot.Column, double(m.Row) - out->Foot.Row) *
                          Acqui->Plate.DimCapX);
    return 1;
}

int TResults::FootWidthAt(int kind, TResultPoint m, FootWidth* out) const
{
    if (!Acqui || (kind != 0 && kind != 1 && kind != 4 && kind != 5))
        return -1;
    const bool left = kind == 0 || kind == 4;
    float a = 0, b = 0, a1 = 0, b1 = 0, a2 = 0, b2 = 0;
    if (GetAxisLine(kind, &a, &b) < 0 || GetAxisLine(left ? 2 : 3, &a1, &b1) < 0 ||
        GetAxisLine(left ? 6 : 7, &a2, &b2) < 0)
        return -1;
    const Perpendicular perp = PerpendicularTo(a, b, m);
    auto cut = [&](float ea, float eb, TResultPoint* point, float* distance) {
        double column;
        double row;
        if (perp.Vertical) {
            column = m.Column;
            row = ea * column + eb;
        } else {
            column = ea == perp.Slope ? 1.0 : (double(eb) - perp.Intercept) / (double(perp.Slope) - ea);
            row = perp.Slope * column + perp.Intercept;
        }
        point->Set(column, row);
        *distance = float(std::hypot(m.Column - column, m.Row - row) * Acqui->Plate.DimCapX);
    };
    cut(a1, b1, &out->Cut1, &out->Distance1);
    cut(a2, b2, &out->Cut2, &out->Distance2);
    return 1;
}

int TResults::AxisAngle(int kind, float* degrees) const
{
    static constexpr int kPairs[3][2] = {{0, 1}, {4, 5}, {2, 3}};
    if (kind < 0 || kind > 2)
        return -1;
    float a1 = 0, b1 = 0, a2 = 0, b2 = 0;
    if (GetAxisLine(kPairs[kind][0], &a1, &b1) < 0 || GetAxisLine(kPairs[kind][1], &a2, &b2) < 0)
        return -1;
    TResultPoint p1, q1, p2, q2;
    AxisEnds(kPairs[kind][0], &p1, &q1);
    AxisEnds(kPairs[kind][1], &p2, &q2);
    const double ic = a1 == a2 ? 1.0 : (double(b2) - b1) / (double(a1) - a2);
    const double ir = a2 * ic + b2;
    const double ux = p2.Column - ic, uy = p2.Row - ir;
    const double vx = p1.Column - ic, vy = p1.Row - ir;
    const double norms = std::hypot(ux, uy) * std::hypot(vx, vy);
    const double c = norms == 0 ? -1.0 : (ux * vx + uy * vy) / norms;
    double angle = 90;
    if (std::abs(c) > 0.00001)
        angle = std::atan(std::sqrt(std::max(0.0, 1 - c * c)) / c) * 180 / std::numbers::pi;
    if (ir < 0)
        angle = -angle;
    *degrees = float(angle);
    return 1;
}

} // namespace norv::engine
