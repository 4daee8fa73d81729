#pragma once
// Sensor drift monitor of the pressure plate: the comparison of a coupled recording's plate and
// platform centres of pressure, the rolling record in section [Old] of the settings file, the
// drift log "_dravo.log" and the compensation decision of a load.
#include <QByteArray>
#include <QDate>
#include <QString>
#include <array>
#include <cstdint>

namespace norv::engine {

class TAcqui;

constexpr const char* kDriftLogName = "_dravo.log";

// What the log needs of the force platform: its zero offsets and the raw unsigned 16-bit values of
// its three load cells.
struct DriftPlatform {
    std::array<int, 3> Offsets{};
    std::array<QByteArray, 3> Channels;
};

struct DriftHooks {
    // The platform the log reads; null when there is none (its figures are then 0).
    using PlatformFn = const DriftPlatform* (*)();
    static inline constinit PlatformFn Platform = nullptr;
    // Today's date; the clock's when not set.
    using TodayFn = QDate (*)();
    static inline constinit TodayFn Today = nullptr;
};

struct ChannelFigures {
    int Min = 0;
    int Max = 0;
    int Mean = 0;
};

// The figures of load cell `channel` over as many raw values as the recording has samples.
ChannelFigures ChannelStats(const TAcqui& a, const DriftPlatform& platform, int channel);

// Compares the two centres of pressure, keeps DriftY, may set Compensated; with `log` it advances
// the rolling record and writes a log line.
void CheckDrift(TAcqui& a, bool log);
// Counts the recording in the log and, for a coupled recording, appends its data line.
bool LogDrift(const TAcqui& a, float xPost, float yPost, float xPodo, float yPodo);
// A log line with zero coordinates (StorageHooks::LogDriftZero).
void LogDriftZero(TAcqui& a);

// Replaces one line of the log; nothing when the log does not exist.
bool SetDriftLogLine(int line, const QString& text);

// Whether a loaded recording is to be compensated; `rowI1` is the I1 of its row.
bool CompensationDecision(TAcqui& a, std::int32_t rowI1);

// Dates of the settings file and the log: the short date format, read back whatever the locale.
QString DriftDateText(const QDate& date);
QDate DriftToday();

} // namespace norv::engine
