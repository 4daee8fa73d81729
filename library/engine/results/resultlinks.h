#pragma once
// What the results give the modules below them (through their hooks): the rebuild after an image
// change, and the zone rule and centres of pressure that the drawings read.

#include <functional>

namespace norv::engine {

class TAcqui;

// CalcResults without its result (TAcqui::ResultsHook).
void RebuildResults(TAcqui& acqui);
// The zone rule (0, 1 or 2 of a point of a grid `scale` times finer than the plate's) of the dynamic
// foot `foot` by the results of image `index` (drawlinks::ZonesOf); valid until the next call.
std::function<int(int column, int row)> ZonesOfImage(const TAcqui& acqui, int index, int foot, int scale);
// Centre of pressure of image `index`; false when the image has no load (drawlinks::CoPOf).
bool CoPOfImage(const TAcqui& acqui, int index, double* column, double* row);

} // namespace norv::engine
