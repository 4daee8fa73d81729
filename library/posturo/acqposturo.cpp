// The platform-alone sampling thread: chunks of platform samples at the run's pace, decoded live
// when the live display is on.
#include "acqthreads.h"

#include "library/base/globals.h"
#include "library/base/liblog.h"
#include "library/base/settings.h"
#include "library/forms/libforms.h"
#include "samplingplan.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace norv::posturo {

TAcqPosturo::TAcqPosturo() { lib::LogLine("TH_Posturo - thread creation"); }

TAcqPosturo::~TAcqPosturo()
{
    // Parking comes first because Execute reads from the platform that is halted and closed next.
    worker_.Park();
    if (TPlatePosturo* platform = Platform()) {
        platform->Halt();
        platform->ClosePort();
    }
    lib::LogLine("TH_Posturo - thread destroyed");
}

// Returns 1 once the worker is resumed, or a negative code also kept in ErrorCode. The results of
// the previous run are cleared on the way, so a refused start can already have emptied the live
// samples and the sway values.
int TAcqPosturo::Start()
{
    ErrorCode = 0;
    cancelled_ = false;
    const int frequency = Frequency;
    const int duration = Duration;
    // A run of no sample would wait for nothing.
    if (frequency <= 0 || duration > kPosturoMaxDurationMs || TargetCountOf(duration, frequency) <= 0)
        return ErrorCode = -5;
    PublishLive({});
    LastLoad = 0;
    SwayLat = 0;
    SwayAP = 0;
    TPlatePosturo* platform = Platform();
    if (!platform)
        return ErrorCode = -2;
    // The setting is read once for the run: it chooses the port mode here and live decoding in
    // Execute. This flag is the class's own and distinct from the byte array of the same name in
    // TSamplingCommon.
    live_ = lib::gSettings.visuRealTime;
    if (const int port = EnsurePort(*platform, live_ ? 1 : 0); port != 1)
        return ErrorCode = port;

    const PosturoPlan p = PlanPosturo(duration, frequency, platform->TypePlate != kTypeSerial);
    TargetCount = p.TargetCount;
    Interval = p.Interval;
    platform->Frequency = frequency;
    platform->DurationMs = duration;
    platform->ReadSize = p.ReadSize;
    const int streaming = platform->StartStreaming(kPosturoMaxDurationMs);
    if (streaming == kPosturoBadFrequency)
        return ErrorCode = -5;
    if (streaming < 0)
        return ErrorCode = -3;
    // Must be reset before Resume: Execute does nothing while Available is at or above
    // TargetCount, so a count left by the previous run could keep the worker idle.
    Available = 0;
    SampleStream.clear();
    startTick_ = Clock();
    ++RunNumber;
    worker_.Resume();
    return 1;
}

// One worker cycle: wait, read a chunk, update Available, then decode if the live display is on.
// Once TargetCount is reached the cycles go on without reading, until Stop parks the worker.
void TAcqPosturo::Execute()
{
    if (!worker_.Nap(Paced ? int(Interval) : 0) || Available >= TargetCount || Cancelled())
        return;
    TPlatePosturo& platform = *Platform();
    platform.ReadChunk();
    // Becomes the count of usable samples: on a serial platform at 5 Hz, 21 received samples give
    // 10, then 9 once the last is left out. TargetCount caps the result.
    int t = platform.SampleCount;
    // At 5 Hz the serial platform streams at 10 Hz and every second sample is dropped.
    if (platform.TypePlate == kTypeSerial && Frequency == 5)
        t /= 2;
    // The last sample may be incomplete.
    if (t > 1)
        --t;
    const int available = std::min(t, TargetCount);
    Available = available;
    if (lib::gProgress)
        lib::gProgress->SampleCount = available;
    if (live_) {
        std::vector<CgPoint> pairs;
        float load = 0;
        const int decoded = platform.DecodeSamples(pairs, false, load);
        // A decoding error ends the run with -6 before the load and the live pairs are replaced,
        // so both keep their last good values.
        if (decoded < 0) {
            lib::LogLine("DeBufferizage error code " + QString::number(decoded));
            Fail(-6);
            return;
        }
        LastLoad = load;
        if (load > 1.0f)
            lib::DebugOut(QString::number(double(load)));
        PublishLive(pairs);
    }
    // A platform that has fallen silent would leave the run waiting for ever.
    if (available < TargetCount && RunOverdue(Duration, Clock() - startTick_)) {
        lib::LogLine("fsrusb acq : durée trop longue");
        Fail(-8);
    }
}

// Writes the offsets and coefficients to sensor.log, beside the settings file. Truncation drops
// what an earlier run left there. If the file cannot be opened the method returns silently, and
// the run is still stored.
void TAcqPosturo::WriteSensorHeader(const TPlatePosturo& platform) const
{
    QFile sensor(QFileInfo(lib::SettingsFilePath()).dir().filePath("sensor.log"));
    if (!sensor.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return;
    const auto text = [](double v) { return QString::number(v); };
    const QStringList lines{
        "Offset G-D-C",
        QStringList{QString::number(platform.Offset0), QString::number(platform.Offset1), QString::number(platform.Offset2)}
            .join(';'),
        "CCalibration G-D-C",
        QStringList{text(platform.Coef0), text(platform.Coef1), text(platform.Coef2)}.join(';'),
        "Sensors G-D-C",
    };
    sensor.write((lines.join('\n') + '\n').toUtf8());
}

// The worker is parked first, which leaves this thread alone with the port and the counters. A
// last chunk is then read before the platform is halted, and only a run that was neither cancelled
// nor failed is decoded.
int TAcqPosturo::Stop()
{
    TPlatePosturo* platform = Platform();
    const std::int64_t t0 = Clock();
    worker_.Park();
    lib::LogLine("***** Stop " + QString::number(Clock() - t0));
    if (!platform)
        return -4;
    Pause(8);
    platform->ReadChunk();
    const bool halted = platform->Halt() >= 0;
    platform->Purge();
    if (!halted)
        return -4;
    if (Cancelled()) {
        platform->FreeSamples();
        const int code = ErrorCode;
        return code != 0 ? code : -7;
    }
    // Ended early ("Terminer"): the run is stored at the length actually received.
    if (Available < TargetCount) {
        TargetCount = Available;
        // The duration follows the count: 150 samples at 40 Hz give 150 * 1000 / 40 = 3750 ms.
        Duration = Frequency > 0 ? Available * 1000 / Frequency : 0;
    }
    // Nothing was received: the stop succeeds and SampleStream stays empty, as Start left it.
    if (Available == 0)
        return 1;
    if (lib::gSettings.saveSensor)
        WriteSensorHeader(*platform);
    std::vector<CgPoint> pairs;
    float load = 0;
    if (platform->DecodeSamples(pairs, lib::gSettings.saveSensor, load) < 0)
        return ErrorCode = -6;
    LastLoad = load;
    // The samples kept are those decoded, at most what the run received.
    const int kept = std::min<int>(int(pairs.size()), Available);
    pairs.resize(std::size_t(kept));
    // Decoding gave fewer pairs than were counted, so the count, the target and the duration
    // shrink together: 148 pairs at 40 Hz give 3700 ms.
    if (kept < Available) {
        Available = kept;
        TargetCount = kept;
        Duration = kept * 1000 / Frequency;
    }
    // The stream holds the raw bytes of the CgPoint values, so its length is a multiple of
    // sizeof(CgPoint).
    SampleStream = QByteArray(reinterpret_cast<const char*>(pairs.data()), qsizetype(pairs.size() * sizeof(CgPoint)));
    return 1;
}

} // namespace norv::posturo
