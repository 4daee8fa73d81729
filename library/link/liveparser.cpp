/*
 * Walks a chunk of received bytes frame by frame and leaves the last accepted zone in the image.
 * While frames follow one another the scan moves forward; at a bad frame it jumps to the newest
 * complete one, giving up older frames in between. The error count is shared by both functions, so
 * it covers the whole chunk.
 */
#include "liveparser.h"

#include <cstring>

namespace norv::link {

namespace {

constexpr int kMaxErrors = 5;

// After an error at `at`: the offset of the newest complete frame after it, or -1 to end the scan.
int resyncToLastFrame(const std::uint8_t* b, int n, int at, int h, int& errors, const TraceFn& trace)
{
    if (++errors >= kMaxErrors)
        return -1;
    // The search runs backwards from the last end byte, so the first match is the newest frame. A
    // candidate with the right start byte and header length but no end byte in place also counts
    // as an error.
    int last = n - 1;
    while (last > 11 && b[last] != kFrameEnd)
        --last;
    if (last > 11) {
        // A frame ending at or before `last` starts at most h bytes before it.
        for (int q = last - h; q > at; --q) {
            if (b[q] != kFrameStart || b[q + 2] != h)
                continue;
            const long long end = (long long)q + h + b[q + 5] * b[q + 6];
            if (end < n && b[end] == kFrameEnd)
                return q;
            if (++errors >= kMaxErrors)
                return -1;
        }
    }
    if (trace)
        trace(" buffer traité completement");
    return -1;
}

} // namespace

int ParseLiveChunk(const std::uint8_t* b, int n, const FrameGeometry& g, std::uint8_t* image,
                   std::uint8_t* loadCells, int maxImages, FrameCounters& counters, const TraceFn& trace)
{
    const int h = g.headerLength;
    int result = -1;
    int taken = 0;
    int errors = 0;
    int k = 0;
    while (taken < maxImages && k >= 0 && k < n) {
        // The header must fit in the chunk before its other bytes are read.
        if (!(b[k] == kFrameStart && k + h <= n && b[k + 2] == h)) {
            k = resyncToLastFrame(b, n, k, h, errors, trace);
            continue;
        }
        const int tag = b[k + 1];
        if (h == kHeaderLoadCells) {
            if (b[k + 7] == 0x23 && b[k + 8] == 0x01) {
                // The slot follows `taken`, so the bytes of a frame refused below are overwritten
                // by the next frame met.
                if (loadCells)
                    std::memcpy(loadCells + std::size_t(kLoadCellBytes) * std::size_t(taken), b + k + 9, kLoadCellBytes);
            } else if (trace) {
                trace(QString("err data posturo. img #%1").arg(tag));
            }
        }
        // Done before the checks below: a refused frame still sets the result and leaves a blank
        // image unless a later frame is taken.
        std::memset(image, 0, std::size_t(g.imageBytes));
        result = tag;
        const int r0 = b[k + 3], c0 = b[k + 4], rows = b[k + 5], cols = b[k + 6];
        const int cells = rows * cols;
        if (cells == 0) {
            ++taken;
            ++counters.images;
            result = 0;
            k += h;
            continue;
        }
        if (r0 + rows > g.rows || c0 + cols > g.columns) {
            if (trace)
                trace(QString("Zone out of matrix. Data size %1").arg(cells + 1));
            ++counters.zoneOut;
            k = resyncToLastFrame(b, n, k, h, errors, trace);
            continue;
        }
        // Index of the end byte: a 48 x 48 zone puts it 2304 bytes after the header, and it must
        // lie inside the chunk.
        const int end = k + h + cells;
        if (end >= n) {
            if (trace)
                trace(QString("Trame tronquée : taille %1/%2").arg(end).arg(n));
            ++counters.truncated;
            k = resyncToLastFrame(b, n, k, h, errors, trace);
            continue;
        }
        if (b[end] != kFrameEnd) {
            if (trace)
                trace("err 0xFF not found -");
            ++counters.noEndByte;
            k = resyncToLastFrame(b, n, k, h, errors, trace);
            continue;
        }
        CopyZone(b + k + h, r0, c0, rows, cols, g, image, trace);
        ++taken;
        ++counters.images;
        k = end + 1;
    }
    if (result == -1) {
        std::memset(image, 0, std::size_t(g.imageBytes));
        if (h == kHeaderLoadCells && loadCells)
            std::memset(loadCells, 0, kLoadCellBytes);
    }
    return result;
}

} // namespace norv::link
