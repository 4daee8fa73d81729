/*
 * Writes a Motion JPEG AVI in one pass: fixed headers with blank counts, then one chunk per frame,
 * then an index. open() lays down the headers, addFrame codes an image and passes it to
 * addJpegFrame, and close() appends the index and goes back to fill in the counts. index_ and
 * maxFrame_ gather along the way what close() needs. A failure in open() or while adding frames
 * drops the file, so later calls return false until open() succeeds again.
 */
#include "aviwriter.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QSaveFile>
#include <QtEndian>

namespace norv::video {

namespace {

// Where the fields patched on close sit in the file this writer lays out.
constexpr qint64 kRiffSize = 4;
// The avih data starts at byte 32, after 12 bytes of RIFF header, 12 of list header and 8 of chunk
// header. The frame count is its fifth 32-bit field: 32 + 16 = 48. Any change to headers() must be
// carried over to these offsets.
constexpr qint64 kAvihFrames = 48;
constexpr qint64 kAvihBuffer = 60;
constexpr qint64 kStrhLength = 140;
constexpr qint64 kStrhBuffer = 144;
constexpr qint64 kMoviSize = 216;
constexpr qint64 kMoviList = 220; // index offsets count from the "movi" word
constexpr quint32 kKeyFrame = 0x10;

// AVI numbers are little-endian whatever the machine's own order.
void u32(QByteArray& out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}
void u16(QByteArray& out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}
void tag(QByteArray& out, const char* fourcc) { out.append(fourcc, 4); }

QByteArray headers(QSize size, int rateMilli)
{
    const quint32 w = quint32(size.width()), h = quint32(size.height());
    QByteArray out;
    tag(out, "RIFF");
    u32(out, 0);
    tag(out, "AVI ");
    tag(out, "LIST");
    // The list's size counts the word hdrl (4), the avih chunk (8 + 56), the strl list's header
    // (12), the strh chunk (8 + 56) and the strf chunk (8 + 40), 192 in all.
    u32(out, 4 + 64 + 12 + 64 + 48);
    tag(out, "hdrl");
    tag(out, "avih");
    u32(out, 56);
    // At 25 frames per second rateMilli is 25000, which gives 40000.
    u32(out, quint32(1000000000LL / rateMilli)); // microseconds per frame
    u32(out, 0);
    u32(out, 0);
    u32(out, 0x10); // has an index
    u32(out, 0);    // frames, patched
    u32(out, 0);
    u32(out, 1); // streams
    u32(out, 0); // largest frame, patched
    u32(out, w);
    u32(out, h);
    for (int i = 0; i < 4; ++i)
        u32(out, 0);
    tag(out, "LIST");
    u32(out, 4 + 64 + 48);
    tag(out, "strl");
    tag(out, "strh");
    u32(out, 56);
    tag(out, "vids");
    tag(out, "MJPG");
    u32(out, 0);
    u16(out, 0);
    u16(out, 0);
    u32(out, 0);
    u32(out, 1000); // scale: the rate counts thousandths
    u32(out, quint32(rateMilli));
    u32(out, 0);
    u32(out, 0); // length, patched
    u32(out, 0); // largest frame, patched
    u32(out, 0xFFFFFFFF);
    u32(out, 0);
    u16(out, 0);
    u16(out, 0);
    u16(out, quint16(w));
    u16(out, quint16(h));
    tag(out, "strf");
    u32(out, 40);
    u32(out, 40);
    u32(out, w);
    u32(out, h);
    u16(out, 1);
    u16(out, 24);
    tag(out, "MJPG");
    u32(out, w * h * 3);
    for (int i = 0; i < 4; ++i)
        u32(out, 0);
    tag(out, "LIST");
    u32(out, 0); // movi size, patched
    tag(out, "movi");
    Q_ASSERT(out.size() == kMoviList + 4);
    return out;
}

} // namespace

AviWriter::AviWriter() = default;
AviWriter::~AviWriter() { discard(); }

// Always returns false, so that callers can record the reason, drop the file and leave in one
// statement.
bool AviWriter::fail(const QString& why)
{
    error_ = why;
    discard();
    return false;
}

void AviWriter::discard()
{
    if (file_)
        file_->cancelWriting();
    file_.reset();
    index_.clear();
}

bool AviWriter::open(const QString& fileName, QSize size, int rateMilli)
{
    discard();
    error_.clear();
    // The stream header stores width and height in 16 bits, hence the limit of 0xFFFF. The rate
    // must be positive because headers() divides by it.
    if (size.isEmpty() || size.width() > 0xFFFF || size.height() > 0xFFFF || rateMilli <= 0)
        return fail(QStringLiteral("taille ou cadence de la vidéo invalide"));
    size_ = size;
    rateMilli_ = rateMilli;
    maxFrame_ = 0;
    // Written beside the target and renamed over it once complete, so a failure leaves nothing.
    file_ = std::make_unique<QSaveFile>(fileName);
    if (!file_->open(QIODevice::WriteOnly))
        return fail(file_->errorString());
    const QByteArray head = headers(size, rateMilli);
    if (file_->write(head) != head.size())
        return fail(file_->errorString());
    return true;
}

bool AviWriter::addFrame(const QImage& frame)
{
    if (!file_)
        return false;
    if (frame.size() != size_)
        return fail(QStringLiteral("image de %1 x %2 dans une vidéo de %3 x %4")
                        .arg(frame.width())
                        .arg(frame.height())
                        .arg(size_.width())
                        .arg(size_.height()));
    // Coded in memory first, because the chunk's size is written ahead of its data.
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "JPG");
    if (!writer.write(frame.convertToFormat(QImage::Format_RGB888)))
        return fail(writer.errorString());
    return addJpegFrame(jpeg);
}

bool AviWriter::addJpegFrame(const QByteArray& jpeg)
{
    if (!file_)
        return false;
    const quint32 size = quint32(jpeg.size());
    QByteArray chunk;
    tag(chunk, "00dc");
    u32(chunk, size);
    chunk += jpeg;
    // Chunks start on even bytes. A picture of 1001 bytes takes 8 + 1001 + 1 in the file, while
    // its size field and index entry keep 1001.
    if (size % 2)
        chunk.append('\0');
    // Taken before the write, so it points at the chunk's header. The first frame sits at byte 224
    // and gets offset 4.
    const quint32 offset = quint32(file_->pos() - kMoviList);
    if (file_->write(chunk) != chunk.size())
        return fail(file_->errorString());
    index_.append({offset, size});
    maxFrame_ = std::max(maxFrame_, size);
    return true;
}

bool AviWriter::close()
{
    if (!file_)
        return false;
    QByteArray idx;
    tag(idx, "idx1");
    u32(idx, quint32(index_.size() * 16));
    for (const Entry& e : index_) {
        tag(idx, "00dc");
        u32(idx, kKeyFrame);
        u32(idx, e.offset);
        u32(idx, e.size);
    }
    // Noted before the index is written, since the index lies outside the movi list and must not
    // count in its size.
    const qint64 moviEnd = file_->pos();
    if (file_->write(idx) != idx.size())
        return fail(file_->errorString());
    const qint64 end = file_->pos();
    // The RIFF size leaves out its own first 8 bytes. The largest frame is given with its 8-byte
    // chunk header.
    const std::pair<qint64, quint32> patches[] = {
        {kRiffSize, quint32(end - 8)},         {kAvihFrames, quint32(index_.size())},
        {kAvihBuffer, maxFrame_ + 8},          {kStrhLength, quint32(index_.size())},
        {kStrhBuffer, maxFrame_ + 8},          {kMoviSize, quint32(moviEnd - kMoviList)}};
    for (const auto& [at, value] : patches) {
        QByteArray v;
        u32(v, value);
        if (!file_->seek(at) || file_->write(v) != 4)
            return fail(file_->errorString());
    }
    const bool ok = file_->commit();
    if (!ok)
        error_ = file_->errorString();
    // Released whether or not the commit worked, but only after the error text has been read from
    // it.
    file_.reset();
    index_.clear();
    return ok;
}

} // namespace norv::video
