// The exported functions of the per-image results: calls to the results queries and the
// conversion of their records to the host's.
#include "library/face/norvbox.h"
#include "library/base/exportboundary.h"

#include "library/engine/recording/acqui.h"
#include "library/engine/results/calcresults.h"
#include "library/engine/results/resultqueries.h"
#include "hostlist.h"

#include <cmath>
#include <optional>
#include <vector>

using namespace norv::engine;

namespace {

// An internal error stopped the export.
constexpr int32_t kInternalError = -10;

// The initialiser is positional, so the values must stay in the order in which NBRepartRec
// declares its fields.
NBRepartRec ToHost(const RepartitionRecord& r) { return {r.Surface, r.Load, r.Share}; }
// A half without a loaded cell has no pressure: its figures read 0, never a stand-in value.
NBMedialRec ToHost(const MedialRecord& r)
{
    if (r.Surface == 0)
        return {0, 0, 0, 0};
    return {r.Surface, r.MaxPressure, r.MeanPressure, r.LoadPressure};
}

// Keeps the order of the vector; an empty vector leaves the host's list untouched.
void AppendAll(NBList* list, const std::vector<ResultRecord>& items)
{
    for (const ResultRecord& item : items)
        AppendToHostList(list, item);
}

// Common body of NBResultDet and NBResultRepart. They differ only in linePosition: null when the
// host gives no line, otherwise a pointer to the host's position.
int32_t RepartitionExport(int32_t id, int32_t image, uint8_t part, const double* linePosition, NBRepartRec* a,
                          NBRepartRec* b)
{
    // Cleared before the calculation so that the host reads zeros, not its old content, if
    // Repartition throws.
    if (a)
        *a = {};
    if (b)
        *b = {};
    RepartitionRecord ra;
    RepartitionRecord rb;
    const int32_t result = Repartition(id, image, part, linePosition, &ra, &rb);
    // Copied whatever the result code is, so after a failure the host gets what Repartition left
    // in the local records.
    if (a)
        *a = ToHost(ra);
    if (b)
        *b = ToHost(rb);
    return result;
}

} // namespace

extern "C" {

int32_t NBResult(int32_t id, int32_t image, uint8_t part, NBResultRec* result)
{
    return norv::lib::Guarded([&]() -> int32_t {
        // Zeroed first for the case where ImageResult throws; otherwise the record is overwritten
        // below, for a failing code too.
        if (result)
            *result = {};
        ResultRecord r;
        const int32_t code = ImageResult(id, image, part, &r);
        if (result)
            *result = {r.Surface, r.MaxPressure, r.MeanPressure};
        return code;
    }, kInternalError);
}

int32_t NBResultDet(int32_t id, int32_t image, uint8_t part, NBRepartRec* front, NBRepartRec* rear)
{
    // The null line position is what separates this split into front and rear from the one at a
    // line chosen by the host.
    return norv::lib::Guarded([&] { return RepartitionExport(id, image, part, nullptr, front, rear); }, kInternalError);
}

int32_t NBResultRepart(int32_t id, int32_t image, uint8_t part, float linePosition, NBRepartRec* above,
                       NBRepartRec* below)
{
    // NaN and the infinities become 0.0 before they reach the calculation; a finite position such
    // as 12.5 passes unchanged. The local outlives the guarded call, which takes its address.
    const double position = std::isfinite(linePosition) ? linePosition : 0.0;
    return norv::lib::Guarded([&] { return RepartitionExport(id, image, part, &position, above, below); },
                              kInternalError);
}

int32_t NBResultZone(int32_t, uint8_t foot, int32_t firstRow, int32_t firstColumn, int32_t rows, int32_t columns,
                     NBList* list)
{
    // The recording id is not used: RegionResults gets only the foot and the rectangle.
    return norv::lib::Guarded([&]() -> int32_t {
        std::vector<ResultRecord> items;
        const int32_t code = RegionResults(foot, firstRow, firstColumn, rows, columns, items);
        // Appends whatever was collected even when the code reports a failure, whereas
        // NBResultZoneExt appends only on code 1.
        AppendAll(list, items);
        return code;
    }, kInternalError);
}

int32_t NBResultMedial(int32_t id, int32_t image, uint8_t foot, int32_t firstRow, int32_t rows, NBMedialRec* zone1,
                       NBMedialRec* zone2)
{
    return norv::lib::Guarded([&]() -> int32_t {
        MedialRecord z1;
        MedialRecord z2;
        const int32_t code = MedialResults(id, image, foot, firstRow, rows, &z1, &z2);
        // Unlike NBResult, this writes nothing unless the code is 1, so after a failure the host's
        // records keep their earlier content.
        if (code == 1 && zone1)
            *zone1 = ToHost(z1);
        if (code == 1 && zone2)
            *zone2 = ToHost(z2);
        return code;
    }, kInternalError);
}

int32_t NBResultMedialSeries(int32_t id, uint8_t foot, int32_t firstRow, int32_t rows, int32_t count,
                             NBMedialRec* zone1, NBMedialRec* zone2)
{
    return norv::lib::Guarded([&]() -> int32_t {
        std::vector<MedialRecord> z1;
        std::vector<MedialRecord> z2;
        const int32_t code = MedialSeries(id, foot, firstRow, rows, count, z1, z2);
        // The code is part of the loop condition, so a failed series writes nothing. The length of
        // z1 drives both arrays: z2 must be as long, and each host array that is not null needs
        // room for z1.size() records.
        for (std::size_t i = 0; code == 1 && i < z1.size(); ++i) {
            if (zone1)
                zone1[i] = ToHost(z1[i]);
            if (zone2)
                zone2[i] = ToHost(z2[i]);
        }
        return code;
    }, kInternalError);
}

int32_t NBResultZoneExt(float, float, float, float, float a3, float b3, float a4, float b4, int32_t row1,
                        int32_t row2, int32_t row3, int32_t row4, int32_t row5, int32_t zone, NBList* list)
{
    return norv::lib::Guarded([&]() -> int32_t {
        std::vector<ResultRecord> items;
        // The first four floats of the export are ignored; only the a3, b3, a4 and b4 values and
        // the five rows, packed in their given order, reach the calculation.
        const int32_t code = ZoneExtResults(a3, b3, a4, b4, {row1, row2, row3, row4, row5}, zone, items);
        if (code == 1)
            AppendAll(list, items);
        return code;
    }, kInternalError);
}

int32_t NBGetCgCoord(int32_t id, int32_t image, uint8_t part, float* x, float* y)
{
    return norv::lib::Guarded([&]() -> int32_t {
        double cx = 0;
        double cy = 0;
        // Calculated in double and narrowed to float for the host; on a code other than 1 both
        // outputs stay as they were.
        const int32_t code = CoPCoordinates(id, image, part, &cx, &cy);
        if (code == 1 && x)
            *x = float(cx);
        if (code == 1 && y)
            *y = float(cy);
        return code;
    }, kInternalError);
}

int32_t NBGetAxisCoeff(int32_t, int32_t, int32_t) { return 0; }

NBBool NBGetAxisPoints(uint8_t kind, NBPoint* p1, NBPoint* p2)
{
    // The lambda answers a plain int, so the conversion to NBBool is made once, outside the guard,
    // for the fallback 0 as well.
    return NBBool(norv::lib::Guarded([&]() -> int {
        // Each point may be absent by itself: the answer is still 1, and the output of the absent
        // point is left unchanged. A host that must tell the difference has to preset its points.
        std::optional<GridPoint> q1;
        std::optional<GridPoint> q2;
        if (!AxisPoints(kind, q1, q2))
            return 0;
        if (q1 && p1)
            *p1 = {q1->x, q1->y};
        if (q2 && p2)
            *p2 = {q2->x, q2->y};
        return 1;
    }, 0));
}

int32_t NBCalcResults2Zones(uint8_t foot, int32_t splitRow, NBList* list1, NBList* list2)
{
    return norv::lib::Guarded([&]() -> int32_t {
        if (!gAcqui)
            return -1;
        std::vector<ResultRecord> zone1;
        std::vector<ResultRecord> zone2;
        // A negative code returns before either list is touched, so the host never gets one zone
        // without an attempt at the other; 0 and above are both answered as 1.
        if (CalcResults2Zones(*gAcqui, foot, splitRow, zone1, zone2) < 0)
            return -1;
        AppendAll(list1, zone1);
        AppendAll(list2, zone2);
        return 1;
    }, kInternalError);
}

int32_t NBGetMesureRect(uint8_t foot, int32_t* top, int32_t* left, int32_t* height, int32_t* width)
{
    if (!gAcqui)
        return -1;
    try {
        // The whole rectangle is fetched before the first output is written, so an exception from
        // GetFootRect leaves all four outputs as they were.
        const FootRect r = GetFootRect(*gAcqui, foot);
        if (top)
            *top = r.Top;
        if (left)
            *left = r.Left;
        if (height)
            *height = r.Height;
        if (width)
            *width = r.Width;
    } catch (...) {
    }
    return 1;
}

} // extern "C"
