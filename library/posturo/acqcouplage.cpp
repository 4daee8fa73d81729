// The coupled sampling thread: pressure images at the run's pace, platform samples in chunks.
#include "acqthreads.h"

#include "library/base/globals.h"
#include "library/base/liblog.h"
#include "library/base/platetypes.h"
#include "library/base/settings.h"
#include "library/engine/recording/imageutils.h"
#include "library/forms/libforms.h"
#include "library/link/plate.h"
#include "samplingplan.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace norv::posturo {

namespace {

// Fills the cells of an image whose multiplexed read failed, so that its slot holds one uniform
// value and not the zeros ImageStream starts with.
constexpr std::uint8_t kUnreadImageValue = 125;
// Caps the figure Stop writes to the log; the wait for the worker is not bounded by it.
constexpr int kStopReadingWaitMs = 1000;

bool MuxPlate() { return link::gPlate && link::gPlate->PlateType == link::kTypeSnx4848s; }

} // namespace

TAcqCouplage::TAcqCouplage() { lib::LogLine("TH_Couplage - thread creation"); }

TAcqCouplage::~TAcqCouplage()
{
    // The worker reads through the same platform object, so it is parked before the port is halted
    // and closed.
    worker_.Park();
    if (TPlatePosturo* platform = Platform()) {
        platform->Halt();
        platform->ClosePort();
    }
    lib::LogLine("TH_Couplage - thread destroyed");
}

// Returns 1 once the worker runs, otherwise a negative code that is also left in ErrorCode. Plan,
// counters and buffers must all be set before Resume, because the worker uses them without a lock.
int TAcqCouplage::Start()
{
    ErrorCode = 0;
    cancelled_ = false;
    const int target = TargetCountOf(Duration, Frequency);
    // A run of no image would divide by its count.
    if (Frequency <= 0 || Duration > kCoupledMaxDurationMs || target <= 0)
        return ErrorCode = -5;
    TPlatePosturo* platform = Platform();
    if (UsePlate && !link::gPlate)
        return ErrorCode = -3;
    if (UsePlate && MuxPlate() && link::gPlate->StartAcquisition(50, 0, false, target) < 0)
        return ErrorCode = -3;
    if (!platform)
        return ErrorCode = -2;
    if (const int port = EnsurePort(*platform, TestMode ? 1 : 0); port != 1)
        return ErrorCode = port;

    const bool usb = platform->TypePlate != kTypeSerial;
    const CoupledPlan p = PlanCoupled(Duration, Frequency, usb, TestMode, lib::gSettings.freqAcq5Hz,
                                      lib::gSettings.freqAcq40Hz);
    TargetCount = p.TargetCount;
    ReadPeriod = p.ReadPeriod;
    MsPerImage = p.MsPerImage;
    Interval = p.Interval;
    platform->Frequency = Frequency;
    platform->DurationMs = Duration;
    platform->ReadSize = p.ReadSize;
    const int streaming = platform->StartStreaming(kCoupledMaxDurationMs);
    // A refused frequency is reported as -5, like the run parameters rejected at the top; other
    // negative results give -3.
    if (streaming == kPosturoBadFrequency)
        return ErrorCode = -5;
    if (streaming < 0)
        return ErrorCode = -3;

    ImageCount = 0;
    sinceRead_ = 0;
    dimImage_ = link::gPlate ? link::gPlate->CellCount : 0;
    // One slot of dimImage_ bytes per planned image: 100 images of 2304 cells take 230400 bytes.
    // images_ points into this array, so it must not be resized or reassigned until the worker is
    // parked.
    ImageStream = QByteArray(qsizetype(TargetCount) * dimImage_, '\0');
    images_ = reinterpret_cast<std::uint8_t*>(ImageStream.data());
    SampleStream.clear();
    PublishLive({});
    if (lib::gProgress)
        lib::gProgress->SerialPlatform = !usb;
    startTick_ = Clock();
    ++RunNumber;
    worker_.Resume();
    return 1;
}

// Runs on the worker, called by Execute. A failure goes through Fail, and Execute then finds the
// run cancelled and takes no further image.
void TAcqCouplage::ReadPlatformChunk()
{
    TPlatePosturo& platform = *Platform();
    const int n = platform.ReadChunk();
    sinceRead_ = 0;
    if (TestMode) {
        std::vector<CgPoint> pairs;
        float load = 0;
        platform.DecodeSamples(pairs, false, load);
        PublishLive(pairs);
    }
    const int received = platform.SampleCount;
    if (lib::gProgress)
        lib::gProgress->SampleCount = received;
    // A read error ends the run only while samples are still missing. An empty read is just
    // logged, since the next chunk may bring data.
    if (n < 0 && received < TargetCount) {
        Log(" - ReceiveThAcqPosturo error code " + QString::number(n));
        Fail(-4);
        return;
    }
    if (n == 0 && received < TargetCount)
        Log(" - ReceiveThAcqPosturo error code 0");
    const int taken = ImageCount;
    // Looks at the latest image, slot `taken - 1`; the test on `taken` keeps that index from going
    // below zero.
    if (UsePlate && taken > 0
        && !engine::ImageHasLoad(images_ + std::size_t(taken - 1) * dimImage_, dimImage_, lib::gNoiseThreshold, 1)) {
        lib::LogLine("fsrusb acq : buffer podo vide");
        Fail(-3);
        return;
    }
    // Once every image is in, only the samples are awaited; a platform that has fallen silent
    // would leave the run waiting for ever.
    if (taken >= TargetCount && received < TargetCount && RunOverdue(Duration, Clock() - startTick_)) {
        lib::LogLine("fsrusb acq : durée trop longue");
        Fail(-8);
    }
}

// Fills slot ImageCount and then raises the count, so a count of n means that slots 0 to n - 1 are
// written. Execute must have checked that ImageCount is below TargetCount, as the write is not
// bounded here.
void TAcqCouplage::TakeImage()
{
    std::uint8_t* image = images_ + std::size_t(ImageCount) * dimImage_;
    if (UsePlate) {
        link::TPlate& plate = *link::gPlate;
        int r = 1;
        if (MuxPlate())
            r = plate.ReadImageMux(image);
        else
            plate.ReadImage(image, 1);
        if (r != 1)
            std::memset(image, kUnreadImageValue, std::size_t(dimImage_));
    } else {
        std::memset(image, 0, std::size_t(dimImage_));
    }
    const int taken = ++ImageCount;
    ++sinceRead_;
    if (lib::gProgress)
        lib::gProgress->ImageCount = taken;
    // The pace is replanned on the first image after a platform read, when sinceRead_ goes from 0
    // to 1. The first image of the run is left out, having no pace to average yet.
    if (sinceRead_ != 1 || taken == 1)
        return;
    const std::int64_t elapsed = Clock() - startTick_;
    // Average time per image since the start: 1060 ms for 20 images gives 53. An average of zero
    // is not stored, so MsPerImage keeps its former value.
    const int m = int(std::nearbyint(double(elapsed) / taken));
    if (m > 0)
        MsPerImage = m;
    Interval = ReplanInterval(Duration, elapsed, TargetCount, taken, MsPerImage, Interval);
    if (RunOverdue(Duration, elapsed)) {
        lib::LogLine("fsrusb acq : durée trop longue");
        Fail(-8);
    }
}

void TAcqCouplage::Execute()
{
    if (!worker_.Nap(Paced ? int(Interval) : 0) || Cancelled())
        return;
    if (sinceRead_ >= ReadPeriod) {
        ReadPlatformChunk();
        if (Cancelled())
            return;
    }
    // With all images in, sinceRead_ is forced to ReadPeriod so that the following cycles go on
    // reading the platform, until Stop parks the worker or the run fails.
    if (ImageCount >= TargetCount) {
        sinceRead_ = ReadPeriod;
        return;
    }
    TakeImage();
}

int TAcqCouplage::Stop()
{
    TPlatePosturo* platform = Platform();
    // A plate that fails to stop is remembered and reported later, so that the worker is still
    // parked and the platform still halted.
    const bool plateFailed = UsePlate && MuxPlate() && link::gPlate->StopAcquisition() < 0;
    // The worker is parked before the platform is halted, so that the port is never read by both
    // threads at once; parking waits for a read in progress.
    const std::int64_t t0 = Clock();
    worker_.Park();
    Log(" - Stop " + QString::number(std::min<std::int64_t>(Clock() - t0, kStopReadingWaitMs)));
    if (!platform)
        return plateFailed ? -3 : -4;
    // Read after the worker is parked, so that a failure raised in its last cycle is seen here.
    const bool cancelled = Cancelled();
    if (Frequency == 5 || cancelled)
        Pause(800);
    Pause(8);
    platform->ReadChunk();
    const bool halted = platform->Halt() >= 0;
    platform->Purge();
    if (plateFailed)
        return -3;
    if (!halted) {
        Log(" - StopAcquisition");
        return -4;
    }
    if (cancelled) {
        platform->FreeSamples();
        // A run ended by Fail returns its own code; a plain cancellation has none and returns -7.
        const int code = ErrorCode;
        return code != 0 ? code : -7;
    }
    if (ImageCount == 0)
        return 1;
    std::vector<CgPoint> pairs;
    float load = 0;
    if (platform->DecodeSamples(pairs, lib::gSettings.saveSensor, load) < 0)
        return ErrorCode = -6;
    // Pairs beyond the planned count are cut. Fewer pairs are kept as they are, so SampleStream
    // may hold less than TargetCount pairs.
    pairs.resize(std::min<std::size_t>(pairs.size(), std::size_t(TargetCount)));
    SampleStream = QByteArray(reinterpret_cast<const char*>(pairs.data()), qsizetype(pairs.size() * sizeof(CgPoint)));
    return 1;
}

} // namespace norv::posturo
