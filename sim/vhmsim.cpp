#include "vhmsim.h"

#include "footmodel.h"
#include "subjectcue.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace norv::sim {

using driverboard::DriverRequest;
using driverboard::RequestCode;

namespace {

constexpr std::size_t kMaxPending = 8; // the board keeps a few images, then drops the oldest
constexpr int kScansPerSecond = 250;   // the board's scanning rate, which times a walked step

} // namespace

VhmBoardSim::VhmBoardSim(int size, std::uint32_t seed)
    : DriverBoardSim(QString("sim-vhm%1:0").arg(size), 1), size_(size), seed_(seed), firstRun_(subjectCue().runs)
{
    memory_[0] = std::uint8_t(size);
    memory_[1] = 170;
    memory_[2] = 180;
    memory_[3] = 6;
    const char ident[8] = {'V', 'H', 'M', char('0' + size / 10), char('0' + size % 10), 0, 0, 1};
    std::copy(std::begin(ident), std::end(ident), memory_.begin() + 8);
    std::fill_n(memory_.begin() + 16, 5, std::uint8_t(255));
}

void VhmBoardSim::setSizeByte(std::uint8_t value)
{
    const std::uint8_t bytes[1] = {value};
    writeMemory(0, bytes);
}

void VhmBoardSim::setCorrections(const std::array<std::uint8_t, 5>& bytes) { writeMemory(16, bytes); }

int VhmBoardSim::electrodeLevel() const
{
    std::lock_guard lock(mutex_);
    return electrode_;
}

int VhmBoardSim::offsetLevel() const
{
    std::lock_guard lock(mutex_);
    return offset_;
}

int VhmBoardSim::configuredThreshold() const
{
    std::lock_guard lock(mutex_);
    return threshold_;
}

int VhmBoardSim::pendingImages() const
{
    std::lock_guard lock(mutex_);
    return int(pending_.size());
}

std::vector<std::uint8_t> VhmBoardSim::stanceImage(int size, std::uint32_t seed, int index)
{
    std::vector<std::uint8_t> image(std::size_t(size) * std::size_t(size), 0);
    std::minstd_rand noise(seed * 7919u + std::uint32_t(index));
    std::uniform_real_distribution<double> jitter(0.9, 1.1);
    // The patient sways slowly from front to back and side to side.
    const double swayRow = 0.02 * size * std::sin(index * 0.05);
    const double swayCol = 0.015 * size * std::sin(index * 0.031 + 1.0);
    const Subject subject = Subject::fromSeed(seed);
    FootPlacement place;
    place.heelY = 0.82 * size + swayRow; // row 0 is the front edge
    place.length = 0.62 * size * subject.lengthScale;
    place.width = std::min(subject.widthRatio * place.length, 0.3 * size);
    for (const Foot foot : {Foot::Left, Foot::Right}) {
        place.foot = foot;
        place.heelX = (foot == Foot::Left ? 0.32 : 0.68) * size + swayCol;
        forEachFootCell(size, size, place, subject, kStanding, [&](int cell, double load) {
            std::uint8_t& v = image[std::size_t(cell)];
            v = std::uint8_t(std::max<double>(v, std::min(255.0, std::nearbyint(200 * load * jitter(noise)))));
        });
    }
    return image;
}

std::vector<std::uint8_t> VhmBoardSim::nextImage()
{
    const SubjectCue cue = subjectCue();
    if (cue.does == SubjectDoes::Stands)
        return stanceImage(size_, seed_, scans_++);
    // The step is timed by the board's scans, at its scanning rate, but never slower than the
    // clock: a subject walks on in real time while a busy host reads fewer scans.
    if (cue.step != step_) {
        step_ = cue.step;
        stepScans_ = 0;
        stepStart_ = std::chrono::steady_clock::now();
    }
    const double byScans = double(stepScans_++) / kScansPerSecond;
    const double byClock = std::chrono::duration<double>(std::chrono::steady_clock::now() - stepStart_).count();
    std::vector<std::uint8_t> image(std::size_t(size_) * std::size_t(size_));
    renderStep(cue, firstRun_, size_, size_, seed_, std::max(byScans, byClock), image.data());
    return image;
}

bool VhmBoardSim::answer(int pipe, const DriverRequest& r, std::span<std::uint8_t>)
{
    if (pipe != 0)
        return false;
    switch (RequestCode(r.code)) {
    case RequestCode::Config:
        threshold_ = int(r.b >> 8) & 0xFF;
        return true;
    case RequestCode::Electrode:
        electrode_ = int(r.a >> 8) & 0xFF;
        return true;
    case RequestCode::Offset:
        offset_ = int(r.a >> 8) & 0xFF;
        return true;
    case RequestCode::InitAcquisition:
        // Images scanned before the subject was last told something show him as he no longer is
        // (standing, after a posturology run): they are dropped rather than read into the next run.
        if (const long long words = subjectCue().words; words != words_) {
            words_ = words;
            pending_.clear();
        }
        if (pending_.size() == kMaxPending)
            pending_.pop_front();
        pending_.push_back(nextImage());
        return true;
    default:
        return false; // the walkway requests mean nothing to this board
    }
}

std::size_t VhmBoardSim::takePipeBytes(int pipe, std::span<std::uint8_t> out)
{
    if (pipe != 0 || pending_.empty() || out.empty())
        return 0;
    // One read takes one image; what does not fit the buffer is lost, as with a USB transfer.
    const std::vector<std::uint8_t> image = std::move(pending_.front());
    pending_.pop_front();
    const std::size_t n = std::min(out.size(), image.size());
    std::copy_n(image.begin(), n, out.begin());
    return n;
}

} // namespace norv::sim
