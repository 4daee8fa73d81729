#pragma once
// A simulated walkway board (LUMBRA): modules of 64 x 64 sensors side by side, two pipes, a board
// that records a whole acquisition in its own memory and hands it over as an info block (one
// 12-byte record per image on pipe 1) and a data block (the loaded zone of each image on pipe 0).
// A deferred acquisition (mode 1) records a patient walking along the board; a continuous one
// (mode 2) a patient standing in its middle.
#include "vhmsimbase.h"

#include <vector>

namespace norv::sim {

// How the simulated patient walks: a step lands every half cycle, `stepColumns` further along the
// board, and stays down for 60 % of the cycle; the speed is stepColumns x pitch per half cycle.
struct WalkGait {
    int stepColumns = 22;
    int cycleImages = 110;
};

class WalkwayBoardSim final : public DriverBoardSim {
public:
    static constexpr int kModuleSide = 64;
    static constexpr std::size_t kInfoRecordSize = 12;

    using Gait = WalkGait;

    // 1 to 3 modules; generation 2 or 1 (byte 2 of the configuration block).
    explicit WalkwayBoardSim(int modules = 3, int generation = 2, std::uint32_t seed = 1);

    int modules() const { return modules_; }
    int width() const { return modules_ * kModuleSide; }

    void setGait(Gait gait);
    // A board whose data block comes short of what its info records announce by `bytes`, or that
    // announces a data size of `announced` bytes (0: the true size).
    void setDataShortBy(std::uint32_t bytes);
    void setAnnouncedDataSize(std::uint32_t announced);

    // Images the board records between two status reads while acquiring (0: nobody walks).
    void setImagesPerStatus(int count);
    // The four level sets at address 16: offsets, electrodes, second offsets, second electrodes.
    void setLevelSets(const std::array<std::uint8_t, 16>& bytes);

    // What the library sent: the last configuration block b0..b4 and the levels per module.
    std::array<std::uint8_t, 5> configBlock() const;
    std::array<int, 3> electrodeLevels() const;
    std::array<int, 3> offsetLevels() const;
    // Status as the board would report it now.
    int state() const;
    int recordedImages() const;

    // Image number `frame` of a walk (or of a stance) on a board `width` columns wide, 64 rows,
    // row-major; cells below `threshold` are 0.
    static std::vector<std::uint8_t> frameImage(int width, int frame, bool walking, std::uint32_t seed,
                                                std::uint8_t threshold = 0, Gait gait = {});
    // Appends the info record and the zone bytes of one image to the two blocks.
    static void appendImage(std::span<const std::uint8_t> image, int width, std::vector<std::uint8_t>& info,
                            std::vector<std::uint8_t>& data);

protected:
    bool answer(int pipe, const driverboard::DriverRequest& request, std::span<std::uint8_t> out) override;
    std::size_t takePipeBytes(int pipe, std::span<std::uint8_t> out) override;

private:
    void prepareBlocks(std::span<std::uint8_t> out);
    bool setLevels(std::array<int, 3>& levels, std::uint32_t a);

    int modules_;
    std::uint32_t seed_;
    int imagesPerStatus_ = 25;
    Gait gait_;
    std::uint32_t shortBy_ = 0;
    std::uint32_t announced_ = 0;
    std::array<std::uint8_t, 5> config_{};
    std::array<int, 3> electrodes_{};
    std::array<int, 3> offsets_{};
    // Acquisition: state 0 idle, 1 acquiring, 2 recording held.
    int state_ = 0;
    int mode_ = 0;
    int target_ = 0;
    int firstFrame_ = 0;
    int recorded_ = 0;
    // Blocks being handed over, padded to 256 bytes, and how far each pipe has read.
    std::vector<std::uint8_t> info_;
    std::vector<std::uint8_t> data_;
    std::size_t infoRead_ = 0;
    std::size_t dataRead_ = 0;
};

} // namespace norv::sim
