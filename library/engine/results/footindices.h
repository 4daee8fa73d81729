#pragma once
// The foot indices of a recording (arch class, CPEI) and the placement of a dynamic foot that
// they and the ten-zone drawing start from. The recording is never changed: the placement is
// computed and applied to copies, so that a later save stores the images the user saw.
#include <cstdint>
#include <vector>

namespace norv::engine {

class TAcqui;

// Columns the foot of a dynamic recording moves so that its maximum image stands `m` columns from
// its edge of the plate (foot 1 towards column 0, negative; foot 2 towards the last column,
// positive), stopping where a move would push a loaded cell off the plate.
int FindFootStart(const TAcqui& acqui, int foot);
// A copy of a width x height image moved `shift` columns (positive to the right); cells without
// a source are 0.
std::vector<std::uint8_t> ShiftedColumns(const std::uint8_t* image, int width, int height, int shift);

// The arch class 0, 1 or 2 of a static print; -3 for any other kind, -1 when the stream lacks the
// image.
int CalcArchOf(const TAcqui& acqui);
// CPEI x 100 of a dynamic foot (2147483647 for a foot width of 0); -3 when the recording is not
// dynamic or the foot has no maximum image; -4 when the gait line cannot be built or no image of
// the foot has a centre of pressure.
int CalcCpeiOf(const TAcqui& acqui, int foot);

} // namespace norv::engine
