#pragma once
// Videos leaving the program: an AVI file of Motion JPEG frames, written frame by frame.
#include <QByteArray>
#include <QSize>
#include <QString>
#include <QVector>
#include <memory>

class QImage;
class QSaveFile;

namespace norv::video {

// One AVI file being written. The file appears under its name only when close() succeeds; a
// writer destroyed before that, or after a failure, leaves nothing behind and an existing file
// keeps its content.
class AviWriter {
public:
    AviWriter();
    ~AviWriter();
    AviWriter(const AviWriter&) = delete;
    AviWriter& operator=(const AviWriter&) = delete;

    // Starts a video of `size` pixels at `rateMilli` thousandths of a frame per second.
    bool open(const QString& fileName, QSize size, int rateMilli);
    // Appends one frame, which must have the video's size.
    bool addFrame(const QImage& frame);
    // Appends one frame already coded as JPEG, of the video's size (a camera's picture).
    bool addJpegFrame(const QByteArray& jpeg);
    // Completes the headers and index and puts the file in place.
    bool close();

    bool isOpen() const { return file_ != nullptr; }
    int frameCount() const { return int(index_.size()); }
    QString errorString() const { return error_; }

private:
    struct Entry {
        quint32 offset, size;
    };
    bool fail(const QString& why);
    void discard();

    std::unique_ptr<QSaveFile> file_;
    QSize size_;
    int rateMilli_ = 0;
    quint32 maxFrame_ = 0;
    QVector<Entry> index_;
    QString error_;
};

} // namespace norv::video
