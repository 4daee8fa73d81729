#pragma once
// A simulated posturology platform behind a pseudo-terminal: the library opens the slave's path
// as it would open the platform's serial port. It answers every command of the platform's ASCII
// protocol, streams 13-byte samples at the asked rate from a scene, and injects faults on demand.
#include <QByteArray>
#include <QString>
#include <array>
#include <atomic>
#include <mutex>
#include <thread>

namespace norv::sim {

enum class PlatformScene {
    Still,       // a patient standing motionless
    Swaying,     // a standing subject's sway about the centre, eyes open then closed in turn
    SteppingOff, // swaying, then the platform empty from `stepOffSeconds` on
};

struct PlatformFaults {
    bool okLines = false;        // an "OK" line among the samples, every tenth record
    bool badCom = false;         // every reply carries "BADCOM" after its full content
    bool silent = false;         // nothing answered, nothing streamed
    bool partialRecords = false; // every tenth record cut short
    int dropReplies = 0;         // the next n replies are lost
};

struct PlatformParams {
    int typePlate = 2; // 1 serial, 2 USB
    std::array<int, 3> zero = {1200, 1100, 1300};       // what the zero command reports
    std::array<int, 3> calibration = {25000, 26000, 24000}; // 24-bit, x 0.002 per unit of load
    QByteArray calibrationDate = "140326";
    PlatformScene scene = PlatformScene::Swaying;
    double load = 70.0;
    double stepOffSeconds = 3.0;
    bool asFastAsPossible = false; // stream without pacing (benchmarks)
    std::uint32_t seed = 1;        // the subject: phases of the sway
};

class PlatformSim {
public:
    explicit PlatformSim(const PlatformParams& params = {});
    ~PlatformSim();
    PlatformSim(const PlatformSim&) = delete;
    PlatformSim& operator=(const PlatformSim&) = delete;

    // Opens the pseudo-terminal pair and starts answering; false when no pair could be had.
    bool start();
    void stop();
    // The slave's path: the device the library opens.
    QString portPath() const { return path_; }

    void setFaults(const PlatformFaults& faults);
    void setZero(const std::array<int, 3>& zero);
    void setCalibration(const std::array<int, 3>& calibration);
    // Every byte the platform received so far.
    QByteArray received() const;
    void clearReceived();
    long long samplesSent() const { return sent_; }
    // True while the subject keeps the eyes closed: from every second recording started.
    bool eyesClosed() const { return eyesClosed_; }
    bool streaming() const { return rate_ > 0; }

    // The raw values of the three cells (left, right, front) at `seconds` of the scene.
    std::array<std::uint16_t, 3> rawAt(double seconds) const;
    // The 12-byte calibration block as 24 hexadecimal characters.
    QByteArray calibrationBlock() const;

private:
    void run();
    void handle(const QByteArray& command);
    void reply(QByteArray bytes);
    bool writeAll(const char* data, std::size_t size);
    void streamDue();

    PlatformParams p_;
    mutable std::mutex mutex_;
    PlatformFaults faults_;
    QByteArray received_;
    QByteArray pending_;
    int master_ = -1;
    int slave_ = -1;
    QString path_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<int> rate_{0};
    std::atomic<long long> sent_{0};
    long long index_ = 0;
    std::atomic<long long> streams_{0};   // recordings started
    std::atomic<bool> eyesClosed_{false}; // the current recording's
    std::array<double, 6> phase_{};
    std::chrono::steady_clock::time_point streamStart_;
};

} // namespace norv::sim
