/*
 * Gives the sampling threads their clock, port setup, cancellation state and live copy of the
 * samples. A run counts as cancelled when either its own flag or the shared progress object says
 * so, and Fail raises both. The live pairs pass from the worker to readers under a lock, as a byte
 * array.
 */
#include "acqthreads.h"

#include "library/base/globals.h"
#include "library/base/liblog.h"
#include "library/forms/libforms.h"

#include <chrono>
#include <cstring>
#include <thread>

namespace norv::posturo {

TSamplingCommon::TSamplingCommon()
    : Clock([] {
          return std::int64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                                  std::chrono::steady_clock::now().time_since_epoch())
                                  .count());
      })
{
}

TPlatePosturo* TSamplingCommon::Platform() { return gPlatePosturo.get(); }

int TSamplingCommon::EnsurePort(TPlatePosturo& platform, int mode)
{
    if (!platform.PortPresent)
        return -2;
    if (platform.PortOpen)
        return platform.SetupPort(mode) ? 1 : -3;
    if (!platform.OpenPort() || !platform.SetupPort(mode) || !platform.PortOpen)
        return -3;
    return 1;
}

bool TSamplingCommon::Cancelled() const
{
    return cancelled_ || (lib::gProgress && lib::gProgress->Cancelled);
}

void TSamplingCommon::Fail(int code)
{
    // The code is stored before the flag is raised, so a thread that sees the flag also finds the
    // reason.
    ErrorCode = code;
    cancelled_ = true;
    if (lib::gProgress)
        lib::gProgress->Cancelled = 1;
    lib::gCancel = 1;
}

void TSamplingCommon::PublishLive(const std::vector<CgPoint>& pairs)
{
    // The bytes are copied before the lock is taken, so that LiveCopy waits only for the move.
    QByteArray copy(reinterpret_cast<const char*>(pairs.data()), qsizetype(pairs.size() * sizeof(CgPoint)));
    std::lock_guard lock(liveLock_);
    live_ = std::move(copy);
}

QByteArray TSamplingCommon::LiveCopy() const
{
    std::lock_guard lock(liveLock_);
    return live_;
}

void TSamplingCommon::Log(const QString& text) const { lib::LogLine(QString::number(RunNumber) + text); }

void TSamplingCommon::Pause(int ms) const
{
    if (Paced && ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // namespace norv::posturo
