/*
 * Turns the raw bytes of one to three frames into a single 32-bit picture. For each frame `begin`
 * checks the figures and sets a byte limit, `append` gathers bytes up to that limit, and `end`
 * converts them to pixels, so the calls must come in that order. The first frame's figures and the
 * set of colours already received carry over from frame to frame, and the checks on later colour
 * passes rest on them.
 */
#include "platform/scanner/scanframes.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace norv::scanner {

namespace {

const QString kUnknown = QStringLiteral("Le scanner envoie une image d'un format inconnu.");

bool colourPass(FrameFormat::Kind k) { return k == FrameFormat::Red || k == FrameFormat::Green || k == FrameFormat::Blue; }

// One sample of a line: 1-bit samples are black when set, 16-bit ones are in the host's order.
int sample(const unsigned char* line, int index, int depth)
{
    switch (depth) {
    // The leftmost pixel sits in the highest bit: index 10 reads byte 1 shifted right by 5.
    case 1: return (line[index / 8] >> (7 - index % 8)) & 1 ? 0 : 255;
    case 16: {
        std::uint16_t v;
        // Copied rather than read through a cast pointer, since a line may start at an odd
        // address.
        std::memcpy(&v, line + 2 * index, 2);
        return v >> 8;
    }
    default: return line[index];
    }
}

} // namespace

bool FrameAssembler::begin(const FrameFormat& f, QString& error)
{
    // `frames_` counts frames that have ended, so a fourth one is refused here.
    if (complete_ || frames_ >= 3) {
        error = QStringLiteral("Le scanner envoie plus d'images qu'une numérisation n'en compte.");
        return false;
    }
    if (f.kind == FrameFormat::Other || (f.depth != 1 && f.depth != 8 && f.depth != 16) || f.pixelsPerLine <= 0
        || f.bytesPerLine <= 0 || f.lines == 0 || f.lines < -1) {
        error = kUnknown;
        return false;
    }
    // Both sides may pass while the area does not: at 32,000 pixels wide, 5,000 lines is the most
    // accepted.
    if (f.pixelsPerLine > kMaxScanSide || f.lines > kMaxScanSide
        || (f.lines > 0 && qint64(f.pixelsPerLine) * f.lines > kMaxScanPixels)) {
        error = QStringLiteral("Le scanner annonce une image de %1 x %2 pixels : c'est plus qu'une page numérisée "
                               "ne peut en compter.")
                    .arg(f.pixelsPerLine)
                    .arg(f.lines);
        return false;
    }
    // Every sample of a line lies within the line's bytes.
    const qint64 needed = (qint64(f.pixelsPerLine) * (f.kind == FrameFormat::Rgb ? 3 : 1) * f.depth + 7) / 8;
    // The need is rounded up to whole bytes: 10 one-bit grey pixels take 2. Longer lines are
    // accepted as padded.
    if (f.bytesPerLine < needed) {
        error = QStringLiteral("Le scanner annonce des lignes de %1 octets pour %2 pixels : l'image est refusée.")
                    .arg(f.bytesPerLine)
                    .arg(f.pixelsPerLine);
        return false;
    }
    if (frames_ > 0) {
        // The colours of a three-pass scan come one frame each, over the same picture.
        const unsigned bit = 1u << f.kind;
        // Only colour passes can follow one another, each colour once; a second frame after a grey
        // or RGB one ends here.
        if (!colourPass(first_.kind) || !colourPass(f.kind) || (passes_ & bit)) {
            error = kUnknown;
            return false;
        }
        // An unknown length on either side agrees with any other.
        if (f.pixelsPerLine != first_.pixelsPerLine || (f.lines > 0 && first_.lines > 0 && f.lines != first_.lines)) {
            error = QStringLiteral("Les passes du scanner n'ont pas la même taille (%1 x %2 puis %3 x %4) : "
                                   "l'image est refusée.")
                        .arg(first_.pixelsPerLine)
                        .arg(first_.lines)
                        .arg(f.pixelsPerLine)
                        .arg(f.lines);
            return false;
        }
    }
    // Nothing is stored before this point, so a refused frame leaves the earlier state as it was.
    format_ = f;
    // With no announced length the limits stand in for it: a width of 10,000 allows 16,000 lines.
    const qint64 lines = f.lines > 0 ? f.lines : std::min<qint64>(kMaxScanSide, kMaxScanPixels / f.pixelsPerLine);
    maxBytes_ = std::size_t(std::min(kMaxFrameBytes, lines * f.bytesPerLine));
    frame_.clear();
    // An unknown length reserves nothing, as its limit may be far above what really comes.
    if (f.lines > 0)
        frame_.reserve(maxBytes_);
    return true;
}

bool FrameAssembler::append(const unsigned char* data, std::size_t size, QString& error)
{
    // `frame_` never outgrows `maxBytes_`, so the subtraction cannot wrap, whereas adding `size`
    // to the frame's size could.
    if (size > maxBytes_ - frame_.size()) {
        error = format_.lines > 0 ? QStringLiteral("Le scanner envoie plus de données qu'il n'en a annoncé : "
                                                   "l'image est refusée.")
                                  : QStringLiteral("L'image du scanner dépasse la taille d'une page numérisée : "
                                                   "elle est refusée.");
        return false;
    }
    frame_.insert(frame_.end(), data, data + size);
    return true;
}

int FrameAssembler::percent() const
{
    return format_.lines > 0 && maxBytes_ > 0 ? int(frame_.size() * 100 / maxBytes_) : -1;
}

bool FrameAssembler::end(QString& error)
{
    const FrameFormat& p = format_;
    // The height comes from the bytes received, not the announced lines; 1,050 bytes at 100 a line
    // give 10 lines and the rest is dropped.
    int lines = int(frame_.size() / std::size_t(p.bytesPerLine));
    if (frames_ == 0) {
        first_ = p;
        if (lines > 0) {
            image_ = QImage(p.pixelsPerLine, lines, QImage::Format_RGB32);
            if (image_.isNull()) {
                error = QStringLiteral("Mémoire insuffisante pour l'image du scanner (%1 x %2 pixels).")
                            .arg(p.pixelsPerLine)
                            .arg(lines);
                return false;
            }
            // Colour passes replace only their own channel, so the other channels must start at
            // zero.
            image_.fill(Qt::black);
        }
    }
    ++frames_;
    if (colourPass(p.kind))
        passes_ |= 1u << p.kind;
    // The device's flag alone decides this; the colours received are not counted.
    complete_ = p.last;
    // The first pass fixes the height: extra rows of a later one are dropped, and missing rows
    // keep that colour at zero.
    lines = std::min(lines, image_.height());
    // Widths are equal by `begin`; the picture's is the bound all the same.
    const int width = std::min(p.pixelsPerLine, image_.width());
    for (int y = 0; y < lines; ++y) {
        const unsigned char* line = frame_.data() + std::size_t(y) * std::size_t(p.bytesPerLine);
        auto* px = reinterpret_cast<QRgb*>(image_.scanLine(y));
        for (int x = 0; x < width; ++x) {
            switch (p.kind) {
            case FrameFormat::Gray: {
                const int v = sample(line, x, p.depth);
                px[x] = qRgb(v, v, v);
                break;
            }
            case FrameFormat::Rgb:
                px[x] = qRgb(sample(line, 3 * x, p.depth), sample(line, 3 * x + 1, p.depth), sample(line, 3 * x + 2, p.depth));
                break;
            // The mask clears only this channel: 0xFF000000 with a sample of 0x80 becomes
            // 0xFF800000.
            case FrameFormat::Red: px[x] = (px[x] & 0xFF00FFFFu) | (QRgb(sample(line, x, p.depth)) << 16); break;
            case FrameFormat::Green: px[x] = (px[x] & 0xFFFF00FFu) | (QRgb(sample(line, x, p.depth)) << 8); break;
            case FrameFormat::Blue: px[x] = (px[x] & 0xFFFFFF00u) | QRgb(sample(line, x, p.depth)); break;
            default: break;
            }
        }
    }
    frame_.clear();
    // Clearing alone would keep the capacity, which can be hundreds of megabytes.
    frame_.shrink_to_fit();
    return true;
}

} // namespace norv::scanner
