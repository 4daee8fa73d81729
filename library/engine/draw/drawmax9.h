#pragma once
// The ten-zone analysis of the maxima of one foot, drawn into a device context of the host, with
// its per-image zone figures and the foot's landmarks written to "tmpResult.ini" of the program
// folder. The loaded recording is not changed: the foot is placed on copies of its images.
#include <QColor>
#include <QString>
#include <cstdint>

namespace norv::engine {

class TAcqui;

// Colour of zone 0..9.
QColor Max9ZoneColour(int zone);

// 1 drawn; 0 the drawing stopped (a debug line says why); -1 no recording; -3 a kind other than
// dynamic and posturology, or a foot without a maximum image. `resultsPath`, when given, is the
// results file in place of the program folder's.
int CalcMax9(const TAcqui& acqui, int mode, int foot, std::int32_t dc, const QString& resultsPath = {});

} // namespace norv::engine
