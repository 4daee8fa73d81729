#pragma once
// The steps of a walkway recording and the pictures of its feet, as the walkway floor finds and
// draws them, set when the library loads (face/hooks.cpp). Until then a walkway recording has no
// steps and its exports are refused.
#include <cstdint>
#include <vector>

namespace norv::engine {

class TAcqui;

// 0-based images and columns of one step on the walkway, and its foot (1 or 2).
struct WalkwayStep {
    int Foot = 1;
    int FirstImage = 0;
    int LastImage = 0;
    int FirstColumn = 0;
    int LastColumn = 0;
};

namespace exportlinks {

using WalkwayStepsFn = std::vector<WalkwayStep> (*)(TAcqui& acqui);
inline constinit WalkwayStepsFn WalkwaySteps = nullptr;
// Draws the maximum image of a step (0 or 1) upright into the data folder's "_system.bmp"; 1 when
// drawn.
using WalkwayFootPictureFn = int (*)(TAcqui& acqui, int step);
inline constinit WalkwayFootPictureFn WalkwayFootPicture = nullptr;

} // namespace exportlinks

} // namespace norv::engine
