#pragma once
// ISO NC point files of the two maximum images of a dynamic recording, for milling software.
#include <QByteArray>
#include <cstdint>

namespace norv::engine {

class TAcqui;

// The point lines of a width x height image upsampled four times, z scaled by its highest value.
QByteArray IsoNcText(const std::uint8_t* image, int width, int height, std::uint8_t maxValue);
// "leftfoot.nc" and "rightfoot.nc" in the link folder: 1; -1 no recording; -2 not dynamic;
// kExportFileError.
int ExportAsIsoNC(const TAcqui& acqui);

} // namespace norv::engine
