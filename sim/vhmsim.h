#pragma once
// A simulated VHM board (VHM48SNX, VHM40PCB, VHM64PCB): one pipe, a configuration block that gives
// its matrix size, and one image on pipe 0 for each scan request: a standing patient, or the step
// the operator asked him to walk (subjectcue.h).
#include "vhmsimbase.h"

#include <chrono>
#include <deque>
#include <vector>

namespace norv::sim {

class VhmBoardSim final : public DriverBoardSim {
public:
    // `size` is the matrix side (40, 48 or 64); the images come from a fixed seed.
    explicit VhmBoardSim(int size, std::uint32_t seed = 1);

    int size() const { return size_; }
    // Sets byte 0 of the configuration block as the board would report it (a size code).
    void setSizeByte(std::uint8_t value);
    // Sets the five correction bytes at address 16 (255 = unwritten).
    void setCorrections(const std::array<std::uint8_t, 5>& bytes);
    // Levels and threshold last sent by the library (0 before any).
    int electrodeLevel() const;
    int offsetLevel() const;
    int configuredThreshold() const;
    // Images waiting on pipe 0.
    int pendingImages() const;

    // The image of a standing patient number `index` of the sway, size x size bytes, row-major.
    static std::vector<std::uint8_t> stanceImage(int size, std::uint32_t seed, int index);

protected:
    bool answer(int pipe, const driverboard::DriverRequest& request, std::span<std::uint8_t> out) override;
    std::size_t takePipeBytes(int pipe, std::span<std::uint8_t> out) override;

private:
    std::vector<std::uint8_t> nextImage();

    int size_;
    std::uint32_t seed_;
    int scans_ = 0;
    long long firstRun_;     // the subject's runs before this board: its first walk goes right
    long long step_ = 0;     // the step being walked, its scans so far and when the first was asked
    long long stepScans_ = 0;
    std::chrono::steady_clock::time_point stepStart_{};
    long long words_ = 0;    // the subject's words heard when the waiting images were scanned
    int electrode_ = 0;
    int offset_ = 0;
    int threshold_ = 0;
    std::deque<std::vector<std::uint8_t>> pending_;
};

} // namespace norv::sim
