#pragma once
// A serial device opened by path over termios: 8 data bits, no parity, one stop bit, raw bytes.
// The open is exclusive (no second opener while we hold it). Reads are bounded by their time-out;
// nothing here blocks forever.
#include <QString>
#include <cstddef>
#include <cstdint>

namespace norv::serial {

class SerialPort {
public:
    SerialPort() = default;
    ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // Opens `path` (through the device override, when one is set) exclusively; false on failure.
    bool open(const QString& path);
    void close();
    bool isOpen() const { return fd_ >= 0; }

    // Raw mode at `baud` (one of the standard rates); false when the device refuses.
    bool setup(int baud);
    // Drops whatever waits in both directions.
    void purge();
    // Writes all of `data`; false on a failed or partial write.
    bool write(const char* data, std::size_t size);
    // Waits up to `waitMs` for the first bytes, then returns what is there (at most `max`); 0 when
    // nothing came, -1 on an error.
    long readSome(char* out, std::size_t max, int waitMs);
    // Gathers up to `max` bytes within `totalMs` in all (0: what is there now); bytes read.
    long readUpTo(char* out, std::size_t max, int totalMs);

private:
    int fd_ = -1;
};

// Every open of a port goes to `path` instead while it is set (empty: none), so that a simulated
// device can stand behind the configured name.
void setDeviceOverride(const QString& path);
QString deviceOverride();

} // namespace norv::serial
