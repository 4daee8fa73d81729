#pragma once
// Step-by-step dynamic acquisition: one foot placement per call, oriented, stored in the scratch
// table, with a few figures per image for the host; and the edits of the stored steps.
#include "library/engine/recording/results.h"

#include <cstdint>
#include <vector>

namespace norv::engine {

class TAcqui;

constexpr int kStepRefused = -1;   // the first step's dialog was refused
constexpr int kStepNoPlate = -6;   // the plate is not running or would not start
constexpr int kStepFailed = -9;    // the foot was not recorded, or its row not written

// One step into gAcqui; its scratch-table identifier or one of the codes above. `foot` receives
// the foot found; `records` one item per image of the foot (surface, maximum pressure, dynamic
// pressure).
int CreateStepDyn(bool first, float weight, std::uint8_t* foot, std::vector<ResultRecord>& records, bool noDialog);
// TAcqui::EditStep on gAcqui, then its results; the edit's result.
int ModifyStepDyn(int operation, std::int32_t id1, std::int32_t id2);
// Turns the recorded foot upright and centres it; the foot it was (1 or 2).
int NormalizeStep(TAcqui& a);

} // namespace norv::engine
