#include "vhmsim.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace norv::sim {

using driverboard::DriverRequest;
using driverboard::RequestCode;

namespace {

constexpr std::size_t kMaxPending = 8; // the board keeps a few images, then drops the oldest

// One foot's load at a point: u runs from the heel (0) to the toes (1), v across the foot (-1..1).
double FootLoad(double u, double v)
{
    if (u < 0 || u > 1)
        return 0;
    // Narrower at the arch, and the arch carries little.
    const double halfWidth = u < 0.3 ? 0.8 : u < 0.6 ? 0.5 : 1.0;
    if (std::abs(v) > halfWidth)
        return 0;
    const double heel = std::exp(-std::pow((u - 0.12) / 0.1, 2));
    const double fore = std::exp(-std::pow((u - 0.72) / 0.12, 2));
    const double toes = 0.5 * std::exp(-std::pow((u - 0.93) / 0.04, 2));
    const double edge = 1 - std::pow(v / (halfWidth + 0.05), 2);
    return std::max(0.0, (heel + fore + toes + 0.25) * edge);
}

} // namespace

VhmBoardSim::VhmBoardSim(int size, std::uint32_t seed)
    : DriverBoardSim(QString("sim-vhm%1:0").arg(size), 1), size_(size), seed_(seed)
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
    const double footLength = 0.62 * size;
    const double footWidth = 0.11 * size;
    const double heelRow = 0.82 * size + swayRow; // row 0 is the front edge
    const double centres[2] = {0.32 * size + swayCol, 0.68 * size + swayCol};
    for (int r = 0; r < size; ++r) {
        for (int c = 0; c < size; ++c) {
            double load = 0;
            for (double centre : centres)
                load += FootLoad((heelRow - r) / footLength, (c - centre) / footWidth);
            if (load <= 0)
                continue;
            const double value = std::min(255.0, 120 * load * jitter(noise));
            image[std::size_t(r) * std::size_t(size) + std::size_t(c)] = std::uint8_t(std::nearbyint(value));
        }
    }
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
        if (pending_.size() == kMaxPending)
            pending_.pop_front();
        pending_.push_back(stanceImage(size_, seed_, scans_++));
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
