#pragma once
// Cameras: the system's video capture devices (V4L2), and a capture source that runs a capture
// program (ffmpeg) as a child process and hands over its pictures, one JPEG at a time, as they come.
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace norv::video {

struct CameraDevice {
    QString path; // /dev/videoN
    QString name; // the driver's card name
};

// The devices that capture pictures, in the order of their numbers.
QList<CameraDevice> listCameras();
// The device opens and offers at least one picture format.
bool testCamera(const QString& path);

// The monotonic clock, in milliseconds, that acquisitions and captures share.
std::int64_t monotonicMs();

// Takes complete JPEG pictures out of a byte stream that holds them one after the other.
class JpegSplitter {
public:
    // Appends bytes; returns the pictures completed by them.
    QList<QByteArray> feed(const QByteArray& bytes);
    void clear() { buffer_.clear(); }

private:
    QByteArray buffer_;
};

// A capture program run as a child: started with an argument list (no shell), with no descriptor
// of ours left open in it, its pictures read from its standard output, told to stop through its
// standard input.
class CaptureSource : public QObject {
    Q_OBJECT
public:
    explicit CaptureSource(QObject* parent = nullptr);
    ~CaptureSource() override;

    // Starts `program` with `arguments`; false (and errorString) when it could not start.
    bool start(const QString& program, const QStringList& arguments);
    // Asks the program to end and waits up to `timeoutMs` for it, serving events meanwhile; then
    // ends it by force. True when it had ended by itself.
    bool stop(int timeoutMs = 3000);
    bool running() const;
    QString errorString() const { return error_; }
    // The last lines the program wrote on its error output.
    QString diagnostics() const { return QString::fromLocal8Bit(errors_); }

signals:
    // One picture as JPEG bytes, and the monotonic time it arrived.
    void frameReady(const QByteArray& jpeg, qint64 tickMs);
    // The program ended (by itself, on a stop or by force).
    void ended();

private:
    void readPictures();

    QProcess* process_ = nullptr;
    JpegSplitter splitter_;
    QString error_;
    QByteArray errors_;
};

} // namespace norv::video
