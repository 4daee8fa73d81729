/*
 * Talks to a three-load-cell platform over a serial port with short ASCII commands, and turns its
 * hexadecimal replies into loads and a centre of pressure. Init brings the plate up in order: open
 * the port, test or halt the plate, read its status, then its coefficients, then its zero offsets.
 * Most commands pass through Transact, which leaves the answer in Reply and the outcome in Status
 * for the caller to parse. An acquisition runs StartStreaming, then repeated ReadChunk calls that
 * fill Samples, then a decoder, and FreeSamples drops the buffer. Offsets and coefficients are
 * shared state: ComputeCg applies them to every sample, so they must be set before decoding.
 */
#include "plateposturo.h"

#include "library/base/liblog.h"
#include "library/base/settings.h"
#include "library/link/pump.h"
#include "platform/ini/inifile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace norv::posturo {

std::unique_ptr<TPlatePosturo> gPlatePosturo;

namespace {

constexpr const char* kSection = "PlatePosturo";
constexpr int kChunk = 81;
constexpr int kReplyLimit = 255;
constexpr int kReadBuffer = 4100;
constexpr float kHeight = 346.41015625f; // sqrt(400^2 - 200^2) in single precision
// A third of the height is the distance from a side of the triangle to its centre; subtracting it
// moves the origin of y from the base to the centre.
constexpr float kHeightThird = 115.470052083333f;

IniFile Settings() { return IniFile(lib::SettingsFilePath()); }

// Hexadecimal field; false when any character is not a hexadecimal digit.
bool Hex(const QByteArray& field, int& value)
{
    if (field.isEmpty())
        return false;
    bool ok = false;
    const QByteArray t = field.trimmed();
    // toUInt ignores surrounding blanks, so a padded field such as " 1F" would pass as 31;
    // comparing sizes refuses it.
    if (t.size() != field.size())
        return false;
    value = int(t.toUInt(&ok, 16));
    return ok;
}

// Needs 12 readable bytes at record, which the caller must have checked. "03E807D00000" gives
// 1000, 2000 and 0. The outputs are filled one by one, so after a failure the first ones may
// already have changed.
bool ParseThree(const char* record, int& a, int& b, int& c)
{
    return Hex(QByteArray(record, 4), a) && Hex(QByteArray(record + 4, 4), b) && Hex(QByteArray(record + 8, 4), c);
}

} // namespace

TPlatePosturo::TPlatePosturo() : Pause([](int ms) { link::PumpMessages(ms); }) {}

TPlatePosturo::~TPlatePosturo()
{
    ClosePort();
    lib::LogLine("xx- finalization - Postcomm");
}

void TPlatePosturo::ReadSettings()
{
    const IniFile ini = Settings();
    LectureCoeff = ini.readBool(kSection, "Lecture Coeff", true);
    // The mask keeps the number in 0 to 255; 0, the default, means no port, and PortName then
    // gives an empty path.
    PortNumber = ini.readInteger(kSection, "PortComm", 0) & 0xFF;
    TypePlate = ini.readInteger(kSection, "TypePlate", kTypeUsb);
    PortPath = ini.readString(kSection, "PortName");
}

// An explicit PortPath wins over the number. Port numbers count from 1 and device names from 0, so
// port 3 on a USB plate gives /dev/ttyUSB2.
QString TPlatePosturo::PortName() const
{
    if (!PortPath.isEmpty())
        return PortPath;
    if (PortNumber <= 0)
        return {};
    return (TypePlate == kTypeSerial ? QStringLiteral("/dev/ttyS%1") : QStringLiteral("/dev/ttyUSB%1")).arg(PortNumber - 1);
}

// The result of SetupPort is not part of the return value; Init and ReadZero call SetupPort(0)
// again to learn whether the line settings were accepted.
bool TPlatePosturo::OpenPort()
{
    PortOpen = port_.open(PortName());
    if (!PortOpen) {
        ClosePort();
        return false;
    }
    SetupPort(0);
    return PortOpen;
}

void TPlatePosturo::ClosePort()
{
    PortOpen = false;
    port_.close();
}

// The plate type decides speed and reply window, so TypePlate must be set first. The mode does not
// reach the port: it only changes what ReadTimeoutMs answers.
bool TPlatePosturo::SetupPort(int mode)
{
    BaudRate = TypePlate == kTypeUsb ? 57600 : 19200;
    ReplyWindow = TypePlate == kTypeUsb ? 350 : 200;
    readMode_ = mode;
    return port_.setup(BaudRate);
}

int TPlatePosturo::ReadTimeoutMs() const { return TypePlate == kTypeSerial && readMode_ == 1 ? 0 : 1000; }

void TPlatePosturo::Purge() { port_.purge(); }

// Sends a command and gathers its answer, with a second attempt after any failure. kPosturoOk
// means that something arrived and it was not an error text; the answer may still be shorter than
// expected, because a silent line ends the loop too. Callers therefore check the length or the
// fields of Reply themselves.
int TPlatePosturo::Transact(const QByteArray& command, int expected)
{
    if (!PortOpen || !port_.isOpen())
        return Status = kPosturoPortClosed;
    Command = command;
    ReplyExpected = expected;
    char chunk[kChunk];
    for (int attempt = 0; attempt < 2; ++attempt) {
        Status = kPosturoOk;
        // Purged before each attempt, so that late bytes of an earlier answer are not taken for
        // this one.
        Purge();
        Reply.clear();
        if (!port_.write(Command.constData(), std::size_t(Command.size()))) {
            Status = kPosturoNoReply;
            continue;
        }
        while (Reply.size() < ReplyExpected) {
            const long n = port_.readSome(chunk, sizeof chunk, ReplyWindow);
            if (n <= 0)
                break;
            // The chunk that would bring the answer to 255 bytes or more is not appended; Reply
            // keeps what came before it.
            if (Reply.size() + n >= kReplyLimit) {
                Status = kPosturoOverflow;
                break;
            }
            Reply.append(chunk, int(n));
        }
        if (Reply.contains("BADCOM"))
            Status = kPosturoBadCom;
        else if (Reply.isEmpty())
            Status = kPosturoNoReply;
        if (Status == kPosturoOk)
            break;
    }
    return Status;
}

// PortPresent must already be set. Besides kPosturoOk and the negative codes, this can return
// AutoZero's 2, which means that the offsets were measured and stored but one is high.
int TPlatePosturo::Init(bool offsetsFromFile)
{
    lib::DebugOut("Init plate posturo");
    if (!PortPresent) {
        lib::DebugOut("Port non detecte");
        return kPosturoNotDetected;
    }
    if (!PortOpen && (!OpenPort() || !SetupPort(0)))
        return kPosturoPortClosed;
    Purge();
    int result;
    if (TypePlate == kTypeUsb) {
        lib::DebugOut("Test Adc");
        result = TestAdc();
        if (result != kPosturoOk) {
            // Halt stops the plate and drains what it still sends, so the second test starts on a
            // quiet line.
            Halt();
            result = TestAdc();
            if (result != kPosturoOk) {
                lib::DebugOut("Reset");
                Reset();
                // The failed test's code is returned whatever Reset gave; a new Init is needed to
                // go on.
                return result;
            }
        }
        lib::DebugOut("Read soft infos-version USB");
        result = QueryStatus();
    } else {
        lib::DebugOut("Read soft infos-version serie");
        Halt();
        Purge();
        result = QueryStatus();
        if (result != kPosturoOk) {
            Reset();
            Pause(2000);
            result = QueryStatus();
        }
    }
    if (result != kPosturoOk)
        return result;
    // The stored coefficients are used only when both flags are off.
    if (LectureCoeff || CoefFromPlatform) {
        lib::DebugOut("Read EEprom");
        result = ReadEeprom();
    } else {
        result = LoadCalibration();
    }
    if (result != kPosturoOk)
        return result;
    lib::DebugOut("Read offset values");
    if (!offsetsFromFile)
        return AutoZero();
    const IniFile ini = Settings();
    Offset0 = ini.readInteger(kSection, "Offset0", 0);
    Offset1 = ini.readInteger(kSection, "Offset1", 0);
    Offset2 = ini.readInteger(kSection, "Offset2", 0);
    return kPosturoOk;
}

int TPlatePosturo::QueryStatus()
{
    if (!PortOpen)
        return kPosturoPortClosed;
    // Any failure of the exchange is reported as no reply; the precise code stays in Status.
    if (Transact("ST\r", 35) != kPosturoOk || Reply.size() < 35)
        return kPosturoNoReply;
    int level = 0;
    if (!Hex(Reply.mid(28, 3), level))
        return kPosturoBadReply;
    StatusVersion = QString::fromLatin1(Reply.mid(0, 4));
    StatusInfo = QString::fromLatin1(Reply.mid(13, 11));
    // Three hexadecimal digits reach 4095, scaled here to 0 to 20: "800" is 2048 and gives about
    // 10.
    StatusLevel = level / 4095.0 * 20.0;
    return kPosturoOk;
}

int TPlatePosturo::TestAdc()
{
    const int status = Transact("TE\r", 3);
    if (status != kPosturoOk)
        return status;
    return Reply.contains("22") ? kPosturoOk : kPosturoBadReply;
}

int TPlatePosturo::Reset()
{
    if (!PortOpen)
        return kPosturoPortClosed;
    SetupPort(1);
    port_.write("RE\r", 3);
    Pause(3500);
    char buf[9];
    const long n = port_.readUpTo(buf, sizeof buf, ReadTimeoutMs());
    if (n <= 0)
        return kPosturoNoReply;
    const QByteArray reply(buf, int(n));
    if (!reply.contains("BUSY") || !reply.contains("OK"))
        return kPosturoBadReply;
    SetupPort(0);
    return kPosturoOk;
}

// Succeeds whenever the port is open, even if the plate did not answer, so the result is no proof
// that it stopped.
int TPlatePosturo::Halt()
{
    if (!PortOpen)
        return kPosturoPortClosed;
    Transact("HA\r", 13);
    QByteArray last = Reply;
    std::vector<char> drain(2049);
    // Reads on while the pieces still contain OK, and stops at the first one without it, at
    // silence, or after 15 reads, so a talkative plate cannot hold the loop.
    for (int i = 0; i < 15 && last.contains("OK"); ++i) {
        const long n = port_.readSome(drain.data(), drain.size(), ReplyWindow);
        last = n > 0 ? QByteArray(drain.data(), int(n)) : QByteArray();
    }
    Purge();
    return kPosturoOk;
}

// Expects three coefficients of six digits, then day, month and year of two digits each.
// Coefficients count in steps of 0.002: "0001F4" is 500 and gives 1.0. Everything is checked
// before anything is stored, so a bad block leaves the old calibration in place.
int TPlatePosturo::ParseCalibration(const QByteArray& hex24)
{
    int c[3];
    int day, month, year;
    if (hex24.size() < 24 || !Hex(hex24.mid(0, 6), c[0]) || !Hex(hex24.mid(6, 6), c[1]) || !Hex(hex24.mid(12, 6), c[2])
        || !Hex(hex24.mid(18, 2), day) || !Hex(hex24.mid(20, 2), month) || !Hex(hex24.mid(22, 2), year))
        return kPosturoBadReply;
    const int result = SetCoefficients(float(c[0] * 0.002), float(c[1] * 0.002), float(c[2] * 0.002));
    if (result != kPosturoOk)
        return result;
    // The date keeps the characters as received; the numbers parsed above only check them.
    CalibrationDate = QString::fromLatin1(hex24.mid(18, 2) + "/" + hex24.mid(20, 2) + "/" + hex24.mid(22, 2));
    return kPosturoOk;
}

int TPlatePosturo::ReadEeprom()
{
    if (!PortPresent)
        return kPosturoNotDetected;
    if (!PortOpen)
        return kPosturoPortClosed;
    QByteArray block;
    if (TypePlate == kTypeUsb) {
        // The block is 24 characters: waiting for fewer could cut it.
        const int status = Transact("LE000012\r", 24);
        if (status != kPosturoOk)
            return status;
        block = Reply.left(24);
    } else {
        // A serial plate gives one byte per command, as two digits at position 13 of the answer.
        // Twelve of them build the same 24 characters as the USB block; the eleventh command is
        // LE000A. A short answer leaves the field empty, which Hex refuses.
        for (int i = 0; i < 12; ++i) {
            const int status = Transact("LE00" + QByteArray::number(i, 16).toUpper() + "\r", 15);
            if (status != kPosturoOk)
                return status;
            int byte = 0;
            if (!Reply.startsWith("OK") || !Hex(Reply.mid(13, 2), byte))
                return kPosturoBadReply;
            block += Reply.mid(13, 2);
            link::PumpPending();
        }
    }
    const int result = ParseCalibration(block);
    if (result != kPosturoOk)
        return result;
    // Stored so that LoadCalibration can supply these values when the plate is not asked for them.
    SaveCalibration();
    return kPosturoOk;
}

int TPlatePosturo::SetCoefficients(float c0, float c1, float c2)
{
    // All three are checked before the first is assigned, so a refusal never leaves a mixed set;
    // ComputeCg divides by them.
    for (const float c : {c0, c1, c2})
        if (!(std::isfinite(c) && c > 0))
            return kPosturoBadReply;
    Coef0 = c0;
    Coef1 = c1;
    Coef2 = c2;
    return kPosturoOk;
}

// The file holds thousandths: 1000, also the default for a missing key, gives 1.0. A stored zero
// is refused by SetCoefficients.
int TPlatePosturo::LoadCalibration()
{
    const IniFile ini = Settings();
    return SetCoefficients(float(ini.readInteger(kSection, "CCalibration0", 1000) * 0.001),
                           float(ini.readInteger(kSection, "CCalibration1", 1000) * 0.001),
                           float(ini.readInteger(kSection, "CCalibration2", 1000) * 0.001));
}

int TPlatePosturo::SaveCalibration()
{
    IniFile ini = Settings();
    // Rounded, not truncated: a float slightly under 1.234 must still be written as 1234.
    ini.writeInteger(kSection, "CCalibration0", int(std::lround(Coef0 * 1000.0)));
    ini.writeInteger(kSection, "CCalibration1", int(std::lround(Coef1 * 1000.0)));
    ini.writeInteger(kSection, "CCalibration2", int(std::lround(Coef2 * 1000.0)));
    return kPosturoOk;
}

void TPlatePosturo::WriteOffsets()
{
    IniFile ini = Settings();
    ini.writeInteger(kSection, "Offset0", Offset0);
    ini.writeInteger(kSection, "Offset1", Offset1);
    ini.writeInteger(kSection, "Offset2", Offset2);
}

int TPlatePosturo::AutoZero()
{
    if (!PortPresent)
        return kPosturoNotDetected;
    if (!PortOpen)
        return kPosturoPortClosed;
    int o0 = 0, o1 = 0, o2 = 0;
    const int result = ReadZero(o0, o1, o2);
    if (result != kPosturoOk)
        return result; // the offsets measured before stay
    // Set and saved before the limit is tested, so a return of 2 still replaces the old offsets.
    SetOffsets(o0, o1, o2);
    const int limit = TypePlate == kTypeUsb ? 20000 : 10000;
    return std::max({o0, o1, o2}) > limit ? 2 : kPosturoOk;
}

// Only measures: the object's offsets stay as they are until SetOffsets. Unlike AutoZero, it opens
// a closed port itself.
int TPlatePosturo::ReadZero(int& o0, int& o1, int& o2)
{
    if (!PortPresent)
        return kPosturoNotDetected;
    if (!PortOpen && (!OpenPort() || !SetupPort(0)))
        return kPosturoPortClosed;
    const int status = Transact("AU\r", 13);
    if (status != kPosturoOk)
        return status;
    if (Reply.size() < 12 || !ParseThree(Reply.constData(), o0, o1, o2))
        return kPosturoBadReply;
    return kPosturoOk;
}

int TPlatePosturo::SetOffsets(int o0, int o1, int o2)
{
    Offset0 = o0;
    Offset1 = o1;
    Offset2 = o2;
    WriteOffsets();
    return kPosturoOk;
}

// Frequency must be 5, 10, 20 or 40; the two digits of the command are the rate in hexadecimal, 28
// being 40. A serial plate asked for 5 is run at 10, and DecodeSamples then takes every other
// record. On success the return value is the command's length, not kPosturoOk.
int TPlatePosturo::StartStreaming(int durationMs)
{
    if (!PortOpen)
        return kPosturoPortClosed;
    const bool serialSlow = TypePlate == kTypeSerial && Frequency == 5;
    QByteArray command;
    switch (Frequency) {
    case 5: command = serialSlow ? "AC0A\r" : "AC05\r"; break;
    case 10: command = "AC0A\r"; break;
    case 20: command = "AC14\r"; break;
    case 40: command = "AC28\r"; break;
    default: return kPosturoBadFrequency;
    }
    Purge();
    // Room for one second more than asked, as ReadChunk never enlarges the buffer. 30000 ms at 40
    // Hz with 13-byte records gives 31000 * 13 * 40 / 1000 = 16120 bytes; the slow serial case
    // doubles its size for the extra records.
    const long long size = (static_cast<long long>(durationMs) + 1000) * SampleSize * Frequency / 1000 * (serialSlow ? 2 : 1);
    Samples.assign(std::size_t(std::max(0LL, size)), 0);
    SamplesUsed = 0;
    if (!port_.write(command.constData(), std::size_t(command.size())))
        return kPosturoPortClosed;
    Reading = false;
    SampleCount = 0;
    return int(command.size());
}

// Returns the bytes added, -2 when the chunk does not fit and is dropped whole, or 0 when less
// than one record came. A 0 therefore does not prove that the line was silent.
int TPlatePosturo::ReadChunk()
{
    char buf[kReadBuffer];
    Reading = true;
    const long n = port_.readUpTo(buf, std::size_t(std::clamp(ReadSize, 0, kReadBuffer)), ReadTimeoutMs());
    Reading = false;
    if (n <= 0)
        return 0;
    if (SamplesUsed + std::size_t(n) > Samples.size()) {
        lib::DebugOut("buffer posturo plein");
        return -2;
    }
    // Even a short read is kept, so the records after it stay aligned.
    std::copy(buf, buf + n, Samples.begin() + std::ptrdiff_t(SamplesUsed));
    SamplesUsed += std::size_t(n);
    SampleCount = int(SamplesUsed / std::size_t(SampleSize));
    return n < SampleSize ? 0 : int(n);
}

int TPlatePosturo::FreeSamples()
{
    Samples.clear();
    Samples.shrink_to_fit();
    SamplesUsed = 0;
    return kPosturoOk;
}

// Returns 1 plus the number of points, so 1 means none, or -1 at a badly formed record, with the
// points before it left in pairs. The number of points is capped by the Frequency and DurationMs
// fields: 40 Hz over 30000 ms gives at most 1200. On return, load is that of the last decoded
// sample.
int TPlatePosturo::DecodeSamples(std::vector<CgPoint>& pairs, bool log, float& load)
{
    pairs.clear();
    const long long limit = std::llround(double(Frequency) * DurationMs / 1000.0);
    const bool serialSlow = TypePlate == kTypeSerial && Frequency == 5;
    RawChannel0.clear();
    RawChannel1.clear();
    RawChannel2.clear();
    RawChannel0.reserve(std::size_t(std::max(0LL, limit)));
    RawChannel1.reserve(RawChannel0.capacity());
    RawChannel2.reserve(RawChannel0.capacity());
    QFile sensor(QFileInfo(lib::SettingsFilePath()).dir().filePath("sensor.log"));
    // Logging also needs sensor.log to exist already beside the settings file; it is not created
    // here.
    const bool logging = log && sensor.exists() && sensor.open(QIODevice::Append | QIODevice::Text);

    const std::size_t rs = std::size_t(SampleSize);
    std::size_t pos = rs; // the first record is dropped
    auto record = [&]() -> const char* { return pos + rs <= SamplesUsed ? Samples.data() + pos : nullptr; };
    auto skipOk = [&] {
        if (const char* r = record(); r && r[0] == 'O' && r[1] == 'K')
            pos += rs;
    };
    skipOk();
    while (const char* r = record()) {
        if (static_cast<long long>(pairs.size()) >= limit)
            break;
        // A record cut short on the line runs into the next one: its carriage return comes early
        // or not at all. Decoding goes on from the record after the next carriage return.
        const char* end = static_cast<const char*>(std::memchr(r, '\r', rs));
        // A whole record has its carriage return as last byte. If one was cut to 9 bytes, its
        // return is found at index 8 and decoding resumes at index 9.
        if (end != r + rs - 1) {
            const char* next = static_cast<const char*>(
                std::memchr(Samples.data() + pos, '\r', SamplesUsed - pos));
            if (!next)
                break;
            pos = std::size_t(next - Samples.data()) + 1;
            skipOk();
            continue;
        }
        int a, b, c;
        if (!ParseThree(r, a, b, c))
            return -1;
        RawChannel0.push_back(std::uint16_t(a));
        RawChannel1.push_back(std::uint16_t(b));
        RawChannel2.push_back(std::uint16_t(c));
        if (logging)
            sensor.write(QByteArray::number(a) + ";" + QByteArray::number(b) + ";" + QByteArray::number(c) + "\n");
        CgPoint p;
        ComputeCg(std::uint16_t(a), std::uint16_t(b), std::uint16_t(c), load, p.x, p.y);
        pairs.push_back(p);
        // The slow serial case steps over the record in between, bringing 10 readings a second
        // down to 5.
        pos += serialSlow ? 2 * rs : rs;
        skipOk();
    }
    return 1 + int(pairs.size());
}

// Weighs the corners of a triangle with 400 mm sides: cell 0 at x -200, cell 1 at x +200, cell 2
// at the top. Loads of 10, 30 and 20 give x = 20 / 60 * 200 = 66.7 and y = 0. Returns 1, or 2 when
// the load is too small for a position.
int TPlatePosturo::ComputeCg(std::uint16_t raw0, std::uint16_t raw1, std::uint16_t raw2, float& load, float& x,
                             float& y) const
{
    // The offsets come from the settings file: any int, so the difference is taken in 64 bits.
    auto cell = [](int raw, int offset, float coef) {
        // A reading under its offset counts as zero, so no cell can add a negative load and push
        // the point outside the triangle.
        return std::max(0.0f, float(std::int64_t(raw) - std::int64_t(offset)) / coef);
    };
    const float l0 = cell(raw0, Offset0, Coef0);
    const float l1 = cell(raw1, Offset1, Coef1);
    const float l2 = cell(raw2, Offset2, Coef2);
    load = l0 + l1 + l2;
    // Below 1 the division would magnify noise or divide by zero, so the centre is given instead.
    if (load >= 1) {
        x = (l1 - l0) / load * 200;
        y = l2 / load * kHeight - kHeightThird;
        return 1;
    }
    x = y = 0;
    return 2;
}

// Takes one 13-byte record straight from the port, for live use, without touching Samples. On -1
// the outputs keep their old values.
int TPlatePosturo::ReadCg(float& x, float& y, float& load)
{
    char buf[13];
    const long n = port_.readUpTo(buf, sizeof buf, ReadTimeoutMs());
    if (n < 13)
        return -1;
    const QByteArray r(buf, 13);
    if (r.contains("OK") || r.contains("KOF"))
        return -1;
    int a, b, c;
    const bool ok = ParseThree(buf, a, b, c);
    if (ok)
        ComputeCg(std::uint16_t(a), std::uint16_t(b), std::uint16_t(c), load, x, y);
    // Drops the backlog, so that the next call reads a recent record rather than an old one.
    Purge();
    return ok ? 1 : -1;
}

// Decodes 6-byte records of three 16-bit words, high byte first, stopping at count points or at an
// incomplete last record. Unlike DecodeSamples, it returns the plain number of points.
int TPlatePosturo::DecodeBinarySamples(std::vector<CgPoint>& pairs, float& load, int count)
{
    pairs.clear();
    for (auto* raw : {&RawChannel0, &RawChannel1, &RawChannel2}) {
        raw->clear();
        raw->reserve(std::size_t(std::max(0, count)));
    }
    auto be16 = [&](std::size_t at) {
        // The casts to unsigned stop a byte such as E8 from being extended as negative: 03 E8 must
        // give 1000.
        return std::uint16_t((std::uint8_t(Samples[at]) << 8) | std::uint8_t(Samples[at + 1]));
    };
    for (std::size_t pos = 0; pos + 6 <= SamplesUsed && int(pairs.size()) < count; pos += 6) {
        // The stream sends right before left, while channel 0 is the left cell, the one ComputeCg
        // puts at negative x; hence the swap.
        const std::uint16_t right = be16(pos), left = be16(pos + 2), front = be16(pos + 4);
        RawChannel0.push_back(left);
        RawChannel1.push_back(right);
        RawChannel2.push_back(front);
        CgPoint p;
        ComputeCg(left, right, front, load, p.x, p.y);
        pairs.push_back(p);
    }
    const int n = int(pairs.size());
    for (int i = std::max(0, n - 3); i < n; ++i)
        lib::DebugOut(QString::asprintf("%d : %3.1f / %3.1f", i, double(pairs[std::size_t(i)].x), double(pairs[std::size_t(i)].y)));
    return n;
}

} // namespace norv::posturo
