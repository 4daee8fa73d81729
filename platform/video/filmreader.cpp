/*
 * Reads a film with FFmpeg and gives the picture showing at a requested time, in units of 100 ns
 * from the stream's start. frameAt answers from the held frame when it can; otherwise it decodes
 * forward, or first seeks when the time lies behind or far ahead. decodeNext always decodes one
 * frame ahead, because only the next frame's time tells how long the current one lasts. seekTo
 * forgets both frames, so the loop in frameAt must run after it to hold one again.
 */
#include "platform/video/filmreader.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <QFile>

namespace norv::video {

namespace {
// A second is 10000000 units, so the limit for decoding ahead, 20000000, is two seconds.
constexpr AVRational kUnits{1, 10000000}; // 100 ns
// A jump forward longer than this seeks rather than decoding every frame in between.
constexpr std::int64_t kDecodeAhead = 20000000;
} // namespace

// Owns the FFmpeg objects of one open film. FilmReader counts as open while it holds one, so
// resetting the pointer both frees them and closes the film.
struct FilmReader::Av {
    AVFormatContext* fmt = nullptr;
    AVCodecContext* dec = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* cur = nullptr;   // the frame held
    AVFrame* ahead = nullptr; // decoded past the time asked, kept for the next call
    SwsContext* sws = nullptr;
    int stream = -1;
    AVRational timeBase{1, 1};
    std::int64_t start = 0;
    bool aheadValid = false;
    std::int64_t aheadTime = 0;
    bool drained = false; // the file is read to its end and the decoder flushed

    ~Av()
    {
        // These calls accept null pointers, so an open() that stopped halfway is released the same
        // way. The contexts for scaling and decoding go before the file they served.
        sws_freeContext(sws);
        av_frame_free(&cur);
        av_frame_free(&ahead);
        av_packet_free(&packet);
        avcodec_free_context(&dec);
        avformat_close_input(&fmt);
    }
};

FilmReader::FilmReader() = default;
FilmReader::~FilmReader() = default;

bool FilmReader::isOpen() const { return av_ != nullptr; }

QSize FilmReader::size() const { return av_ ? QSize(av_->dec->width, av_->dec->height) : QSize(); }

bool FilmReader::fail(const QString& why)
{
    error_ = why;
    av_.reset();
    return false;
}

void FilmReader::close()
{
    av_.reset();
    frame_ = QImage();
    frameTime_ = nextTime_ = -1;
    duration_ = 0;
}

bool FilmReader::open(const QString& fileName)
{
    close();
    error_.clear();
    av_log_set_level(AV_LOG_ERROR);
    if (!QFile::exists(fileName))
        return fail(QStringLiteral("Le fichier n'existe pas : %1").arg(fileName));
    av_ = std::make_unique<Av>();
    Av& a = *av_;
    const QByteArray path = QFile::encodeName(fileName);
    if (avformat_open_input(&a.fmt, path.constData(), nullptr, nullptr) < 0)
        return fail(QStringLiteral("Film illisible : %1").arg(fileName));
    if (avformat_find_stream_info(a.fmt, nullptr) < 0)
        return fail(QStringLiteral("Film illisible : %1").arg(fileName));
    const AVCodec* codec = nullptr;
    a.stream = av_find_best_stream(a.fmt, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (a.stream < 0 || !codec)
        return fail(QStringLiteral("Aucune image dans le film : %1").arg(fileName));
    AVStream* s = a.fmt->streams[a.stream];
    a.dec = avcodec_alloc_context3(codec);
    if (!a.dec || avcodec_parameters_to_context(a.dec, s->codecpar) < 0 || avcodec_open2(a.dec, codec, nullptr) < 0)
        return fail(QStringLiteral("Format de film non pris en charge : %1").arg(fileName));
    if (a.dec->width <= 0 || a.dec->height <= 0)
        return fail(QStringLiteral("Film sans taille d'image : %1").arg(fileName));
    a.packet = av_packet_alloc();
    a.cur = av_frame_alloc();
    a.ahead = av_frame_alloc();
    if (!a.packet || !a.cur || !a.ahead)
        return fail(QStringLiteral("Mémoire insuffisante"));
    a.timeBase = s->time_base;
    // Some streams do not start at zero; this offset is subtracted from frame times and added back
    // when seeking.
    a.start = s->start_time != AV_NOPTS_VALUE ? s->start_time : 0;
    AVRational rate = s->avg_frame_rate.num > 0 ? s->avg_frame_rate : s->r_frame_rate;
    // The inverse of the rate is one frame's length: 25 frames per second give 400000 units, which
    // is also the fallback below.
    if (rate.num > 0 && rate.den > 0)
        frameDuration_ = av_rescale_q(1, av_inv_q(rate), kUnits);
    if (frameDuration_ <= 0)
        frameDuration_ = 400000;
    // The picture stream's own duration comes first, as the container's may include longer sound.
    if (s->duration != AV_NOPTS_VALUE && s->duration > 0)
        duration_ = av_rescale_q(s->duration, a.timeBase, kUnits);
    else if (a.fmt->duration != AV_NOPTS_VALUE && a.fmt->duration > 0)
        duration_ = av_rescale_q(a.fmt->duration, AVRational{1, AV_TIME_BASE}, kUnits);
    nextTime_ = 0;
    return true;
}

bool FilmReader::seekTo(std::int64_t time)
{
    Av& a = *av_;
    // With a time base of 1/90000 and a start of 3003, a time of 10000000 (one second) becomes
    // 90000 + 3003 = 93003.
    const std::int64_t ts = av_rescale_q(std::max<std::int64_t>(time, 0), kUnits, a.timeBase) + a.start;
    // Seeking backward lands on a key frame at or before the time, from which decoding can begin.
    // If that fails, the start of the stream is tried.
    if (av_seek_frame(a.fmt, a.stream, ts, AVSEEK_FLAG_BACKWARD) < 0
        && av_seek_frame(a.fmt, a.stream, a.start, AVSEEK_FLAG_BACKWARD) < 0)
        return false;
    // The decoder still holds frames from the old position, which would otherwise come out first.
    avcodec_flush_buffers(a.dec);
    a.aheadValid = false;
    a.drained = false;
    frameTime_ = -1;
    frame_ = QImage();
    return true;
}

bool FilmReader::decodeNext()
{
    Av& a = *av_;
    for (;;) {
        const int r = avcodec_receive_frame(a.dec, a.ahead);
        if (r == 0) {
            std::int64_t pts = a.ahead->best_effort_timestamp;
            if (pts == AV_NOPTS_VALUE)
                pts = a.ahead->pts;
            // A frame without a time is placed where the previous answer ended, or at 0 for a new
            // film.
            a.aheadTime = pts == AV_NOPTS_VALUE ? std::max<std::int64_t>(nextTime_, 0)
                                                : av_rescale_q(pts - a.start, a.timeBase, kUnits);
            a.aheadValid = true;
            return true;
        }
        if (r == AVERROR_EOF || a.drained)
            return false;
        if (r != AVERROR(EAGAIN))
            return false;
        // The decoder wants more: the next packet of the film's picture stream.
        for (;;) {
            const int read = av_read_frame(a.fmt, a.packet);
            if (read < 0) {
                // An empty packet tells the decoder that no more will come; it then gives up the
                // frames it kept for reordering, and after them AVERROR_EOF.
                avcodec_send_packet(a.dec, nullptr);
                a.drained = true;
                break;
            }
            const bool ours = a.packet->stream_index == a.stream;
            const int sent = ours ? avcodec_send_packet(a.dec, a.packet) : 0;
            av_packet_unref(a.packet);
            // Packets of other streams, and those the decoder refuses, are passed over and the
            // next is read. The packet is released beforehand in every case.
            if (ours && sent >= 0)
                break;
        }
    }
}

QImage FilmReader::frameAt(std::int64_t time)
{
    if (!av_)
        return {};
    Av& a = *av_;
    const bool held = frameTime_ >= 0;
    // With frames at 0 and 400000, a request for 399999 gets the held picture and one for 400000
    // goes on to decode.
    if (held && time >= frameTime_ && (!a.aheadValid || time < a.aheadTime) && time < frameTime_ + frameDuration_)
        return frame_;
    if (!held || time < frameTime_ || time > frameTime_ + kDecodeAhead) {
        if (!seekTo(time))
            return frame_;
    }
    bool moved = false;
    for (;;) {
        // At the end of the film the last frame taken remains the answer.
        if (!a.aheadValid && !decodeNext())
            break;
        // The frame decoded starts after the time asked: it waits, unless nothing is held yet.
        if (a.aheadTime > time && (frameTime_ >= 0 || moved))
            break;
        // The target must be empty before the move, which hands over the picture data without a
        // copy and leaves ahead blank for the next decode.
        av_frame_unref(a.cur);
        av_frame_move_ref(a.cur, a.ahead);
        a.aheadValid = false;
        frameTime_ = a.aheadTime;
        moved = true;
        // Reached when the first frame found already starts after the time asked; it is shown for
        // want of an earlier one.
        if (frameTime_ > time)
            break;
    }
    nextTime_ = frameTime_ + frameDuration_;
    // The held frame still applies, so its converted picture is reused. Conversion happens once
    // per change of frame, not for the frames passed on the way.
    if (!moved)
        return frame_;
    const AVFrame* f = a.cur;
    // The context is reused while size and pixel format stay the same. They are read from the
    // frame itself, since they can change within a film.
    a.sws = sws_getCachedContext(a.sws, f->width, f->height, AVPixelFormat(f->format), f->width, f->height,
                                 AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!a.sws)
        return frame_;
    // Format_RGB32 lies in memory as blue, green, red, alpha on a little-endian machine, which is
    // FFmpeg's BGRA. A new image each time leaves pictures already handed out untouched.
    QImage image(f->width, f->height, QImage::Format_RGB32);
    std::uint8_t* planes[4] = {image.bits(), nullptr, nullptr, nullptr};
    const int lines[4] = {int(image.bytesPerLine()), 0, 0, 0};
    sws_scale(a.sws, f->data, f->linesize, 0, f->height, planes, lines);
    frame_ = image;
    return frame_;
}

} // namespace norv::video
