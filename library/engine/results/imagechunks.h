#pragma once
// The image scan in 64-byte chunks of the image as one run of bytes, for processors with 64-byte
// lanes and byte dot products (WidestLanesAvailable); the sums are those of ScanImage.
#include "imagescan.h"

#include <cstdint>

namespace norv::engine {

// Whether the chunks read an image of this size: a multiple of 16 wide whose column layout repeats
// within four chunks (16, 32, 48, 64, 96, 128, 192 and 256 columns), within the scan's bounds.
bool ChunksFit(int width, int height);

// The scan of images of that size.
ImageScanner::Scan ChunkScan(int width, int height);

} // namespace norv::engine
