#pragma once
// What the drawings need from the recording storage, the per-image results and the measuring tool,
// reached through pointers that the library's face installs when the library loads
// (library/face/hooks.cpp). Until one is installed the drawing that needs it behaves as on a
// recording that cannot be loaded or has no results.
#include <cstdint>
#include <functional>

namespace norv::engine {

class TAcqui;
class TMesures;

namespace drawlinks {

// Loads recording `id` of Data.DB into `acqui`; negative on failure.
using LoadFromTableFn = int (*)(TAcqui& acqui, std::int32_t id);
inline constinit LoadFromTableFn LoadFromTable = nullptr;
// An operation of the step table (TmpStep.db) on `acqui`; negative on failure.
using EditStepFn = int (*)(TAcqui& acqui, int operation, std::int32_t id1, std::int32_t id2);
inline constinit EditStepFn EditStep = nullptr;
// The zone rule of the dynamic foot `foot` by the results of image `index`: zone 0, 1 or 2 of the
// point (column / scale, row / scale) in sensor columns and rows. Asked once per drawing and used
// only during it.
using ZoneRule = std::function<int(int column, int row)>;
using ZonesOfFn = ZoneRule (*)(const TAcqui& acqui, int index, int foot, int scale);
inline constinit ZonesOfFn ZonesOf = nullptr;
// Centre of pressure of image `index` in sensor columns and rows (0, 0 when it has none); false
// when the image has no load.
using CoPOfFn = bool (*)(const TAcqui& acqui, int index, double* column, double* row);
inline constinit CoPOfFn CoPOf = nullptr;
// The measuring tool's marks to draw over the views; null when there is no tool.
using ToolMarksFn = const TMesures* (*)();
inline constinit ToolMarksFn ToolMarks = nullptr;
// The drawing area of the host's window changed (InitDraw): the measuring tool measures in it.
using DrawAreaChangedFn = void (*)(int left, int top, int right, int bottom);
inline constinit DrawAreaChangedFn DrawAreaChanged = nullptr;

} // namespace drawlinks

} // namespace norv::engine
