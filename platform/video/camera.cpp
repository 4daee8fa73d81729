/*
 * Finds V4L2 cameras and turns the output of a capture program into separate JPEG pictures.
 * CaptureSource starts the child process, feeds what it prints to JpegSplitter, and emits each
 * completed picture with the time its bytes were read. The splitter keeps an unfinished picture
 * between reads, so start() clears it before a new run. stop() first asks the child to end and
 * serves events while waiting, so pictures can still arrive during the call; after the time limit
 * it uses signals.
 */
#include "platform/video/camera.h"

#include <QDir>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace norv::video {

namespace {
// Closes the descriptor on every way out, including the early continue and return statements of
// the functions below.
struct Fd {
    int fd = -1;
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

bool queryCapture(int fd, v4l2_capability& cap)
{
    if (::ioctl(fd, VIDIOC_QUERYCAP, &cap) != 0)
        return false;
    // A driver may serve several nodes: capabilities describes the whole device, device_caps only
    // the node opened. Without this choice a node that delivers no pictures could be listed as a
    // camera.
    const std::uint32_t caps = (cap.capabilities & V4L2_CAP_DEVICE_CAPS) ? cap.device_caps : cap.capabilities;
    return (caps & V4L2_CAP_VIDEO_CAPTURE) != 0;
}

// In the child, between fork and exec: every descriptor above the standard three closes at exec,
// so the program inherits none of ours (database files, sockets, the plate's device).
void closeOurDescriptors(int top)
{
    for (int fd = 3; fd < top; ++fd) {
        // Numbers that are not open return -1 and are passed over. The open ones are marked rather
        // than closed, so they stay usable until exec itself.
        const int flags = ::fcntl(fd, F_GETFD);
        if (flags >= 0 && !(flags & FD_CLOEXEC))
            ::fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
    }
}

constexpr int kMaxErrorBytes = 4096;
constexpr qsizetype kMaxPictureBytes = 16 * 1024 * 1024;
} // namespace

QList<CameraDevice> listCameras()
{
    QList<CameraDevice> found;
    QDir dev(QStringLiteral("/dev"));
    QStringList names = dev.entryList({QStringLiteral("video*")}, QDir::System | QDir::Files);
    // Sorted by the number after the five letters of "video", so video10 comes after video2; a
    // plain text sort would put it before.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return a.mid(5).toInt() < b.mid(5).toInt();
    });
    for (const QString& n : names) {
        const QByteArray path = QFile::encodeName(dev.filePath(n));
        // Opened without blocking. O_CLOEXEC keeps the descriptor out of a program started
        // meanwhile.
        Fd f{::open(path.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC)};
        v4l2_capability cap{};
        if (f.fd < 0 || !queryCapture(f.fd, cap))
            continue;
        found.append({dev.filePath(n), QString::fromUtf8(reinterpret_cast<const char*>(cap.card)).trimmed()});
    }
    return found;
}

bool testCamera(const QString& path)
{
    const QByteArray p = QFile::encodeName(path);
    Fd f{::open(p.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC)};
    v4l2_capability cap{};
    if (f.fd < 0 || !queryCapture(f.fd, cap))
        return false;
    // Asks for the first capture format only; the call fails when the device has none.
    v4l2_fmtdesc format{};
    format.index = 0;
    format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    return ::ioctl(f.fd, VIDIOC_ENUM_FMT, &format) == 0;
}

std::int64_t monotonicMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Parsing restarts at the beginning of an unfinished picture on each call: only bytes are kept
// between calls, no position within the picture.
QList<QByteArray> JpegSplitter::feed(const QByteArray& bytes)
{
    QList<QByteArray> pictures;
    buffer_.append(bytes);
    const auto* d = reinterpret_cast<const unsigned char*>(buffer_.constData());
    const qsizetype n = buffer_.size();
    qsizetype done = 0;
    for (;;) {
        // The start of a picture; bytes before it belong to none.
        qsizetype soi = done;
        while (soi + 1 < n && !(d[soi] == 0xFF && d[soi + 1] == 0xD8))
            ++soi;
        if (soi + 1 >= n) {
            // The last byte stays, as it may be the 0xFF of a start marker whose 0xD8 comes with
            // the next read.
            done = std::max(done, n - 1);
            break;
        }
        // Marker segments carry their length up to the scan; in the scan a 0xFF is followed by a
        // stuffed 0 or a restart marker, so the first other marker there ends the picture.
        qsizetype p = soi + 2;
        bool inScan = false, complete = false, broken = false;
        while (p + 1 < n) {
            if (inScan) {
                if (d[p] != 0xFF) {
                    ++p;
                    continue;
                }
                const unsigned char m = d[p + 1];
                if (m == 0x00 || (m >= 0xD0 && m <= 0xD7) || m == 0xFF) {
                    // After a 0xFF followed by another, only one byte is skipped, since the second
                    // may begin a real marker.
                    p += m == 0xFF ? 1 : 2;
                    continue;
                }
                if (m == 0xD9) {
                    p += 2;
                    complete = true;
                    break;
                }
                // p is left on the marker, so the next turn reads it again as a segment with a
                // length.
                inScan = false; // another segment (a second scan of a progressive picture)
                continue;
            }
            if (d[p] != 0xFF) {
                broken = true;
                break;
            }
            const unsigned char m = d[p + 1];
            if (m == 0xD9) {
                p += 2;
                complete = true;
                break;
            }
            if (m == 0xFF) {
                ++p;
                continue;
            }
            // These markers stand alone, with no length after them.
            if (m == 0x01 || (m >= 0xD0 && m <= 0xD7)) {
                p += 2;
                continue;
            }
            if (p + 3 >= n)
                break;
            const int length = (d[p + 2] << 8) | d[p + 3];
            if (length < 2) {
                broken = true;
                break;
            }
            // The length counts its own two bytes but not the marker's two: a length of 16 moves
            // on by 18. This may pass the end of the buffer; the loop then ends and the picture
            // waits for more bytes. Skipping whole segments also keeps an end marker inside one,
            // as in an embedded thumbnail, from cutting the picture short.
            p += 2 + length;
            if (m == 0xDA)
                inScan = true;
        }
        if (broken) {
            done = soi + 2; // look for the next start
            continue;
        }
        if (!complete) {
            // Everything from the start marker is kept for the next call.
            done = soi;
            break;
        }
        pictures.append(buffer_.mid(soi, p - soi));
        done = p;
    }
    buffer_.remove(0, done);
    // A stream that never completes a picture is dropped rather than kept without bound.
    if (buffer_.size() > kMaxPictureBytes)
        buffer_.clear();
    return pictures;
}

CaptureSource::CaptureSource(QObject* parent) : QObject(parent) {}

CaptureSource::~CaptureSource()
{
    if (running())
        stop(1000);
}

bool CaptureSource::running() const { return process_ && process_->state() != QProcess::NotRunning; }

bool CaptureSource::start(const QString& program, const QStringList& arguments)
{
    if (running())
        stop(1000);
    // Each run gets a new process object, so output and connections of the previous run cannot mix
    // with it.
    delete process_;
    splitter_.clear();
    errors_.clear();
    error_.clear();
    process_ = new QProcess(this);
    process_->setProgram(program);
    process_->setArguments(arguments);
    // Counted here: the child between fork and exec makes only the plainest calls.
    const long max = ::sysconf(_SC_OPEN_MAX);
    const int top = int(max > 0 && max < 65536 ? max : 65536);
    process_->setChildProcessModifier([top] { closeOurDescriptors(top); });
    connect(process_, &QProcess::readyReadStandardOutput, this, &CaptureSource::readPictures);
    connect(process_, &QProcess::readyReadStandardError, this, [this] {
        errors_.append(process_->readAllStandardError());
        // Keeps the tail, where the reason for a failure usually stands: 4000 bytes held and 500
        // new ones lose the first 404.
        if (errors_.size() > kMaxErrorBytes)
            errors_ = errors_.right(kMaxErrorBytes);
    });
    connect(process_, &QProcess::finished, this, [this] {
        // Takes what is still in the pipe, so the last pictures are emitted before ended().
        readPictures();
        emit ended();
    });
    process_->start(QIODevice::ReadWrite);
    if (!process_->waitForStarted(5000)) {
        error_ = process_->errorString();
        return false;
    }
    return true;
}

void CaptureSource::readPictures()
{
    if (!process_)
        return;
    const QByteArray bytes = process_->readAllStandardOutput();
    if (bytes.isEmpty())
        return;
    // Pictures completed by the same read share one time.
    const qint64 tick = monotonicMs();
    for (const QByteArray& picture : splitter_.feed(bytes))
        emit frameReady(picture, tick);
}

bool CaptureSource::stop(int timeoutMs)
{
    if (!running())
        return true;
    // The capture program's own stop command.
    process_->write("q");
    process_->closeWriteChannel();
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    // Connected after the handler made in start(), which therefore runs first: the last pictures
    // and ended() go out before the loop quits.
    connect(process_, &QProcess::finished, &loop, &QEventLoop::quit);
    deadline.start(timeoutMs);
    // Checked again because a process that has already ended sends no further finished signal, and
    // the loop would then last until the deadline.
    if (running())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!running())
        return true;
    // A polite signal first, then a forced one, each with up to a second, so a call can last about
    // timeoutMs plus two seconds.
    process_->terminate();
    if (!process_->waitForFinished(1000)) {
        process_->kill();
        process_->waitForFinished(1000);
    }
    return false;
}

} // namespace norv::video
