/*
 * Plays the platform's end of a serial line on a pseudo-terminal. One thread, run(), gathers bytes
 * into commands ended by a carriage return, passes them to handle(), and between reads lets
 * streamDue() write the samples that have fallen due. A start command only sets the rate and the
 * time origin; rawAt() then computes a sample from its index, so the signal does not depend on
 * when it is written.
 */
#include "posturosim.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace norv::sim {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Height of the equilateral triangle of side 400: 400 * sqrt(3) / 2.
constexpr double kHeight = 346.41015625;

QByteArray padded(QByteArray text, int size)
{
    // Cutting first keeps the count of added spaces from going negative, so the field has exactly
    // the asked size.
    text = text.left(size);
    return text + QByteArray(size - text.size(), ' ');
}

} // namespace

PlatformSim::PlatformSim(const PlatformParams& params) : p_(params)
{
    // Adding 1 keeps seed 0 from giving h = 0, which the mixing below would leave at 0. The top 24
    // bits over 2^24 give a fraction below 1, so a phase lies in [0, 2 pi).
    std::uint64_t h = 0x9E3779B97F4A7C15ull * (std::uint64_t(p_.seed) + 1);
    for (double& phase : phase_) {
        h ^= h >> 29;
        h *= 0xBF58476D1CE4E5B9ull;
        phase = 2 * kPi * double(h >> 40) / double(1ull << 24);
    }
}

PlatformSim::~PlatformSim() { stop(); }

bool PlatformSim::start()
{
    stop();
    // Raw mode passes bytes unchanged, with no echo and no carriage return turned into a newline.
    // The slave end stays open here, so the master sees no hang-up when the library closes the
    // port.
    termios raw{};
    ::cfmakeraw(&raw);
    char name[128] = {};
    if (::openpty(&master_, &slave_, name, &raw, nullptr) != 0)
        return false;
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    ::fcntl(master_, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave_, F_SETFD, FD_CLOEXEC);
    path_ = QString::fromLocal8Bit(name);
    // Cleared before the thread starts, or run() would return at once.
    stop_ = false;
    thread_ = std::thread([this] { run(); });
    return true;
}

void PlatformSim::stop()
{
    // The thread is joined before the descriptors close, so it cannot use one that is gone.
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
    for (int* fd : {&master_, &slave_})
        if (*fd >= 0) {
            ::close(*fd);
            *fd = -1;
        }
    rate_ = 0;
}

void PlatformSim::setFaults(const PlatformFaults& faults)
{
    std::lock_guard lock(mutex_);
    faults_ = faults;
}

void PlatformSim::setZero(const std::array<int, 3>& zero)
{
    std::lock_guard lock(mutex_);
    p_.zero = zero;
}

void PlatformSim::setCalibration(const std::array<int, 3>& calibration)
{
    std::lock_guard lock(mutex_);
    p_.calibration = calibration;
}

QByteArray PlatformSim::received() const
{
    std::lock_guard lock(mutex_);
    return received_;
}

void PlatformSim::clearReceived()
{
    std::lock_guard lock(mutex_);
    received_.clear();
}

QByteArray PlatformSim::calibrationBlock() const
{
    // The default calibration gives 0061A8006590005DC0, then the 6 characters of the date.
    const auto& c = p_.calibration;
    return QString::asprintf("%06X%06X%06X", c[0] & 0xFFFFFF, c[1] & 0xFFFFFF, c[2] & 0xFFFFFF).toLatin1()
        + padded(p_.calibrationDate, 6);
}

std::array<std::uint16_t, 3> PlatformSim::rawAt(double t) const
{
    double load = p_.load, x = 0, y = 0;
    if (p_.scene != PlatformScene::Still) {
        // A standing subject's sway: a few slow oscillations a few millimetres wide, wider with
        // the eyes closed, and a little tremor.
        static constexpr double kFx[3] = {0.13, 0.31, 0.57}, kFy[3] = {0.09, 0.23, 0.45};
        static constexpr double kShare[3] = {0.55, 0.30, 0.15};
        const double scale = eyesClosed_ ? 1.8 : 1.0;
        for (int i = 0; i < 3; ++i) {
            x += 4.0 * scale * kShare[i] * std::sin(2 * kPi * kFx[i] * t + phase_[std::size_t(i)]);
            y += 6.0 * scale * kShare[i] * std::sin(2 * kPi * kFy[i] * t + phase_[std::size_t(i + 3)]);
        }
        x += 0.15 * std::sin(2 * kPi * 4.7 * t + phase_[0]);
        y += 0.15 * std::sin(2 * kPi * 5.3 * t + phase_[3]);
    }
    if (p_.scene == PlatformScene::SteppingOff && t >= p_.stepOffSeconds)
        load = 0;
    // The loads that put the centre of pressure at (x, y) on the triangle of side 400.
    const double front = (y + kHeight / 3) / kHeight * load;
    // right + left = load - front, and right - left = x * load / 200. At the centre a load of 70
    // puts 23.33 on each cell; the left one then reads 1200 + 23.33 * 25000 * 0.002 = 2367.
    const double right = ((load - front) + x * load / 200) / 2;
    const double left = load - front - right;
    std::array<std::uint16_t, 3> raw{};
    const double cells[3] = {left, right, front};
    for (int i = 0; i < 3; ++i) {
        const double v = p_.zero[std::size_t(i)] + cells[i] * p_.calibration[std::size_t(i)] * 0.002;
        raw[std::size_t(i)] = std::uint16_t(std::clamp(std::lround(v), 0L, 65535L));
    }
    return raw;
}

bool PlatformSim::writeAll(const char* data, std::size_t size)
{
    std::size_t done = 0;
    while (done < size && !stop_) {
        const ssize_t n = ::write(master_, data + done, size - done);
        if (n > 0) {
            done += std::size_t(n);
        } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
            return false;
        } else {
            // The master does not block: when the terminal is full, this waits at most 20 ms at a
            // time so that stop_ is still seen.
            pollfd p{master_, POLLOUT, 0};
            ::poll(&p, 1, 20);
        }
    }
    return done == size;
}

void PlatformSim::reply(QByteArray bytes)
{
    bool badCom, drop;
    {
        // The faults are copied and the lock released before writing, which may wait long for a
        // reader.
        std::lock_guard lock(mutex_);
        badCom = faults_.badCom;
        drop = faults_.dropReplies > 0;
        if (drop)
            --faults_.dropReplies;
    }
    if (drop)
        return;
    if (badCom)
        bytes += "BADCOM\r";
    writeAll(bytes.constData(), std::size_t(bytes.size()));
}

void PlatformSim::handle(const QByteArray& command)
{
    std::array<int, 3> zero;
    {
        std::lock_guard lock(mutex_);
        zero = p_.zero;
    }
    if (command == "ST") {
        reply(padded("V2.1", 13) + padded("PLATEFORME3", 15) + padded("A3F", 6) + "\r");
    } else if (command == "TE") {
        reply("22\r");
    } else if (command == "RE") {
        rate_ = 0;
        reply("BUSY OK\r");
    } else if (command == "HA") {
        rate_ = 0;
        reply(padded("OK HALT", 12) + "\r");
    } else if (command == "AU") {
        reply(QString::asprintf("%04X%04X%04X\r", zero[0] & 0xFFFF, zero[1] & 0xFFFF, zero[2] & 0xFFFF).toLatin1());
    } else if (command == "LE000012") {
        reply(calibrationBlock() + "\r");
    } else if (command.size() == 5 && command.startsWith("LE00")) {
        bool ok = false;
        const int i = command.mid(4).toInt(&ok, 16);
        if (!ok || i > 11)
            return reply("BADCOM\r");
        // Two hexadecimal characters per byte: LE002 gives characters 4 and 5 of the block, A8
        // with the default calibration.
        reply(padded("OK LE00" + command.mid(4), 13) + calibrationBlock().mid(i * 2, 2) + "\r");
    } else if (command == "AC05" || command == "AC0A" || command == "AC14" || command == "AC28") {
        // A protocol records eyes open, then eyes closed: the subject closes them every second run.
        eyesClosed_ = streams_++ % 2 == 1;
        index_ = 0;
        streamStart_ = std::chrono::steady_clock::now();
        // The last two digits are the rate in hexadecimal: AC0A is 10 per second, AC28 is 40.
        rate_ = command.mid(2).toInt(nullptr, 16);
    } else {
        reply("BADCOM\r");
    }
}

void PlatformSim::streamDue()
{
    const int rate = rate_;
    if (rate <= 0)
        return;
    PlatformFaults f;
    {
        std::lock_guard lock(mutex_);
        f = faults_;
    }
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - streamStart_).count();
    // Sample 0 is due at the start: at 10 per second, 0.25 s in, 3 are due (0, 0.1 and 0.2 s).
    // Late ones go out together.
    const long long due = p_.asFastAsPossible ? index_ + 64 : (long long)(elapsed * rate) + 1;
    QByteArray out;
    const long long first = index_;
    for (; index_ < due; ++index_) {
        const auto raw = rawAt(double(index_) / rate);
        QByteArray record = QString::asprintf("%04X%04X%04X\r", raw[0], raw[1], raw[2]).toLatin1();
        // The carriage return goes with the cut, so whatever follows runs on from this record.
        if (f.partialRecords && index_ % 10 == 9)
            record = record.left(7);
        out += record;
        if (f.okLines && index_ % 10 == 9)
            out += padded("OK", 12) + "\r";
    }
    if (!out.isEmpty() && writeAll(out.constData(), std::size_t(out.size())))
        sent_ += index_ - first;
}

void PlatformSim::run()
{
    QByteArray line;
    char buf[256];
    while (!stop_) {
        pollfd p{master_, POLLIN, 0};
        const int rate = rate_;
        // Half a sample period while streaming: 12 ms at 40 per second.
        const int waitMs = rate > 0 ? (p_.asFastAsPossible ? 0 : std::max(1, 500 / rate)) : 20;
        if (::poll(&p, 1, waitMs) > 0 && (p.revents & POLLIN)) {
            const ssize_t n = ::read(master_, buf, sizeof buf);
            if (n > 0) {
                bool silent;
                {
                    std::lock_guard lock(mutex_);
                    received_.append(buf, int(n));
                    silent = faults_.silent;
                }
                for (ssize_t i = 0; i < n; ++i) {
                    // The line outlives the read, so a command split over several reads still
                    // comes out whole.
                    if (buf[i] != '\r') {
                        line += buf[i];
                        continue;
                    }
                    if (!silent)
                        handle(line);
                    line.clear();
                }
            }
        }
        bool silent;
        {
            std::lock_guard lock(mutex_);
            silent = faults_.silent;
        }
        // index_ stands still during a silence, so a paced stream sends the missed samples in one
        // burst afterwards.
        if (!silent)
            streamDue();
    }
}

} // namespace norv::sim
