#pragma once
// The simulated radio board: the electronics of a BXEN15 plate (board types 15, 17, 19, 21) or a
// K40, answering byte commands exactly as the real boards do. It keeps the board memory map and
// parameter words, streams live frames at the requested frequency (with or without load cells),
// records deferred measures, sends their end information and serves their download, and fails on
// demand. It is carried over the simulated FTDI device (ftdisim.h) and the Wi-Fi server
// (wifiserver.h). Thread-safe: the host writes from one thread while another polls. A start at a
// rate the board does not run at (BXEN15: the periods of 20, 40, 50, 60, 70, 80, 100, 150, 200,
// 300 and 400 Hz; K40: 10 to 100 Hz) is refused with a bad acknowledgement.
#include "scene.h"

#include <QByteArray>
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

namespace norv::sim {

constexpr int kRadioBoardK40 = 88;

// Faults on demand; each applies to what the board sends next.
enum class RadioFault {
    DropByte,      // the next reply or frame loses one byte in its middle
    TruncateFrame, // the next frame stops short, without its end byte
    Silence,       // nothing at all is sent for one second (replies and frames are lost)
    WrongReply,    // the next reply has a wrong first byte and a bad acknowledgement
    StrayPrefix,   // three stray bytes (0B 00 FF) come before the next reply
    LateReply,     // the next reply comes 600 ms late
    CutDownload,   // the next download stops halfway, and the board says nothing more
};

struct RadioBoardConfig {
    int boardType = 15;    // 15, 17, 19, 21, or kRadioBoardK40
    int rows = 48;         // matrix written in board memory
    int columns = 48;
    int firmware = 131;    // major x 100 + minor (1.31)
    int fpga = 0x0203;     // parameter word 4: high byte major, low byte minor
    bool framing = true;   // identification byte 7: frames carry only the loaded zone
    // Recordings of a step; its rows and columns follow the matrix. The board records from the
    // operator's start: the subject's foot lands a little later. The foot is the one the subject
    // was told to step with (subjectcue.h), `firstFoot` when told nothing.
    SceneParams scene = [] {
        SceneParams p;
        p.landingSeconds = 0.1;
        return p;
    }();
    QByteArray networkName = "NORV-PLATE";
    int channel = 6;
    // Load-cell coefficients in thousandths (right, left, front, fourth) and calibration date.
    std::array<std::uint32_t, 4> coefficients{1234, 1250, 1198, 0};
    std::array<std::uint8_t, 3> calibrationDate{14, 3, 23};
    std::array<std::uint16_t, 2> settingsWords{0x0010, 0x0020}; // parameter words 0 and 1
    // An immediate measure with the load cells is the host's tare, taken with the plate cleared;
    // off, it streams the standing subject as any other immediate measure.
    bool emptyTare = true;

    // The usual board of a type: 15 and 17 48 x 48, 19 40 x 40, 21 64 x 64, K40 40 x 40.
    static RadioBoardConfig forType(int boardType);
};

class RadioBoard {
public:
    // What the load cells read on the empty plate: the tare must see no subject, or every later
    // centre of pressure would be measured from the subject's own weight.
    static constexpr std::array<std::uint16_t, 3> kEmptyLoadCells{132, 127, 241};
    using Clock = std::chrono::steady_clock;

    struct Command {
        QByteArray bytes;
        Clock::time_point at;
    };

    explicit RadioBoard(const RadioBoardConfig& config = {});
    // The scene of a deferred recording (the configured one), or of an immediate measure, which
    // shows both feet standing as a static run expects.
    static SceneParams sceneOf(const RadioBoardConfig& config, bool recording);
    RadioBoardConfig config() const;
    bool isK40() const { return k40_; }
    int imageBytes() const;

    // Bytes from the host.
    void receive(const std::uint8_t* data, std::size_t size);
    // Generates what is due by now and gives the bytes waiting to be sent.
    std::size_t pending();
    // Takes at most `size` waiting bytes.
    std::size_t take(std::uint8_t* out, std::size_t size);
    // Waits until bytes are waiting, at most `ms` milliseconds, waking when the next frame or reply
    // is due or the host writes; gives the bytes waiting.
    std::size_t waitForOutput(int ms);
    // When the newest live frame that the host has taken whole was due at the board (the epoch
    // before any).
    Clock::time_point lastFrameTakenDue() const;
    // Drops every waiting byte.
    void purgeOutput();
    // Drops what the host sent and has not yet formed a command.
    void purgeInput();

    void injectFault(RadioFault fault, int times = 1);
    void silenceFor(int ms);

    // What the host did and what the board holds.
    std::vector<Command> commands() const;
    void clearCommands();
    QByteArray memory(int address, int count) const;
    void writeMemory(int address, const QByteArray& bytes);
    int parameterWord(int number) const;
    bool measuring() const;
    bool recordingDone() const;
    bool asleep() const;
    int frequency() const;
    int flags() const;
    long long framesSent() const;
    // The last deferred recording as the board would send it: its frames, then FF FF FF.
    QByteArray recording() const;
    // One frame as the board sends it for image `index` of a measure at `frequency` (for tests and
    // benchmarks that need board bytes without a measure).
    QByteArray frameBytes(long long index, int frequency, bool loadCells) const;

private:
    void process(const QByteArray& command);
    void processK40(const QByteArray& command);
    void start(int frequency, bool deferred, int count, int flags, bool streamWhileRecording);
    void stop();
    void finishRecording(bool announce);
    void advanceLocked(Clock::time_point now);
    void sendReply(QByteArray reply);
    void sendFrame(QByteArray frame);
    // False when the bytes were not sent (silence, full output).
    bool output(const QByteArray& bytes);
    // When the board next has something to send, from `now`; `now` + 1 ms when it cannot tell.
    Clock::time_point nextOutputLocked(Clock::time_point now) const;
    int parameterWordLocked(int number) const;
    QByteArray endInfo() const;
    // The scene of the current measure has load on the plate at image `index`.
    bool loadedAt(long long index, int frequency) const;
    int commandLength(const std::deque<std::uint8_t>& in) const;

    mutable std::mutex mutex_;
    std::condition_variable wake_; // the host wrote, or the output was dropped
    bool k40_ = false;
    RadioBoardConfig config_;
    SceneGenerator scene_;  // recordings (dynamic runs)
    SceneGenerator stance_; // immediate measures (static runs): both feet standing
    std::array<std::uint8_t, 256> memory_{};
    std::array<std::uint16_t, 2> settingsWords_{};
    std::deque<std::uint8_t> in_;
    std::deque<std::uint8_t> out_;
    std::vector<Command> commands_;

    // The measure.
    bool measuring_ = false;
    bool deferred_ = false;
    long long firstRun_ = 0;    // the subject's walking runs before this board: it crosses back each run
    long long coupledRuns_ = 0; // coupled (load-cell) recordings started
    static constexpr double kEyesClosedSway = 1.8;
    bool standing_ = true;     // the current measure shows the stance, not a step
    bool unloaded_ = false;    // the current measure shows the empty plate (the host's tare, or the
                               // subject waiting off the plate)
    bool streamWhileRecording_ = false;
    bool recordingDone_ = false;
    bool asleep_ = false;
    int frequency_ = 0;
    int flags_ = 0;
    int count_ = 0;
    long long framesDone_ = 0;
    long long firstContact_ = -1; // first image of the recording with a load, -1 before
    long long framesSent_ = 0;
    Clock::time_point startedAt_{};
    QByteArray recording_;
    int lostImages_ = 0;

    // Faults.
    int dropByte_ = 0;
    int truncate_ = 0;
    int wrongReply_ = 0;
    int strayPrefix_ = 0;
    int lateReply_ = 0;
    int cutDownload_ = 0;
    std::vector<std::pair<Clock::time_point, QByteArray>> held_; // late replies and when they go

    // Live frames in the output: where each ends in the bytes ever sent, and when it was due.
    unsigned long long sentBytes_ = 0;
    unsigned long long takenBytes_ = 0;
    std::deque<std::pair<unsigned long long, Clock::time_point>> frameEnds_;
    Clock::time_point lastFrameTakenDue_{};
    Clock::time_point silentUntil_{};
};

} // namespace norv::sim
