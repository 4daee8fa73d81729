#pragma once
// Extractor of a downloaded recording: walks the frames of the download stream once, in place, and
// writes one image per frame into consecutive image slots.
#include "frameformat.h"

#include <cstdint>

namespace norv::link {

// Walks stream[0 .. min(byteCount, streamSize)) while fewer than `maxImages` images were extracted.
// Image i goes to images + i x imageBytes (cleared first) and its load-cell bytes, with 15-byte
// headers, to loadCells + 6 x i when loadCells is given. A frame that runs past the walked bytes or
// lacks its end byte is skipped to the next frame start; two 0xFF bytes where a frame should start
// end the walk; the 11th error between frames ends it too.
// `trace` gets the debugger lines, `traceFile` the detail lines of the debug file; either may be empty.
// Result: the number of images extracted.
int ExtractFrames(const std::uint8_t* stream, std::int64_t streamSize, std::int64_t byteCount, const FrameGeometry& g,
                  std::uint8_t* images, std::uint8_t* loadCells, int maxImages, const TraceFn& trace,
                  const TraceFn& traceFile);

// Largest recording a board can send for `images` frames of `imageBytes` cells, end marker included.
std::int64_t MaxRecordingBytes(std::int64_t images, int imageBytes);

} // namespace norv::link
