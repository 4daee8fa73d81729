#pragma once
// Films coming into the program: any file libav reads, decoded frame by frame at exact times.
// Times are in 100-ns units (the media time the stored synchronisation offsets use).
#include <QImage>
#include <QSize>
#include <QString>
#include <cstdint>
#include <memory>

namespace norv::video {

class FilmReader {
public:
    FilmReader();
    ~FilmReader();
    FilmReader(const FilmReader&) = delete;
    FilmReader& operator=(const FilmReader&) = delete;

    bool open(const QString& fileName);
    void close();
    bool isOpen() const;
    QString errorString() const { return error_; }

    // The film's length (its stop position) and the length of one frame.
    std::int64_t duration() const { return duration_; }
    std::int64_t frameDuration() const { return frameDuration_; }
    QSize size() const;

    // The frame shown at `time`: the last one that starts at or before it (the first frame before
    // the film starts). A null image when nothing could be decoded.
    QImage frameAt(std::int64_t time);
    // The start time of the frame `frameAt` gave last.
    std::int64_t frameTime() const { return frameTime_; }

private:
    struct Av;
    bool fail(const QString& why);
    bool seekTo(std::int64_t time);
    // Decodes the next frame; false at the end or on an error.
    bool decodeNext();

    std::unique_ptr<Av> av_;
    QString error_;
    std::int64_t duration_ = 0;
    std::int64_t frameDuration_ = 400000;
    std::int64_t frameTime_ = -1;   // the frame held in `frame_`
    std::int64_t nextTime_ = -1;    // where the decoder stands: the start of the frame after it
    QImage frame_;
};

} // namespace norv::video
