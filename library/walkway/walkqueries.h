#pragma once
// What the walkway exports answer: the walk named by an identifier of Data.DB is made the current
// recording (loaded when it is not), copied into gAcquiLU and analysed once, then read.
#include "library/walkway/luresults.h"

#include <cstdint>
#include <vector>

namespace norv::walkway {

// gAcquiLU holds the analysed walk of Data.DB row `id`: 1, or -1 when it cannot be loaded.
int PrepareWalk(std::int32_t id);

// 1 with the first foot and the step count; -1.
int Summary(std::int32_t id, std::uint8_t* firstFoot, std::int32_t* stepCount);
// Per step its first image and the image after its last; the sum of their differences, or -1.
int StartEndImages(std::int32_t id, std::vector<std::int32_t>& starts, std::vector<std::int32_t>& ends);
// The items of a result code; -1 unknown recording or fewer than two steps, -2 a step that was not
// found.
int ResultItems(std::int32_t id, std::int32_t code, std::int32_t step, LuItems& items);
// Centre of pressure of a step in an image position, in the host's length unit from the plate's
// centre lines. 1; -1 no walk analysed or an image outside the walk; -2 a step that was not found;
// -3 the step has no centre in that image.
int StepCop(int image, std::int32_t step, float* x, float* y);
// The two steps as a stored two-feet dynamic recording: its identifier; -1 unknown recording; -2
// a step that was not found, or two steps of the same foot; the save's negative code.
int ConvertTenD(std::int32_t id, std::int32_t stepA, std::int32_t stepB);

} // namespace norv::walkway
