#pragma once
// A simulated SNX4848S multiplexer: a 64 x 64 matrix whose middle 48 x 48 carries the scene (a
// patient standing by default, or the step the operator asked him to walk, subjectcue.h), mirrored
// left to right as the real matrix is wired. A picture is ready whenever it measures.
#include "scene.h"
#include "platform/mux/mux.h"

#include <array>
#include <chrono>
#include <mutex>

namespace norv::sim {

class MuxBoardSim final : public mux::Multiplexer {
public:
    static constexpr int kSide = 48;   // the image the library cuts out
    static constexpr int kFirst = 8;   // its first row and column in the matrix

    explicit MuxBoardSim(SceneParams scene = SceneParams{kSide, kSide, SceneKind::StaticStance});

    // Failures on demand: an absent board fails its test and its open.
    void setPresent(bool present);
    bool measuring() const;
    // The image the library reads at `seconds` of a measure (kSide x kSide bytes, row-major).
    void sceneImage(double seconds, std::uint8_t* image) const;

    std::int32_t muxTest() override;
    std::int32_t muxOpen() override;
    std::int32_t muxMeasure() override;
    std::int32_t muxClose() override;
    std::int32_t muxRelease() override { return 0; }
    std::int32_t muxSetPictures(std::int32_t) override { return 0; }
    std::int32_t muxGetPictures(std::int32_t* count) override;
    std::int32_t muxGetWert(std::int32_t index, std::int32_t row, std::int32_t column, std::uint8_t* value) override;
    std::int32_t muxGetDataSize(std::int32_t* size) override;
    std::int32_t muxGetData(void*, std::int32_t) override { return 0; }

private:
    using Clock = std::chrono::steady_clock;

    mutable std::mutex mutex_;
    SceneGenerator scene_;
    bool present_ = true;
    bool measuring_ = false;
    Clock::time_point startedAt_{};
    long long firstRun_; // the subject's runs before this board: its first walk goes right
    std::array<std::uint8_t, mux::kMatrixSide * mux::kMatrixSide> matrix_{};
};

} // namespace norv::sim
