// The drift log "_dravo.log": recording counts, the two stage dates, and one line of load-cell and
// centre-of-pressure figures per coupled recording. Written whole into place, so that a failure
// leaves the previous log.
#include "drift.h"

#include "library/base/globals.h"
#include "library/engine/recording/acqui.h"
#include "platform/os/paths.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace norv::engine {

namespace {

const QString kHeader = QStringLiteral(
    "num;date;freq;videG;minG;moyG;maxG;videC;minC;moyC;maxC;videD;minD;moyD;maxD;Xpodo;Ypodo;Xpost;Ypost;"
    "deltaX;deltaY;filtre;erreurPied;erreurCalib;index;nomPat;numPat;heure;poidsFiche;poidsCalc");

QStringList FreshLog() { return {"0", "0", "0", "0", "0", "Date1", "Date2", kHeader}; }

int KindLine(std::uint8_t kind)
{
    switch (kind) {
    case kAcqStatic:
        return 1;
    case kAcqDynamic:
        return 2;
    case kAcqPosturo:
        return 3;
    default:
        return 4;
    }
}

void Increment(QStringList& lines, int line)
{
    // A count that is not a number starts again at 1.
    bool ok = false;
    const int n = lines[line].trimmed().toInt(&ok);
    lines[line] = QString::number(ok ? n + 1 : 1);
}

QString DataLine(const TAcqui& a, int num, float xPost, float yPost, float xPodo, float yPodo)
{
    // Used when there is no platform: zero offsets and empty channels, for which ChannelStats
    // returns zeros.
    static const DriftPlatform none;
    const DriftPlatform& p = DriftHooks::Platform && DriftHooks::Platform() ? *DriftHooks::Platform() : none;
    // The header's G, C and D columns are channels 0, 2 and 1, hence the order here and in the
    // offsets below.
    const ChannelFigures g = ChannelStats(a, p, 0);
    const ChannelFigures c = ChannelStats(a, p, 2);
    const ChannelFigures d = ChannelStats(a, p, 1);
    QStringList f{QString::number(num), DriftDateText(DriftToday()), QString::number(std::lround(a.Frequence)),
                  QString::number(p.Offsets[0]), QString::number(g.Min), QString::number(g.Mean),
                  QString::number(g.Max), QString::number(p.Offsets[2]), QString::number(c.Min),
                  QString::number(c.Mean), QString::number(c.Max), QString::number(p.Offsets[1]),
                  QString::number(d.Min), QString::number(d.Mean), QString::number(d.Max)};
    for (const double v : {double(xPodo), double(yPodo), double(xPost), double(yPost), double(xPost) - xPodo,
                           double(yPost) - yPodo})
        f.append(os::formatFloat2(v));
    f.append(QString::number(a.Compensated ? 1 : 0));
    return f.join(';');
}

QString LogPath() { return os::join(lib::gDataPath, kDriftLogName); }

// The log's lines without the final empty one; false when it cannot be read.
bool ReadLog(QStringList* lines)
{
    QFile in(LogPath());
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    *lines = QString::fromUtf8(in.readAll()).split('\n');
    // The closing line break yields an empty last entry. Kept, it would leave a blank line before
    // the next appended data, as WriteLog adds its own break.
    if (!lines->isEmpty() && lines->last().isEmpty())
        lines->removeLast();
    return true;
}

bool WriteLog(const QStringList& lines)
{
    QSaveFile out(LogPath());
    if (!out.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    out.write((lines.join('\n') + '\n').toUtf8());
    // An earlier write error makes commit() fail as well, so its result covers both.
    return out.commit();
}

} // namespace

bool SetDriftLogLine(int line, const QString& text)
{
    QStringList lines;
    if (!QFile::exists(LogPath()) || !ReadLog(&lines))
        return false;
    while (lines.size() <= line)
        lines.append(QString());
    lines[line] = text;
    return WriteLog(lines);
}

ChannelFigures ChannelStats(const TAcqui& a, const DriftPlatform& platform, int channel)
{
    ChannelFigures r;
    if (channel < 0 || channel > 2 || a.PairsPerSample <= 0)
        return r;
    const QByteArray& buffer = platform.Channels[channel];
    // A pair is two 4-byte floats, so 4 pairs make 32 bytes and 3200 bytes are 100 samples.
    const qsizetype samples = a.PostSamples.size() / (qsizetype(a.PairsPerSample) * 8);
    const qsizetype n = std::min(samples, buffer.size() / 2);
    if (n <= 0)
        return r;
    // The highest 16-bit value, set only once there is something to read, so that the empty case
    // above returns zeros.
    r.Min = 0xFFFF;
    long long sum = 0;
    for (qsizetype i = 0; i < n; ++i) {
        std::uint16_t v = 0;
        std::memcpy(&v, buffer.constData() + i * 2, 2);
        r.Min = std::min<int>(r.Min, v);
        r.Max = std::max<int>(r.Max, v);
        sum += v;
    }
    // Integer division drops the fraction: 10 and 11 average to 10.
    r.Mean = int(sum / n);
    return r;
}

bool LogDrift(const TAcqui& a, float xPost, float yPost, float xPodo, float yPodo)
{
    QStringList lines;
    if (QFile::exists(LogPath())) {
        // An existing log that cannot be read is left alone rather than replaced by a fresh one.
        if (!ReadLog(&lines))
            return false;
        const QStringList fresh = FreshLog();
        // Missing lines are filled by position: a log of 5 lines gets the fresh entries 5, 6 and
        // 7.
        while (lines.size() < fresh.size())
            lines.append(fresh[lines.size()]);
        if (!lines[7].trimmed().endsWith("heure"))
            lines[7] = kHeader;
    } else {
        lines = FreshLog();
    }
    // Comes before DataLine, which takes the new total as its number: a count of 41 becomes 42,
    // and so does num.
    Increment(lines, 0);
    Increment(lines, KindLine(a.TypeAcq));
    if (a.TypeAcq == kAcqCoupled)
        lines.append(DataLine(a, lines[0].toInt(), xPost, yPost, xPodo, yPodo));

    return WriteLog(lines);
}

} // namespace norv::engine
