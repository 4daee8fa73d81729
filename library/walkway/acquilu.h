#pragma once
// The walkway recording: a recording with its walk analysis, and the cutting of the board's
// blocks into its images.
#include "library/engine/recording/acqui.h"
#include "library/walkway/luresults.h"

namespace norv::db {
class Table;
}

#include <cstdint>
#include <memory>
#include <span>

namespace norv::link {
class TPlate;
}

namespace norv::walkway {

constexpr int kInfoRecordSize = 12;   // per image: zone bounds, byte count, data length

class TAcquiLU : public engine::TAcqui {
public:
    TLuResults LuResults;
    // StepRow of the recording whose results LuResults holds.
    std::uint8_t ResultStepRow = 0;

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

    // --- on the board (walkacquire.cpp); `board` is the opened walkway plate ---
    // Configures the board for TypeAcq; 1, or -1 when a request failed.
    int PrepareAcquisition(link::TPlate& board);
    // Waits while the board records NbImages images, with the progress window; 1 when all were
    // recorded, -1 on a time-out (no new image for `timeoutMs`) or a cancel.
    int WaitForWalk(link::TPlate& board, int timeoutMs);
    // Reads the status, the sizes and both blocks, and cuts them into images; 1, -1 when the board
    // could not be read, -5 when a block was short. Valid stays 0 on every failure.
    int ReadRecording(link::TPlate& board);
    // TypeAcq 2: last minus first loaded column of the maximum image; else -1.
    int LoadedSpan() const;
    // Keeps `width` (64 or 128) columns around the loaded part of every image; the plate becomes
    // the 64- or 128-column model of the catalogue when `plates` has it. Columns past the board
    // read as 0.
    int ReduceTo(int width, db::Table* plates);
    // The plate becomes the 64- or 128-column model of the catalogue (the board's rows, `width`
    // columns when the catalogue lacks it); the image size follows.
    void UseNarrowModel(int width, db::Table* plates);
    // Appends the walk to the scratch step table; the new row's identifier, or -1.
    std::int32_t SaveToTmpStep(db::Table& steps);
    // The results of ID_Acq as a stored row or as a scratch step; any other identity recomputes.
    bool ResultsAreCurrent() const;
    // The 64 x 64 window of a step in an image, turned a quarter into `out` (4096 bytes). 1 or -1.
    int ExtractStepWindow(int image, int step, std::uint8_t* out) const;
};

extern std::unique_ptr<TAcquiLU> gAcquiLU;

// The recording object takes the walk: fields, plate and image stream.
void AssignFromLU(engine::TAcqui& target, const TAcquiLU& walk);

} // namespace norv::walkway
