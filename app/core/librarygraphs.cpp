// The library's curves for the graphs page.
#include "app/core/library.h"

#include "app/core/hostlist.h"
#include "norvbox.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace norv::app {

// A stream the caller does not want is given as null, and the library then gets a null pointer in
// place of a descriptor. The sizes are in bytes, and `graph` and `base` are cut to 8 bits, so 256
// would arrive as 0.
int LibraryApi::GraphPost(int postHandle, int graph, int base, void* stream1, int bytes1, void* stream2, int bytes2)
{
    NBBuffer b1{stream1, bytes1}, b2{stream2, bytes2};
    return NBGraphPost(postHandle, std::uint8_t(graph), std::uint8_t(base), stream1 ? &b1 : nullptr,
                       stream2 ? &b2 : nullptr);
}

int LibraryApi::InstabilitePost(int recording, float* values, int count)
{
    // `count` is in floats while the buffer's size is in bytes: 10 values make 40.
    NBBuffer b{values, int(sizeof(float)) * count};
    return NBInstabilitePost(recording, &b);
}

// Gives the curve as a plain vector. The library's negative code is dropped, so a caller cannot
// tell a failure from a curve without points.
std::vector<float> LibraryApi::GetPosturoCurve(int recording, int axis)
{
    HostList l;
    std::vector<float> curve;
    if (NBGetPosturoCurve(recording, axis, &l.list) < 0)
        return curve;
    curve.resize(std::size_t(l.list.count));
    // Each list item points to the bytes of one float, which are copied out one item at a time.
    for (int i = 0; i < l.list.count; ++i)
        std::memcpy(&curve[std::size_t(i)], l.list.items[i], sizeof(float));
    return curve;
}

int LibraryApi::Result(int recording, int image, int part, float (&values)[3])
{
    // The record starts zeroed and is copied out whatever the result, so the caller must check the
    // code before trusting the three values.
    NBResultRec r{};
    const int result = NBResult(recording, image, std::uint8_t(part), &r);
    values[0] = r.surface;
    values[1] = r.maxPressure;
    values[2] = r.meanPressure;
    return result;
}

int LibraryApi::ResultMedial(int recording, int image, int foot, int firstRow, int rows, float (&lateral)[3],
                             float (&medial)[3])
{
    // The order of the two records matters: the library's first one goes to `lateral`, its second
    // to `medial`.
    NBMedialRec a{}, b{};
    const int result = NBResultMedial(recording, image, std::uint8_t(foot), firstRow, rows, &a, &b);
    lateral[0] = a.surface;
    lateral[1] = a.maxPressure;
    lateral[2] = a.meanPressure;
    medial[0] = b.surface;
    medial[1] = b.maxPressure;
    medial[2] = b.meanPressure;
    return result;
}

int LibraryApi::ResultMedialSeries(int recording, int foot, int firstRow, int rows, int count,
                                   std::vector<std::array<float, 6>>& halves)
{
    // Sized before the check on `count`, so old rows never survive. Without the clamp, a negative
    // count would turn into a huge unsigned size.
    halves.assign(std::size_t(std::max(count, 0)), {});
    if (count < 1)
        return -5;
    // The library fills two parallel arrays of `count` records, and row i of `halves` joins record
    // i of both: lateral at 0 to 2, medial at 3 to 5.
    std::vector<NBMedialRec> a(static_cast<std::size_t>(count)), b(static_cast<std::size_t>(count));
    const int result = NBResultMedialSeries(recording, std::uint8_t(foot), firstRow, rows, count, a.data(), b.data());
    // Only result 1 copies figures. With any other, `halves` keeps its `count` rows of zeros, so
    // its size says nothing about success.
    if (result == 1)
        for (std::size_t i = 0; i < halves.size(); ++i)
            halves[i] = {a[i].surface, a[i].maxPressure, a[i].meanPressure, b[i].surface, b[i].maxPressure,
                         b[i].meanPressure};
    return result;
}

bool LibraryApi::GetTimeDyn(int recording, int foot, int (&times)[4])
{
    return NBGetTimeDyn(recording, std::uint8_t(foot), &times[0], &times[1], &times[2], &times[3]) != 0;
}

bool LibraryApi::SetTimeDyn(int recording, int foot, int index, int value)
{
    return NBSetTimeDyn(recording, std::uint8_t(foot), index, value) != 0;
}

float LibraryApi::GetDelaiImage(int recording) { return NBGetDelaiImage(recording); }
int LibraryApi::GetLastValidImgDyn(int foot) { return NBGetLastValidImgDyn(std::uint8_t(foot)); }

int LibraryApi::ResultLU(int recording, int foot, std::vector<std::array<float, 6>>& records)
{
    return ResultLUItems(recording, 0, foot, records);
}

int LibraryApi::GetSummaryLU(int recording, int& firstFoot)
{
    // The library writes the foot as a single byte, hence the local variable. Starting at 1, it
    // gives foot 1 when nothing is written. The step count is asked for but dropped; SummaryLU
    // returns both.
    std::uint8_t foot = 1;
    std::int32_t steps = 0;
    const int result = NBGetSummaryLUCalculation(recording, &foot, &steps);
    firstFoot = foot;
    return result;
}

int LibraryApi::ResultZone(int recording, int foot, int firstRow, int firstColumn, int rows, int columns,
                           std::vector<std::array<float, 3>>& records)
{
    HostList l;
    const int result = NBResultZone(recording, std::uint8_t(foot), firstRow, firstColumn, rows, columns, &l.list);
    // The row count follows the list and not the result, so after a failure the caller gets
    // whatever the list holds, and none of its earlier rows.
    records.assign(std::size_t(std::max(l.list.count, 0)), {});
    for (int i = 0; i < l.list.count; ++i) {
        NBResultItem item{};
        // The whole item is copied to a local first, then just its three pressure figures are
        // kept.
        std::memcpy(&item, l.list.items[i], sizeof item);
        records[std::size_t(i)] = {item.surface, item.maxPressure, item.meanPressure};
    }
    return result;
}

// Makes the same library call as ResultLUItems but reads four bytes of each item as an integer.
// The code decides what the items hold, so the caller must pick the method that matches it.
int LibraryApi::ResultLUCells(int recording, int code, int step, std::vector<std::int32_t>& cells)
{
    HostList l;
    const int result = NBResultLU(recording, code, step, &l.list);
    cells.assign(std::size_t(std::max(l.list.count, 0)), 0);
    for (int i = 0; i < l.list.count; ++i)
        std::memcpy(&cells[std::size_t(i)], l.list.items[i], sizeof(std::int32_t));
    return result;
}

int LibraryApi::SummaryLU(int recording, int& firstFoot, int& steps)
{
    std::uint8_t foot = 1;
    std::int32_t count = 0;
    const int result = NBGetSummaryLUCalculation(recording, &foot, &count);
    firstFoot = foot;
    steps = count;
    return result;
}

int LibraryApi::GetStartEndLUImages(int recording, std::vector<std::int32_t>& starts, std::vector<std::int32_t>& ends)
{
    HostList s, e;
    const int result = NBGetStartEndLUImages(recording, &s.list, &e.list);
    // One loop serves both lists, each paired with its output vector. The two are sized
    // separately, so a caller should not assume equal lengths.
    for (auto [list, out] : {std::pair{&s, &starts}, std::pair{&e, &ends}}) {
        out->assign(std::size_t(std::max(list->list.count, 0)), 0);
        for (int i = 0; i < list->list.count; ++i)
            std::memcpy(&(*out)[std::size_t(i)], list->list.items[i], sizeof(std::int32_t));
    }
    return result;
}

int LibraryApi::DrawLUButterfly(int recording, int image, int stepA, int stepB, int output)
{
    return NBDrawLUButterfly(recording, image, stepA, stepB, output);
}

int LibraryApi::LoadDataButterfly() { return NBLoadDataButterfly(); }

void LibraryApi::SetParamFFT(int type, int window) { NBSetParamFFT(std::uint8_t(type), std::uint8_t(window)); }
int LibraryApi::CutPosturo(float start, float end) { return NBCutPosturo(start, end); }

QString LibraryApi::PathFieldFormat()
{
    // Zeroed first, so the text is empty if the library writes nothing. The size passed along
    // tells it the room there is, 64 bytes with the terminator.
    char format[64] = {};
    NBGetPathFieldFormat(format, int(sizeof format));
    return QString::fromUtf8(format);
}

int LibraryApi::GetCgCoordLU(int recording, int image, int step, float& x, float& y)
{
    return NBGetCgCoordLU(recording, image, step, &x, &y);
}

namespace {
// Replaces `records` with one row per list item, for ResultZoneExt and CalcResults2Zones. An empty
// list leaves it empty.
void copyRecords(const NBList& list, std::vector<std::array<float, 3>>& records)
{
    records.assign(std::size_t(std::max(list.count, 0)), {});
    for (int i = 0; i < list.count; ++i) {
        NBResultItem item{};
        std::memcpy(&item, list.items[i], sizeof item);
        records[std::size_t(i)] = {item.surface, item.maxPressure, item.meanPressure};
    }
}
} // namespace

// The eight line figures and five rows are passed on in array order. The fixed array sizes
// guarantee that every index used here exists.
int LibraryApi::ResultZoneExt(const std::array<float, 8>& a, const std::array<int, 5>& rows, int zone,
                              std::vector<std::array<float, 3>>& records)
{
    HostList l;
    const int result = NBResultZoneExt(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], rows[0], rows[1], rows[2],
                                       rows[3], rows[4], zone, &l.list);
    copyRecords(l.list, records);
    return result;
}

bool LibraryApi::GetAxisPoints(int kind, int& x1, int& y1, int& x2, int& y2)
{
    // The points go in with the caller's values and come back changed. On failure the function
    // returns before the copy, so the caller's four numbers stay as they were.
    NBPoint p1{x1, y1}, p2{x2, y2};
    if (!NBGetAxisPoints(std::uint8_t(kind), &p1, &p2))
        return false;
    x1 = p1.x;
    y1 = p1.y;
    x2 = p2.x;
    y2 = p2.y;
    return true;
}

int LibraryApi::CalcResults2Zones(int foot, int splitRow, std::vector<std::array<float, 3>>& fore,
                                  std::vector<std::array<float, 3>>& rear)
{
    // One call fills both lists, the fore part first. Both vectors are replaced whatever the
    // result.
    HostList a, b;
    const int result = NBCalcResults2Zones(std::uint8_t(foot), splitRow, &a.list, &b.list);
    copyRecords(a.list, fore);
    copyRecords(b.list, rear);
    return result;
}

int LibraryApi::RotateFoot(int recording, int angleLeft, int angleRight, bool whole)
{
    return NBRotateFoot(recording, angleLeft, angleRight, whole ? 1 : 0);
}

int LibraryApi::RecupOneFoot(int foot) { return NBRecupOneFoot(std::uint8_t(foot)); }
int LibraryApi::GetPlateAcq() { return NBGetPlateAcq(); }

} // namespace norv::app
