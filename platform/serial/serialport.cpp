/*
 * Moves raw bytes over a tty through a non-blocking descriptor, with poll() supplying the waits.
 * open() takes the device exclusively and keeps the descriptor in fd_, setup() then puts the line
 * in raw mode, and the read and write calls work on it until close() sets fd_ back to -1. The
 * override path is process-wide state behind a mutex, looked up at each open().
 */
#include "serialport.h"

#include <QMutex>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <cerrno>

namespace norv::serial {

namespace {

QMutex gOverrideLock;
QString gOverride;

// B0 marks a rate outside the table; setup() refuses it, since setting B0 on a line means hanging
// up.
speed_t speedOf(int baud)
{
    switch (baud) {
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    default: return B0;
    }
}

// Waits until the descriptor has bytes or `ms` passed; true when readable.
bool waitReadable(int fd, int ms)
{
    pollfd p{fd, POLLIN, 0};
    for (;;) {
        const int r = ::poll(&p, 1, ms);
        if (r < 0 && errno == EINTR)
            continue;
        return r > 0 && (p.revents & POLLIN);
    }
}

// Gives the byte count, 0 when nothing is waiting and -1 on other errors, so callers need not look
// at errno.
long readNow(int fd, char* out, std::size_t max)
{
    for (;;) {
        const ssize_t n = ::read(fd, out, max);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return 0;
        return long(n);
    }
}

} // namespace

void setDeviceOverride(const QString& path)
{
    QMutexLocker lock(&gOverrideLock);
    gOverride = path;
}

QString deviceOverride()
{
    QMutexLocker lock(&gOverrideLock);
    return gOverride;
}

SerialPort::~SerialPort() { close(); }

bool SerialPort::open(const QString& path)
{
    // The old descriptor goes first: its own lock and exclusivity would make a second open of the
    // same device fail.
    close();
    const QString over = deviceOverride();
    const QByteArray name = (over.isEmpty() ? path : over).toLocal8Bit();
    if (name.isEmpty())
        return false;
    const int fd = ::open(name.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Exclusive: another process holding the lock, or the tty refusing exclusivity, is a failed open.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::ioctl(fd, TIOCEXCL) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

void SerialPort::close()
{
    if (fd_ < 0)
        return;
    ::ioctl(fd_, TIOCNXCL);
    ::close(fd_);
    fd_ = -1;
}

bool SerialPort::setup(int baud)
{
    const speed_t speed = speedOf(baud);
    termios t{};
    if (fd_ < 0 || speed == B0 || ::tcgetattr(fd_, &t) != 0)
        return false;
    ::cfmakeraw(&t);
    t.c_cflag &= ~(PARENB | CSTOPB | CSIZE | CRTSCTS);
    t.c_cflag |= CS8 | CLOCAL | CREAD;
    // With both at 0 a read returns at once with what is there; the waiting is left to poll().
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    ::cfsetispeed(&t, speed);
    ::cfsetospeed(&t, speed);
    return ::tcsetattr(fd_, TCSANOW, &t) == 0;
}

void SerialPort::purge()
{
    if (fd_ >= 0)
        ::tcflush(fd_, TCIOFLUSH);
}

bool SerialPort::write(const char* data, std::size_t size)
{
    if (fd_ < 0)
        return false;
    std::size_t done = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (done < size) {
        const ssize_t n = ::write(fd_, data + done, size - done);
        if (n > 0) {
            done += std::size_t(n);
            continue;
        }
        if (n < 0 && errno != EINTR && errno != EAGAIN)
            return false;
        // Looked at only when a write took nothing, so a long buffer that keeps moving may run
        // past the second.
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        pollfd p{fd_, POLLOUT, 0};
        ::poll(&p, 1, 10);
    }
    return true;
}

long SerialPort::readSome(char* out, std::size_t max, int waitMs)
{
    if (fd_ < 0)
        return -1;
    if (!waitReadable(fd_, waitMs))
        return 0;
    return readNow(fd_, out, max);
}

long SerialPort::readUpTo(char* out, std::size_t max, int totalMs)
{
    if (fd_ < 0)
        return -1;
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(totalMs);
    std::size_t got = 0;
    // Reads before it waits, so a totalMs of 0 still collects what is there. With max 8, 3 bytes
    // read and 40 ms left, the next round waits at most 40 ms and asks for 5.
    while (got < max) {
        const long n = readNow(fd_, out + got, max - got);
        // Bytes gathered before an error are still handed over; -1 means an error with none.
        if (n < 0)
            return got ? long(got) : -1;
        got += std::size_t(n);
        if (got >= max)
            break;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0 || !waitReadable(fd_, int(left)))
            break;
    }
    return long(got);
}

} // namespace norv::serial
