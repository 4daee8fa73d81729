/*
 * Copies a frame's zone into an image slot row by row, cutting each row at the end of the slot.
 */
#include "frameformat.h"

#include <algorithm>
#include <cstring>

namespace norv::link {

void CopyZone(const std::uint8_t* data, int r0, int c0, int rows, int cols, const FrameGeometry& g,
              std::uint8_t* image, const TraceFn& trace)
{
    for (int i = 0; i < rows; ++i) {
        // With 48 columns and 2304 bytes, row 47, column 40 starts at 2296: a zone 10 wide keeps 8
        // cells and logs 2304.
        const long long start = (long long)(r0 + i) * g.columns + c0;
        const long long room = g.imageBytes - start;
        const int n = room <= 0 ? 0 : int(std::min<long long>(cols, room));
        if (n > 0)
            std::memcpy(image + start, data + std::size_t(i) * std::size_t(cols), std::size_t(n));
        if (n < cols && trace)
            trace(QString("over image size %1").arg(start + n));
    }
}

} // namespace norv::link
