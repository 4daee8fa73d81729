#pragma once
// The walkway recording: a recording with its walk analysis, and the cutting of the board's
// blocks into its images.
#include "library/engine/recording/acqui.h"
#include "library/walkway/luresults.h"

#include <cstdint>
#include <memory>
#include <span>

namespace norv::walkway {

constexpr int kInfoRecordSize = 12;   // per image: zone bounds, byte count, data length

class TAcquiLU : public engine::TAcqui {
public:
    TLuResults LuResults;

    // Takes the source's recording fields and its image stream.
    void AssignAcqui(const engine::TAcqui& source);
    // The walk as the analysis reads it; its images are null when the stream is short.
    LuWalk WalkView() const;
    // 1 when the results already are this recording's, else the analysis' result.
    std::int32_t Calculate();

    // Cuts image WalkImage out of one info record and the data that follows it. 1, or -2 reversed
    // bounds, -3 a row outside the plate, -4 a column outside it, -5 a short record or data
    // block, -6 more bytes than the plate has cells.
    int ExtractImage(std::span<const std::uint8_t> record, std::span<const std::uint8_t> data);
    // Cuts all NbImages images; 1, -1 when the last image failed, -5 when a block was short.
    int CutImages(std::span<const std::uint8_t> info, std::span<const std::uint8_t> data);
    // A walk that starts on the right half of the board is turned by 180 degrees.
    void TurnIfStartRight();
    // The 64 x 64 window of a step in an image, turned a quarter into `out` (4096 bytes). 1 or -1.
    int ExtractStepWindow(int image, int step, std::uint8_t* out) const;
};

extern std::unique_ptr<TAcquiLU> gAcquiLU;

} // namespace norv::walkway
