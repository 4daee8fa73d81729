#pragma once
// The posturology sampling threads: TAcqCouplage takes pressure images from the plate and, every
// few images, a chunk of platform samples; TAcqPosturo takes platform samples alone. Each keeps one
// worker (TSamplingWorker) parked between runs; Start sets a run up and resumes it, Stop parks it,
// reads what is left and decodes the samples. The buffers belong to the worker between the two.
#include "library/forms/samplingthreads.h"
#include "plateposturo.h"
#include "samplingworker.h"

#include <QByteArray>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace norv::posturo {

// What both threads share: the platform they read, the clock that times a run, and the end of a
// run they decide themselves.
class TSamplingCommon {
public:
    // Milliseconds of a monotonic clock; tests and benchmarks put their own.
    std::function<std::int64_t()> Clock;
    // False: the worker does not sleep between cycles (benchmarks against simulators that
    // deliver as fast as they can).
    bool Paced = true;
    std::atomic<int> ErrorCode{0};
    int RunNumber = 0;
    std::atomic<int> Interval{100};
    int TargetCount = 0;

protected:
    TSamplingCommon();
    // The platform of the process; null when none was made.
    static TPlatePosturo* Platform();
    // Opens and sets up the port when it is not open: 1, -2 not present, -3 failed.
    static int EnsurePort(TPlatePosturo& platform, int mode);
    // Whether the run ended as cancelled or failed.
    bool Cancelled() const;
    // Ends the run as failed with `code`.
    void Fail(int code);
    // Keeps a consistent copy of the pairs decoded during the run.
    void PublishLive(const std::vector<CgPoint>& pairs);
    QByteArray LiveCopy() const;
    void Log(const QString& text) const;
    void Pause(int ms) const;

    std::atomic<bool> cancelled_{false};
    std::int64_t startTick_ = 0;

private:
    mutable std::mutex liveLock_;
    QByteArray live_;
};

class TAcqCouplage : public lib::TAcqCouplageBase, public TSamplingCommon {
public:
    TAcqCouplage();
    ~TAcqCouplage() override;

    int Start() override;
    int Stop() override;
    QByteArray LiveSamples() const override { return LiveCopy(); }
    // The speed scan of the original: never built there, always -1.
    static int ScanSpeed() { return -1; }

    int ReadPeriod = 0;
    std::atomic<int> MsPerImage{0};

private:
    void Execute();
    void ReadPlatformChunk();
    void TakeImage();

    int sinceRead_ = 0;
    int dimImage_ = 0;
    std::uint8_t* images_ = nullptr;
    TSamplingWorker worker_{[this] { Execute(); }};
};

class TAcqPosturo : public lib::TAcqPosturoBase, public TSamplingCommon {
public:
    TAcqPosturo();
    ~TAcqPosturo() override;

    int Start() override;
    int Stop() override;
    QByteArray LiveSamples() const override { return LiveCopy(); }

private:
    void Execute();
    void WriteSensorHeader(const TPlatePosturo& platform) const;

    bool live_ = false;
    TSamplingWorker worker_{[this] { Execute(); }};
};

} // namespace norv::posturo
