// The walkway exports: the walk on the board, the level sets, the queries of a stored walk and its
// drawings.
#include "library/face/norvbox.h"

#include "library/base/exportboundary.h"
#include "library/base/liblog.h"
#include "library/face/hostlist.h"
#include "library/walkway/walkdraw.h"
#include "library/walkway/walkqueries.h"
#include "library/walkway/walkrun.h"

#include <algorithm>
#include <vector>

using namespace norv;

namespace {

// Records go in before integers, so if an item set holds both, the host finds all its records
// first.
void Append(NBList* list, const walkway::LuItems& items)
{
    for (const engine::ResultRecord& r : items.records)
        engine::AppendToHostList(list, r);
    for (const std::int32_t v : items.integers)
        engine::AppendToHostList(list, &v, sizeof v);
}

// Each value goes in as its 4 raw bytes, so the host must read the items as 32-bit integers.
void Append(NBList* list, const std::vector<std::int32_t>& values)
{
    for (const std::int32_t v : values)
        engine::AppendToHostList(list, &v, sizeof v);
}

} // namespace

extern "C" {

int32_t NBCreateWalkLU(NBBool showDialog, float weight, NBList* firstFoot, NBList* secondFoot, int32_t option)
{
    return lib::Guarded(
        [&] {
            walkway::LuItems first, second;
            // The lists are filled whatever the returned id is, so steps collected before a
            // failure still reach the host. The first set goes to firstFoot, the second to
            // secondFoot.
            const int id = walkway::CreateWalkLU(showDialog != 0, weight, option, first, second);
            Append(firstFoot, first);
            Append(secondFoot, second);
            return id;
        },
        -5);
}

int32_t NBReadTension(void)
{
    // The fallback is 0 here, not a negative code as in the other walkway exports.
    return lib::Guarded([] { return walkway::ReadTension(); }, 0);
}

int32_t NBGetSummaryLUCalculation(int32_t id, uint8_t* firstFoot, int32_t* stepCount)
{
    return lib::Guarded([&] { return walkway::Summary(id, firstFoot, stepCount); }, -1);
}

int32_t NBGetStartEndLUImages(int32_t id, NBList* starts, NBList* ends)
{
    return lib::Guarded(
        [&] {
            std::vector<std::int32_t> s, e;
            // Starts and ends are gathered in local vectors first, so an exception from the query
            // leaves both host lists untouched.
            const int images = walkway::StartEndImages(id, s, e);
            Append(starts, s);
            Append(ends, e);
            return images;
        },
        -1);
}

int32_t NBResultLU(int32_t id, int32_t code, int32_t step, NBList* items)
{
    return lib::Guarded(
        [&] {
            walkway::LuItems found;
            const int result = walkway::ResultItems(id, code, step, found);
            // Appended whatever the result is; an empty set adds nothing.
            Append(items, found);
            return result;
        },
        -1);
}

int32_t NBGetCgCoordLU(int32_t, int32_t image, int32_t step, float* x, float* y)
{
    // The recording id is ignored: the point is looked up by image and step only, and the host's
    // pointers go straight to StepCop.
    return lib::Guarded([&] { return walkway::StepCop(image, step, x, y); }, -1);
}

int32_t NBConvertTenD(int32_t id, int32_t stepA, int32_t stepB)
{
    return lib::Guarded([&] { return walkway::ConvertTenD(id, stepA, stepB); }, -1);
}

int32_t NBDrawLUFoot(int32_t id, int32_t image, int32_t step, int32_t view, int32_t output)
{
    // Only the low byte of view and output counts: 0x102 is taken as 2, and -1 as 255.
    return lib::Guarded([&] { return walkway::DrawLUFoot(id, image, step, view & 0xFF, output & 0xFF); }, -1);
}

int32_t NBDrawLUButterfly(int32_t id, int32_t image, int32_t stepA, int32_t stepB, int32_t output)
{
    // Uses the same drawing routine as NBDrawLUFoot with the view fixed to the butterfly and a
    // second step added. A negative stepB is raised to 0, so -1 and 0 draw alike.
    return lib::Guarded(
        [&] { return walkway::DrawLUFoot(id, image, stepA, walkway::kFootButterfly, output & 0xFF, std::max(stepB, 0)); },
        -1);
}

int32_t NBDrawWalkLU(int32_t id, int32_t, int32_t view, int32_t output)
{
    // The second argument is ignored, and an internal error is given -3 where the other drawings
    // give -1.
    return lib::Guarded([&] { return walkway::DrawWalkLU(id, view & 0xFF, output & 0xFF); }, -3);
}

int32_t NBDisplayLUPhases(int32_t handle, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t id,
                          int32_t output)
{
    // Only output is cut to its low byte; the handle and the four edges pass through whole.
    return lib::Guarded(
        [&] { return walkway::DisplayLUPhases(handle, left, top, right, bottom, id, output & 0xFF); }, -1);
}

} // extern "C"
