// The correction exports of the current recording, thin wrappers over the engine's transforms.
#include "library/base/exportboundary.h"
#include "library/engine/transform/transforms.h"
#include "library/face/norvbox.h"

using namespace norv;

extern "C" {

// Foot and direction are passed on unexamined, and the transform's code returns to the host
// unchanged.
int32_t NBMove(uint8_t foot, uint8_t direction)
{
    return lib::Guarded([&] { return engine::Move(foot, direction); }, -1);
}

int32_t NBRotateLeft(uint8_t foot)
{
    // The second argument alone sets the direction: 0 here, 2 in NBRotateRight.
    return lib::Guarded([&] { return engine::Rotate(foot, 0); }, -1);
}

int32_t NBRotateRight(uint8_t foot)
{
    return lib::Guarded([&] { return engine::Rotate(foot, 2); }, -1);
}

int32_t NBCenter(int32_t id, uint8_t foot)
{
    // Takes a recording id besides the foot, which the move and the rotations do without.
    return lib::Guarded([&] { return engine::Center(id, foot); }, -1);
}

int32_t NBRecupOneFoot(uint8_t foot)
{
    return lib::Guarded([&] { return engine::RecupOneFoot(foot); }, -1);
}

int32_t NBManageGlobalFoot(int32_t mode)
{
    return lib::Guarded([&] { return engine::ManageGlobalFoot(mode); }, -1);
}

int32_t NBCreateIntermediateSeq(int32_t start1, int32_t end1, int32_t start2, int32_t end2, int32_t* count,
                                int32_t* durationMs)
{
    // The two image ranges go on in the order start, end, start, end; count and durationMs are
    // handed over as the host's own pointers, without a null test here.
    return lib::Guarded([&] { return engine::CreateIntermediateSeq(start1, end1, start2, end2, count, durationMs); },
                        -1);
}

} // extern "C"
