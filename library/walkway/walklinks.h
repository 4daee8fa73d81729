#pragma once
// The walkway's entries in the floors below it, put behind their hooks when the library loads
// (library/face/hooks.cpp): the create export's run on the walkway board, the load of a stored walk,
// the pressure of a walkway sensor, the steps the matrix exports cut, the overlays of a walkway
// image and the measuring tool's zones.
#include "library/engine/export/walkwaysteps.h"

#include <QImage>
#include <cstdint>
#include <vector>

namespace norv::engine {
class TAcqui;
class TMesures;
struct TDrawRect;
} // namespace norv::engine

namespace norv::walkway {

// A walkway recording was loaded: the walkway object analyses a copy.
void WalkwayLoaded(engine::TAcqui& acqui);
// Pressure unit of one sensor unit of the loaded walk; 0 when unknown.
double WalkwayValueFactor(const engine::TAcqui& acqui);
std::vector<engine::WalkwayStep> WalkwaySteps(engine::TAcqui& acqui);
// The walkway's details drawing of image `index`; true.
bool WalkwayDetails(engine::TAcqui& acqui, QImage& target, int index, const engine::TDrawRect& rect,
                    const engine::TMesures* marks);
int WalkwayRun(int mode, std::uint16_t* videoFlag, bool skipDialog, float weight);
int WalkwayFootPicture(engine::TAcqui& acqui, int step);
// A zone of a walkway image (0-based cells, inclusive): its surface and its maximum pressure
// against the walk's reference load; false without a walk to measure against.
bool WalkwayZone(const engine::TAcqui& acqui, int firstColumn, int lastColumn, int firstRow, int lastRow,
                 double* surface, double* maxPressure);

} // namespace norv::walkway
