#pragma once
// Parser of live image frames: scans a chunk of received bytes and keeps the newest image.
#include "frameformat.h"

namespace norv::link {

// Largest chunk the live parser takes at once (the rest is dropped).
constexpr int kLiveChunkLimit = 15000;

// Scans `chunk` for frames of the geometry's header length while fewer than `maxImages` were
// taken. Each frame clears `image` (imageBytes bytes) and copies its zone there, so the image left
// is the last one taken; with load cells their 6 bytes go to loadCells + 6 x (images taken) when
// loadCells is given (it holds 6 x maxImages bytes). A bad frame makes the scan resynchronise on
// the newest complete frame after it; five errors end the scan.
// Result: the tag of the last frame met, 0 for an empty frame, -1 when no frame was met (the image
// and the first 6 load-cell bytes are then cleared).
int ParseLiveChunk(const std::uint8_t* chunk, int size, const FrameGeometry& g, std::uint8_t* image,
                   std::uint8_t* loadCells, int maxImages, FrameCounters& counters, const TraceFn& trace);

} // namespace norv::link
