/*
 * Answers a radio board's byte protocol and makes its frames. receive() cuts the host's bytes into
 * commands for process() or processK40(), which queue replies and start or stop a measure;
 * waitForOutput(), pending() and take() serve the queue. No thread is started here: these methods
 * call advanceLocked(), which makes whatever fell due since the last call. A live measure goes to
 * the queue, a deferred one into recording_ for a later download, and into the queue as well when
 * asked. Internal steps such as start() and output() run with the mutex already held by the
 * caller.
 */
#include "radioboard.h"

#include "subjectcue.h"

#include <algorithm>
#include <cstring>

namespace norv::sim {

namespace {

constexpr std::size_t kOutputLimit = 8u << 20; // bytes waiting before new frames are lost
constexpr int kMaxCatchUpSeconds = 1;          // frames older than this are lost, not sent late
constexpr int kIdentAddress = 8;
constexpr int kMatrixAddress = 28;
constexpr int kMatrixAddressK40 = 0;
constexpr int kCoefficientsAddress = 30;
constexpr int kNetworkNameAddress = 64;
constexpr int kChannelAddress = 102;
constexpr int kK40FillerOffset = 5;
constexpr int kK40StartSize = 1507;
constexpr std::uint32_t kClockHz = 50'000'000;
// The rates the BXEN15 firmware runs at; any other period is refused.
constexpr int kBxen15Frequencies[] = {20, 40, 50, 60, 70, 80, 100, 150, 200, 300, 400};
constexpr int kK40MinFrequency = 10;
constexpr int kK40MaxFrequency = 100;

// The frequency of a period of the 50 MHz clock, 0 when it is not one the board runs at.
int frequencyOfPeriod(std::uint32_t period)
{
    // The period must equal the truncated division exactly: 60 Hz is 833333 and nothing near it.
    for (int f : kBxen15Frequencies)
        if (period == kClockHz / std::uint32_t(f))
            return f;
    return 0;
}

QByteArray bytesOf(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b.append(char(std::uint8_t(v)));
    return b;
}

std::uint8_t at(const QByteArray& b, int i) { return std::uint8_t(b[i]); }

} // namespace

RadioBoardConfig RadioBoardConfig::forType(int boardType)
{
    RadioBoardConfig c;
    c.boardType = boardType;
    switch (boardType) {
    case 19:
    case kRadioBoardK40:
        c.rows = c.columns = 40;
        break;
    case 21:
        c.rows = c.columns = 64;
        break;
    default:
        c.rows = c.columns = 48;
        break;
    }
    return c;
}

SceneParams RadioBoard::sceneOf(const RadioBoardConfig& config, bool recording)
{
    SceneParams p = config.scene;
    // A frame gives its zone's sides in one byte each, so neither may pass 255.
    p.rows = std::clamp(config.rows, 1, 255);
    p.columns = std::clamp(config.columns, 1, 255);
    if (!recording)
        p.kind = SceneKind::StaticStance;
    return p;
}

RadioBoard::RadioBoard(const RadioBoardConfig& config)
    : k40_(config.boardType == kRadioBoardK40), config_(config), scene_(sceneOf(config, true)),
      stance_(sceneOf(config, false)), firstRun_(subjectCue().runs)
{
    memory_[k40_ ? kMatrixAddressK40 : kMatrixAddress] = std::uint8_t(config.rows);
    memory_[(k40_ ? kMatrixAddressK40 : kMatrixAddress) + 1] = std::uint8_t(config.columns);
    // Identification block: a signature, the board type, the framing mode.
    const std::uint8_t ident[8] = {'N', 'V', std::uint8_t(config.boardType), 1, 0, 0, 0, std::uint8_t(config.framing ? 1 : 0)};
    std::memcpy(memory_.data() + kIdentAddress, ident, 8);
    if (!k40_) {
        // Each coefficient takes 3 bytes, high byte first: the four fill addresses 30 to 41, and
        // the date follows at 42 to 44.
        for (int i = 0; i < 4; ++i) {
            const std::uint32_t v = config.coefficients[std::size_t(i)];
            memory_[std::size_t(kCoefficientsAddress + 3 * i)] = std::uint8_t(v >> 16);
            memory_[std::size_t(kCoefficientsAddress + 3 * i + 1)] = std::uint8_t(v >> 8);
            memory_[std::size_t(kCoefficientsAddress + 3 * i + 2)] = std::uint8_t(v);
        }
        std::memcpy(memory_.data() + kCoefficientsAddress + 12, config.calibrationDate.data(), 3);
        // At most 15 bytes, so the name ends by address 78, before the channel at 102. The channel
        // is stored from zero: channel 1 as 0.
        const QByteArray name = config.networkName.left(15);
        std::memcpy(memory_.data() + kNetworkNameAddress, name.constData(), std::size_t(name.size()));
        memory_[kChannelAddress] = std::uint8_t(config.channel - 1);
    }
    settingsWords_ = config.settingsWords;
}

RadioBoardConfig RadioBoard::config() const
{
    std::lock_guard lock(mutex_);
    return config_;
}

int RadioBoard::imageBytes() const { return scene_.cells(); }

// Length of the command at the front of the input, 0 when more bytes are needed, -1 when the
// first byte starts no command of this board.
int RadioBoard::commandLength(const std::deque<std::uint8_t>& in) const
{
    switch (in.front()) {
    case 0x0A:
        return 4;
    case 0x0B:
        // A write is code, address, count, the data and 0xFF: 3 data bytes make 7. The count is
        // known once the third byte is in.
        return in.size() < 3 ? 0 : in[2] + 4;
    case 0x0D:
        return 3;
    case 0x0C:
        return k40_ ? -1 : 5;
    case 0x0E:
        return k40_ ? -1 : 11;
    case 0x10:
    case 0x11:
    case 0x12:
        return k40_ ? -1 : 2;
    case 0x14:
        return k40_ ? kK40StartSize : -1;
    case 0x15:
        return k40_ ? 2 : -1;
    default:
        return -1;
    }
}

void RadioBoard::receive(const std::uint8_t* data, std::size_t size)
{
    std::lock_guard lock(mutex_);
    const auto now = Clock::now();
    // Frames due before this command go out under the old settings; a stop would otherwise lose
    // them.
    advanceLocked(now);
    in_.insert(in_.end(), data, data + size);
    while (!in_.empty()) {
        const int length = commandLength(in_);
        if (length < 0) {
            in_.pop_front(); // not a command of this board: ignored
            continue;
        }
        if (length == 0 || int(in_.size()) < length)
            break;
        // A shifted stream can look like a command by its first byte. Dropping one byte, not the
        // whole length, keeps a real command that may start inside.
        if (in_[std::size_t(length - 1)] != 0xFF) {
            in_.pop_front(); // malformed: look for the next command
            continue;
        }
        QByteArray command(length, 0);
        std::copy_n(in_.begin(), length, command.begin());
        in_.erase(in_.begin(), in_.begin() + length);
        commands_.push_back({command, now});
        // Set before the command runs, because the sleep command 0x11 sets it again.
        asleep_ = false;
        if (k40_)
            processK40(command);
        else
            process(command);
    }
    // A command may have a reply or a measure's first frame due at once.
    wake_.notify_all();
}

void RadioBoard::process(const QByteArray& c)
{
    switch (at(c, 0)) {
    case 0x0A: {
        const int address = at(c, 1), n = at(c, 2);
        QByteArray reply(1, char(0x0A));
        // Addresses wrap at 256: 4 bytes from 254 are 254, 255, 0 and 1.
        for (int i = 0; i < n; ++i)
            reply.append(char(memory_[std::size_t((address + i) & 0xFF)]));
        reply.append(char(0xFF));
        sendReply(reply);
        break;
    }
    case 0x0B: {
        const int address = at(c, 1), n = at(c, 2);
        // The write reaches memory_ alone; frames keep the size and framing the board was built
        // with.
        for (int i = 0; i < n; ++i)
            memory_[std::size_t((address + i) & 0xFF)] = at(c, 3 + i);
        sendReply(bytesOf({0x0B, 0x00, 0xFF}));
        break;
    }
    case 0x0C: {
        // Numbers count from 1 on the wire. Words 1 and 2 are stored; any other is acknowledged
        // and dropped.
        const int number = at(c, 1) - 1;
        if (number == 0 || number == 1)
            settingsWords_[std::size_t(number)] = std::uint16_t((at(c, 2) << 8) | at(c, 3));
        sendReply(bytesOf({0x0C, 0x00, 0xFF}));
        break;
    }
    case 0x0D: {
        const int value = parameterWordLocked(at(c, 1) - 1);
        sendReply(bytesOf({0x0D, (value >> 8) & 0xFF, value & 0xFF, 0xFF}));
        break;
    }
    case 0x0E: {
        const std::uint32_t period = (std::uint32_t(at(c, 1)) << 24) | (std::uint32_t(at(c, 2)) << 16)
                                     | (std::uint32_t(at(c, 3)) << 8) | at(c, 4);
        // Period 0 is the stop. It runs before the reply, so the closing bytes of a streamed
        // recording precede the acknowledgement.
        if (period == 0) {
            stop();
            sendReply(bytesOf({0x0E, 0x00, 0xFF}));
            break;
        }
        const int frequency = frequencyOfPeriod(period);
        // A refused period leaves a running measure as it is.
        if (frequency == 0) {
            sendReply(bytesOf({0x0E, 0x01, 0xFF}));
            break;
        }
        // Bit 0 asks for the load cells, bit 2 for live frames during a deferred recording. Byte 6
        // makes the measure deferred, and bytes 7 and 8 give the number of images, high byte
        // first.
        const int flags = at(c, 5);
        sendReply(bytesOf({0x0E, 0x00, 0xFF}));
        start(frequency, at(c, 6) != 0, (at(c, 7) << 8) | at(c, 8), flags, (flags & 4) != 0);
        break;
    }
    case 0x10: {
        // The recording is kept after a download, so the host can ask again, for instance after
        // the fault that sends just the first half. When there is none, the three closing bytes
        // come alone.
        qsizetype sent = recording_.size();
        if (cutDownload_ > 0) {
            --cutDownload_;
            sent /= 2;
        }
        out_.insert(out_.end(), recording_.begin(), recording_.begin() + sent);
        if (recording_.isEmpty())
            output(bytesOf({0xFF, 0xFF, 0xFF}));
        break;
    }
    case 0x11:
        // No reply is sent; the next complete command wakes the board.
        stop();
        asleep_ = true;
        break;
    case 0x12:
        sendReply(endInfo());
        break;
    default:
        break;
    }
}

void RadioBoard::processK40(const QByteArray& c)
{
    switch (at(c, 0)) {
    case 0x0A:
    case 0x0B:
    case 0x0D:
        process(c);
        break;
    case 0x14: {
        // The start command must carry a marker at the position it names: position 10 needs (130 +
        // 43) & 0xFF = 0xAD at byte 15. The range is tested first, so the index stays at 1505 or
        // below, short of the final 0xFF.
        const int position = at(c, kK40FillerOffset);
        const bool marked = position >= 1 && position < 1501
                            && at(c, kK40FillerOffset + position) == std::uint8_t((position * 13 + 0x2B) & 0xFF);
        const int frequency = at(c, 1);
        if (!marked || frequency < kK40MinFrequency || frequency > kK40MaxFrequency) {
            sendReply(bytesOf({0x14, 0x01, 0xFF}));
            break;
        }
        sendReply(bytesOf({0x14, 0x00, 0xFF}));
        const bool deferred = at(c, 2) != 0;
        // A deferred K40 measure is also sent live, and its frames carry no load cells, hence
        // flags 0.
        start(frequency, deferred, (at(c, 3) << 8) | at(c, 4), 0, deferred);
        break;
    }
    case 0x15:
        stop();
        sendReply(bytesOf({0x15, 0x00, 0xFF}));
        break;
    default:
        break;
    }
}

int RadioBoard::parameterWordLocked(int number) const
{
    // Here numbers count from 0. Firmware 215 gives high byte 2 and low byte 15; an unlisted
    // number gives 0.
    switch (number) {
    case 0:
    case 1:
        return settingsWords_[std::size_t(number)];
    case 3:
        return ((config_.firmware / 100) << 8) | (config_.firmware % 100);
    case 4:
        return config_.fpga;
    default:
        return 0;
    }
}

void RadioBoard::start(int frequency, bool deferred, int count, int flags, bool streamWhileRecording)
{
    measuring_ = frequency > 0;
    deferred_ = deferred;
    streamWhileRecording_ = deferred && streamWhileRecording;
    frequency_ = frequency;
    flags_ = flags;
    // Used by deferred measures; 0 sets no limit, and the recording then runs until a stop.
    count_ = count;
    framesDone_ = 0;
    startedAt_ = Clock::now();
    // The subject does what the operator told: a deferred recording without the load cells is a
    // step when he was told to walk one, with that foot, and a stance (posturology, whatever its
    // length) when he was told to stand; one with the load cells is always a stance.
    const SubjectCue cue = subjectCue();
    const bool steps = deferred && (flags & 1) == 0 && cue.does == SubjectDoes::Steps;
    standing_ = !steps;
    // The plate is empty in two cases: a live measure with load cells when the configuration asks
    // for an empty tare, and a recording without them when the subject waits off the plate.
    unloaded_ = (config_.emptyTare && !deferred && (flags & 1) != 0)
                || (deferred && (flags & 1) == 0 && cue.does == SubjectDoes::WaitsOff);
    if (deferred && (flags & 1)) {
        // A protocol runs eyes open, then closed: every second coupled recording sways wider.
        SceneParams p = stance_.params();
        p.sway = coupledRuns_++ % 2 ? kEyesClosedSway : 1.0;
        stance_ = SceneGenerator(p);
    }
    if (deferred) {
        // The subject crosses the plate one way in a walking run, and back in the next.
        SceneParams p = scene_.params();
        p.firstFoot = steps ? cue.foot : config_.scene.firstFoot;
        // A subject told to step takes that one step across the plate and walks on: a long
        // recording holds the foot asked for and then an empty plate, never the other foot.
        p.steps = steps ? 1 : config_.scene.steps;
        p.walksRight = (cue.runs - firstRun_) % 2 == 0 ? config_.scene.walksRight : !config_.scene.walksRight;
        scene_ = SceneGenerator(p);
        // A new recording erases the last one; a live measure in between leaves it ready for
        // download.
        recording_.clear();
        lostImages_ = 0;
        firstContact_ = -1;
        recordingDone_ = false;
    }
}

void RadioBoard::stop()
{
    // A recording cut short still gets its closing bytes, but no end information the host did not
    // ask for.
    if (measuring_ && deferred_ && !recordingDone_)
        finishRecording(false);
    measuring_ = false;
}

void RadioBoard::finishRecording(bool announce)
{
    const QByteArray tail = bytesOf({0xFF, 0xFF, 0xFF});
    // Added before endInfo() is built, so that the size it reports counts these three bytes. A
    // frame starts with 0x0F, so 0xFF in its place tells the end.
    recording_.append(tail);
    recordingDone_ = true;
    measuring_ = false;
    if (streamWhileRecording_)
        output(tail);
    else if (announce && !k40_)
        sendReply(endInfo());
}

bool RadioBoard::loadedAt(long long index, int frequency) const
{
    const SceneGenerator& scene = standing_ ? stance_ : scene_;
    // The buffer starts at zero and an unloaded plate is not rendered, so it reads as no contact.
    std::vector<std::uint8_t> image(std::size_t(scene.cells()));
    if (!unloaded_)
        scene.renderFrame(index, frequency, image.data());
    return std::any_of(image.begin(), image.end(), [](std::uint8_t v) { return v != 0; });
}

QByteArray RadioBoard::endInfo() const
{
    // The size goes out in 4 bytes, high byte first. A recording without any contact reports image
    // 0, as does one loaded from its first image.
    const std::uint32_t n = std::uint32_t(recording_.size());
    // The first counter is the image where the foot first touched the plate.
    const int contact = int(std::max<long long>(firstContact_, 0));
    return bytesOf({0x12, (contact >> 8) & 0xFF, contact & 0xFF, (lostImages_ >> 8) & 0xFF,
                    lostImages_ & 0xFF, int(n >> 24), int((n >> 16) & 0xFF), int((n >> 8) & 0xFF), int(n & 0xFF), 0xFF});
}

QByteArray RadioBoard::frameBytes(long long index, int frequency, bool loadCells) const
{
    const SceneGenerator& scene = standing_ ? stance_ : scene_;
    const int rows = scene.params().rows, cols = scene.params().columns;
    std::vector<std::uint8_t> image(std::size_t(rows * cols));
    const double seconds = frequency > 0 ? double(index) / frequency : 0.0;
    if (!unloaded_)
        scene.render(seconds, image.data());
    int r0 = 0, c0 = 0, r1 = rows - 1, c1 = cols - 1;
    if (config_.framing) {
        // The bounds start inside out, so the first loaded cell sets all four. Loaded rows 10 to
        // 29 and columns 5 to 14 give the header values 10, 5, 20, 10 and 200 image bytes. With
        // nothing loaded the zone becomes 0 x 0 and the copy loop does not run.
        r0 = rows, c0 = cols, r1 = -1, c1 = -1;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                if (image[std::size_t(r * cols + c)]) {
                    r0 = std::min(r0, r), r1 = std::max(r1, r);
                    c0 = std::min(c0, c), c1 = std::max(c1, c);
                }
        if (r1 < 0)
            r0 = c0 = 0, r1 = c1 = -1;
    }
    const int zoneRows = r1 - r0 + 1, zoneCols = c1 - c0 + 1;
    QByteArray f;
    f.reserve(16 + zoneRows * zoneCols);
    f.append(char(0x0F));
    // Only the low 8 bits of the index travel, so the number the host sees goes from 255 back to
    // 0.
    f.append(char(index & 0xFF));
    f.append(char(loadCells ? 15 : 7));
    f.append(char(r0));
    f.append(char(c0));
    f.append(char(zoneRows));
    f.append(char(zoneCols));
    if (loadCells) {
        const auto cells = unloaded_ ? kEmptyLoadCells : scene.loadCells(seconds);
        f.append(char(0x23));
        f.append(char(0x01));
        for (std::uint16_t v : cells) {
            f.append(char(v >> 8));
            f.append(char(v & 0xFF));
        }
    }
    for (int r = r0; r <= r1; ++r)
        f.append(reinterpret_cast<const char*>(image.data() + r * cols + c0), zoneCols);
    f.append(char(0xFF));
    return f;
}

void RadioBoard::advanceLocked(Clock::time_point now)
{
    // Late replies are released first, even when no measure is running.
    for (auto it = held_.begin(); it != held_.end();) {
        if (it->first <= now) {
            output(it->second);
            it = held_.erase(it);
        } else {
            ++it;
        }
    }
    if (!measuring_ || frequency_ <= 0)
        return;
    const double elapsed = std::chrono::duration<double>(now - startedAt_).count();
    // At 100 Hz, 25 ms after the start, 2.5 is cut to 2 and 3 images are due: those of 0, 10 and
    // 20 ms.
    long long due = (long long)(elapsed * frequency_) + 1; // the first image at the start
    if (deferred_ && count_ > 0)
        due = std::min<long long>(due, count_);
    // A host that stopped reading for long loses the old live images rather than getting them
    // late; what the board records in its own memory it keeps whatever the host does.
    const long long oldest = due - (long long)kMaxCatchUpSeconds * frequency_;
    // At 100 Hz, with nothing read in the first 3 s, due is 301 and oldest 201: images 0 to 200
    // are skipped and the frame number jumps.
    if (!deferred_ && framesDone_ < oldest)
        framesDone_ = oldest;
    const bool loadCells = flags_ & 1;
    for (; framesDone_ < due; ++framesDone_) {
        const QByteArray frame = frameBytes(framesDone_, frequency_, loadCells);
        if (deferred_) {
            if (firstContact_ < 0 && loadedAt(framesDone_, frequency_))
                firstContact_ = framesDone_;
            recording_.append(frame);
            // Images more than a second late are stored but not streamed.
            if (streamWhileRecording_ && framesDone_ >= oldest)
                sendFrame(frame);
        } else {
            sendFrame(frame);
        }
    }
    // Tested after the loop, so that the last image is stored before the closing bytes.
    if (deferred_ && count_ > 0 && framesDone_ >= count_ && !recordingDone_)
        finishRecording(true);
}

bool RadioBoard::output(const QByteArray& bytes)
{
    // Bytes are accepted whole or refused whole, and those offered during a silence are lost, not
    // delayed.
    if (Clock::now() < silentUntil_)
        return false;
    if (out_.size() + std::size_t(bytes.size()) > kOutputLimit)
        return false;
    out_.insert(out_.end(), bytes.begin(), bytes.end());
    sentBytes_ += std::size_t(bytes.size());
    return true;
}

RadioBoard::Clock::time_point RadioBoard::nextOutputLocked(Clock::time_point now) const
{
    // This value stands when nothing is planned; waitForOutput() cuts it to its own deadline.
    auto next = Clock::time_point::max();
    for (const auto& h : held_)
        next = std::min(next, h.first);
    const bool moreFrames = measuring_ && frequency_ > 0 && !(deferred_ && count_ > 0 && framesDone_ >= count_);
    if (moreFrames) {
        const auto due = startedAt_ + std::chrono::duration_cast<Clock::duration>(
                                          std::chrono::duration<double>(double(framesDone_) / frequency_));
        next = std::min(next, due);
    }
    // At least 1 ms ahead, or a wait for something already due would spin.
    return next <= now ? now + std::chrono::milliseconds(1) : next;
}

std::size_t RadioBoard::waitForOutput(int ms)
{
    std::unique_lock lock(mutex_);
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(ms, 0));
    for (;;) {
        const auto now = Clock::now();
        advanceLocked(now);
        if (!out_.empty() || now >= deadline)
            return out_.size();
        // The wait releases the mutex, so receive() can get in and wake it. The loop then looks
        // again, since a command may have queued nothing.
        wake_.wait_until(lock, std::min(deadline, nextOutputLocked(now)));
    }
}

RadioBoard::Clock::time_point RadioBoard::lastFrameTakenDue() const
{
    std::lock_guard lock(mutex_);
    return lastFrameTakenDue_;
}

void RadioBoard::sendReply(QByteArray reply)
{
    // Each fault uses up one of its count per reply, and several can hit the same one. Here a
    // leading 0x0A becomes 0x5F and the second byte 1.
    if (wrongReply_ > 0) {
        --wrongReply_;
        reply[0] = char(at(reply, 0) ^ 0x55);
        if (reply.size() >= 2)
            reply[1] = char(0x01);
    }
    // sendFrame() draws on the same count, so the byte goes missing from whichever comes first,
    // reply or frame.
    if (dropByte_ > 0 && reply.size() > 2) {
        --dropByte_;
        reply.remove(reply.size() / 2, 1);
    }
    if (strayPrefix_ > 0) {
        --strayPrefix_;
        // These bytes are the acknowledgement of a memory write, so the host reads an answer to
        // another command first.
        reply.prepend(bytesOf({0x0B, 0x00, 0xFF}));
    }
    if (lateReply_ > 0) {
        --lateReply_;
        // Held after the other faults are applied; later output can overtake it during the 600 ms.
        held_.emplace_back(Clock::now() + std::chrono::milliseconds(600), reply);
        return;
    }
    output(reply);
}

void RadioBoard::sendFrame(QByteArray frame)
{
    // advanceLocked() stores a recording's frame before sending it, so the two faults here touch
    // the live stream alone.
    if (dropByte_ > 0 && frame.size() > 2) {
        --dropByte_;
        frame.remove(frame.size() / 2, 1);
    }
    if (truncate_ > 0) {
        --truncate_;
        frame.truncate(std::max<qsizetype>(3, frame.size() / 2));
    }
    ++framesSent_;
    if (output(frame))
        frameEnds_.emplace_back(sentBytes_, startedAt_ + std::chrono::duration_cast<Clock::duration>(
                                                              std::chrono::duration<double>(double(framesDone_) / frequency_)));
}

std::size_t RadioBoard::pending()
{
    std::lock_guard lock(mutex_);
    advanceLocked(Clock::now());
    return out_.size();
}

std::size_t RadioBoard::take(std::uint8_t* out, std::size_t size)
{
    std::lock_guard lock(mutex_);
    advanceLocked(Clock::now());
    const std::size_t n = std::min(size, out_.size());
    std::copy_n(out_.begin(), n, out);
    out_.erase(out_.begin(), out_.begin() + std::ptrdiff_t(n));
    takenBytes_ += n;
    while (!frameEnds_.empty() && frameEnds_.front().first <= takenBytes_) {
        lastFrameTakenDue_ = frameEnds_.front().second;
        frameEnds_.pop_front();
    }
    return n;
}

void RadioBoard::purgeOutput()
{
    std::lock_guard lock(mutex_);
    // Frames due by now are made first, so they are dropped too instead of appearing just after
    // the purge.
    advanceLocked(Clock::now());
    takenBytes_ += out_.size();
    frameEnds_.clear();
    out_.clear();
}

void RadioBoard::purgeInput()
{
    std::lock_guard lock(mutex_);
    // Drops a command still waiting for its end; those already carried out stand.
    in_.clear();
}

void RadioBoard::injectFault(RadioFault fault, int times)
{
    std::lock_guard lock(mutex_);
    // Counts add to what is left of the same fault, while a silence is set anew from now, 1 s for
    // each time.
    switch (fault) {
    case RadioFault::DropByte:
        dropByte_ += times;
        break;
    case RadioFault::TruncateFrame:
        truncate_ += times;
        break;
    case RadioFault::Silence:
        silentUntil_ = Clock::now() + std::chrono::milliseconds(1000 * times);
        break;
    case RadioFault::WrongReply:
        wrongReply_ += times;
        break;
    case RadioFault::StrayPrefix:
        strayPrefix_ += times;
        break;
    case RadioFault::LateReply:
        lateReply_ += times;
        break;
    case RadioFault::CutDownload:
        cutDownload_ += times;
        break;
    }
}

void RadioBoard::silenceFor(int ms)
{
    std::lock_guard lock(mutex_);
    // Replaces a running silence, so 0 ends it.
    silentUntil_ = Clock::now() + std::chrono::milliseconds(ms);
}

std::vector<RadioBoard::Command> RadioBoard::commands() const
{
    std::lock_guard lock(mutex_);
    return commands_;
}

void RadioBoard::clearCommands()
{
    std::lock_guard lock(mutex_);
    commands_.clear();
}

QByteArray RadioBoard::memory(int address, int count) const
{
    std::lock_guard lock(mutex_);
    QByteArray b;
    for (int i = 0; i < count; ++i)
        b.append(char(memory_[std::size_t((address + i) & 0xFF)]));
    return b;
}

void RadioBoard::writeMemory(int address, const QByteArray& bytes)
{
    // Bypasses the protocol: no reply is queued and no command logged.
    std::lock_guard lock(mutex_);
    for (int i = 0; i < bytes.size(); ++i)
        memory_[std::size_t((address + i) & 0xFF)] = at(bytes, i);
}

int RadioBoard::parameterWord(int number) const
{
    std::lock_guard lock(mutex_);
    return parameterWordLocked(number);
}

bool RadioBoard::measuring() const
{
    // Time is not advanced here: a recording whose last image is due still counts as measuring
    // until a call such as pending() or take() makes that image. The same holds for
    // recordingDone(), framesSent() and recording().
    std::lock_guard lock(mutex_);
    return measuring_;
}

bool RadioBoard::recordingDone() const
{
    std::lock_guard lock(mutex_);
    return recordingDone_;
}

bool RadioBoard::asleep() const
{
    std::lock_guard lock(mutex_);
    return asleep_;
}

int RadioBoard::frequency() const
{
    std::lock_guard lock(mutex_);
    return frequency_;
}

int RadioBoard::flags() const
{
    std::lock_guard lock(mutex_);
    return flags_;
}

long long RadioBoard::framesSent() const
{
    std::lock_guard lock(mutex_);
    return framesSent_;
}

QByteArray RadioBoard::recording() const
{
    // While the recording runs, this holds the images so far, without the closing bytes.
    std::lock_guard lock(mutex_);
    return recording_;
}

} // namespace norv::sim
