#pragma once
// What the library does with the posturology platform beside the platform's own link: a radio plate
// with load cells stands in for it and hands over its coefficients and empty-plate values.

#include <QByteArray>
#include <cstdint>

namespace norv::engine {
struct DriftPlatform;
}

namespace norv::lib {

// True when the configured plate carries the load cells itself (types 15 and 17).
bool PlateHasLoadCells();
// The platform behind the engine's hooks: its offsets and raw cells for the drift log
// (DriftHooks::Platform), null without a platform; its conversion of a radio board's load-cell
// samples (6 bytes each) into centre-of-gravity pairs for the coupled recorder
// (CoupledHooks::LoadCellPairs).
const engine::DriftPlatform* PlatformDriftFigures();
QByteArray PlatformLoadCellPairs(const std::uint8_t* loadCells, int count);
// Reads the plate's load-cell coefficients into the platform object; the plate's result.
int TakePlateCoefficients();

} // namespace norv::lib
