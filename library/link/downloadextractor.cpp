/*
 * Turns the raw bytes of a downloaded recording into consecutive fixed-size images, with load-cell
 * data where the headers carry it. ExtractFrames makes one forward pass: it checks each frame's
 * header and end byte, lets CopyZone place the cells in the current slot, and uses Walk to find
 * the next start after damage. The position only ever increases, so corrupt data can cost frames
 * but cannot keep the loop running. MaxRecordingBytes works from the same frame layout to give
 * callers an upper bound for their buffers.
 */
#include "downloadextractor.h"

#include <QStringList>
#include <algorithm>
#include <cstring>

namespace norv::link {

namespace {

constexpr int kMaxGapErrors = 10;
constexpr int kDumpBytes = 11;

// Borrows the stream and the trace function without copying them, so it must not outlive either.
// Its methods read no byte at or beyond the limit.
class Walk {
public:
    Walk(const std::uint8_t* s, std::int64_t limit, int h, const TraceFn& traceFile)
        : s_(s), limit_(limit), h_(h), traceFile_(traceFile)
    {
    }

    // The start value can also occur among the cells, so the header length two bytes later has to
    // match as well.
    bool isFrameStart(std::int64_t k) const { return k + 2 < limit_ && s_[k] == kFrameStart && s_[k + 2] == h_; }

    // The first frame start at or after `from`, else the end of the walked bytes.
    std::int64_t nextFrameStart(std::int64_t from) const
    {
        for (std::int64_t k = std::max<std::int64_t>(from, 0); k + 2 < limit_;) {
            // The last two bytes are left out of the search so that s_[k + 2] exists for every
            // hit. With a limit of 100 and k at 90, bytes 90 to 97 are searched.
            const void* hit = std::memchr(s_ + k, kFrameStart, std::size_t(limit_ - 2 - k));
            if (!hit)
                break;
            k = static_cast<const std::uint8_t*>(hit) - s_;
            if (s_[k + 2] == h_)
                return k;
            ++k;
        }
        return limit_;
    }

    void dumpHeader(std::int64_t k, int errors) const
    {
        if (!traceFile_)
            return;
        QString line = QString("entete Err #%1, ").arg(errors);
        for (int i = 0; i < kHeaderPlain; ++i)
            line += QString("%1,").arg(at(k + i));
        const int cells = at(k + 5) * at(k + 6);
        line += QString(", data size %1").arg(cells);
        traceFile_(line);
        // Where the end byte should be; it is printed with both neighbours, which shows a size
        // that is off by one. Positions outside the range print as -1.
        const std::int64_t end = k + h_ + cells;
        traceFile_(QString("%1-%2").arg(end - 1).arg(at(end - 1)));
        traceFile_(QString("%1-(%2)").arg(end).arg(at(end)));
        traceFile_(QString("%1-%2").arg(end + 1).arg(at(end + 1)));
        traceFile_("---------------------------");
    }

    QString bytesFrom(std::int64_t k, int count) const
    {
        QStringList parts;
        for (int i = 0; i < count && k + i < limit_; ++i)
            parts << QString::number(s_[k + i]);
        return parts.join(',');
    }

private:
    // A byte of the walked range, -1 outside it.
    int at(std::int64_t k) const { return k >= 0 && k < limit_ ? s_[k] : -1; }

    const std::uint8_t* s_;
    std::int64_t limit_;
    int h_;
    const TraceFn& traceFile_;
};

} // namespace

// Each image counts a 15-byte header, its cells and one end byte: 100 images of 1600 bytes give
// 100 * 1616 + 3 = 161,603. Negative arguments count as zero.
std::int64_t MaxRecordingBytes(std::int64_t images, int imageBytes)
{
    return std::max<std::int64_t>(images, 0) * (kHeaderLoadCells + std::max(imageBytes, 0) + 1) + 3;
}

int ExtractFrames(const std::uint8_t* s, std::int64_t streamSize, std::int64_t byteCount, const FrameGeometry& g,
                  std::uint8_t* images, std::uint8_t* loadCells, int maxImages, const TraceFn& trace,
                  const TraceFn& traceFile)
{
    if (trace)
        trace(QString("Extract_Buffer_Recadre2 BufferSize %1").arg(byteCount));
    const int h = g.headerLength;
    // A byte count above what was received is cut to the stream, and a negative one becomes 0, so
    // the loop does not run.
    const std::int64_t limit = std::clamp<std::int64_t>(byteCount, 0, std::max<std::int64_t>(streamSize, 0));
    const Walk walk(s, limit, h, traceFile);
    std::int64_t k = 0;
    int count = 0;
    int errors = 0;
    std::uint8_t* slot = images;
    while (count < maxImages && k < limit) {
        if (walk.isFrameStart(k) && k + h <= limit) {
            if (h == kHeaderLoadCells) {
                if (s[k + 7] == 0x23 && s[k + 8] == 0x01) {
                    if (loadCells)
                        std::memcpy(loadCells + std::size_t(kLoadCellBytes) * std::size_t(count), s + k + 9, kLoadCellBytes);
                } else if (trace) {
                    // A missing marker costs only the load-cell data: the image is still
                    // extracted, and its place in loadCells is not written.
                    trace(QString("err data posturo. img #%1").arg(s[k + 1]));
                }
            }
            std::memset(slot, 0, std::size_t(g.imageBytes));
            const int cells = s[k + 5] * s[k + 6];
            // Index of the end byte. A 15-byte header at 0 with a 10 x 20 zone puts it at 215, and
            // the next frame begins at 216.
            const std::int64_t end = k + h + cells;
            if (end >= limit) {
                ++errors;
                if (traceFile) {
                    traceFile("data au dela buffer chargé");
                    traceFile(QString("k+size %1/%2").arg(end).arg(byteCount));
                }
                walk.dumpHeader(k, errors);
                // Resumes just behind the header rather than at the computed end, because a
                // damaged size could jump over good frames. Slot and count stay as they are, so
                // the next good frame takes this place.
                k = walk.nextFrameStart(k + h);
                continue;
            }
            if (s[end] != kFrameEnd) {
                ++errors;
                if (traceFile)
                    traceFile("Err fin trame non trouvée");
                walk.dumpHeader(k, errors);
                k = walk.nextFrameStart(k + h);
                continue;
            }
            CopyZone(s + k + h, s[k + 3], s[k + 4], s[k + 5], s[k + 6], g, slot, trace);
            if (traceFile) {
                if (count == 0) {
                    traceFile("1ere img ok");
                    walk.dumpHeader(k, errors);
                }
                traceFile(QString("tag %1 - index %2").arg(s[k + 1]).arg(k));
            }
            ++count;
            slot += g.imageBytes;
            k = end + 1;
            continue;
        }
        // Reached only where no complete header starts. The end byte of the previous frame is
        // already behind k, so both bytes belong to the end marker.
        if (k + 1 < limit && s[k] == kFrameEnd && s[k + 1] == kFrameEnd)
            break;
        if (traceFile) {
            traceFile(s[k] != kFrameStart ? QString("Err #%1, #15 non trouvé - index %2").arg(errors).arg(k)
                                          : QString("Err #%1, taille entete incorrecte").arg(errors));
            traceFile("entete " + walk.bytesFrom(k, kDumpBytes));
            traceFile("--------------------");
        }
        // The counter includes the damaged frames skipped above, although only this branch tests
        // it: after ten of those, the first gap error ends the walk.
        if (++errors > kMaxGapErrors) {
            if (trace)
                trace(" trop d erreur");
            break;
        }
        if (k + kDumpBytes > limit) {
            if (trace)
                trace(" fin buffer ");
            break;
        }
        if (trace)
            trace("Finding next img .. ");
        const std::int64_t from = k;
        // Starts one byte further on, since k itself may hold a start whose header is cut off. If
        // nothing is found, k becomes the limit and the loop ends.
        k = walk.nextFrameStart(k + 1);
        if (trace && k < limit)
            trace(QString("next img en %1, tag %2, delta %3").arg(k).arg(s[k + 1]).arg(k - from));
    }
    if (trace)
        trace(QString("Nb err: %1, nb Img %2").arg(errors).arg(count));
    return count;
}

} // namespace norv::link
