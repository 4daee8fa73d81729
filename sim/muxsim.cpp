/*
 * Answers the multiplexer's calls with pictures made on demand. muxGetPictures renders the cued
 * subject at the current time and lays the image, mirrored, into a stored matrix, which muxGetWert
 * then reads cell by cell. muxMeasure has to come first: without it no picture is reported. One
 * mutex guards the measuring state and the matrix.
 */
#include "muxsim.h"

#include "subjectcue.h"

namespace norv::sim {

// The scene's size is forced to kSide whatever the caller passes, because muxGetPictures renders
// into a buffer of exactly kSide x kSide bytes.
MuxBoardSim::MuxBoardSim(SceneParams scene) : scene_([&] {
    scene.rows = scene.columns = kSide;
    return scene;
}()), firstRun_(subjectCue().runs)
{
}

void MuxBoardSim::setPresent(bool present)
{
    std::lock_guard lock(mutex_);
    present_ = present;
}

bool MuxBoardSim::measuring() const
{
    std::lock_guard lock(mutex_);
    return measuring_;
}

void MuxBoardSim::sceneImage(double seconds, std::uint8_t* image) const { scene_.render(seconds, image); }

std::int32_t MuxBoardSim::muxTest()
{
    std::lock_guard lock(mutex_);
    return present_ ? 0 : 1;
}

std::int32_t MuxBoardSim::muxOpen()
{
    std::lock_guard lock(mutex_);
    return present_ ? 0 : -1;
}

std::int32_t MuxBoardSim::muxMeasure()
{
    std::lock_guard lock(mutex_);
    measuring_ = present_;
    startedAt_ = Clock::now();
    return 0;
}

std::int32_t MuxBoardSim::muxClose()
{
    std::lock_guard lock(mutex_);
    measuring_ = false;
    return 0;
}

std::int32_t MuxBoardSim::muxGetPictures(std::int32_t* count)
{
    std::lock_guard lock(mutex_);
    if (count)
        *count = measuring_ ? 1 : 0;
    if (!measuring_)
        return 0;
    // The newest picture, taken when it is asked for; the cells are then read one by one.
    std::array<std::uint8_t, kSide * kSide> image;
    // A stance is timed from the start of the measure, a step from the moment of the cue.
    const SubjectCue cue = subjectCue();
    if (cue.does == SubjectDoes::Stands)
        scene_.render(std::chrono::duration<double>(Clock::now() - startedAt_).count(), image.data());
    else
        renderStep(cue, firstRun_, kSide, kSide, scene_.params().seed,
                   std::chrono::duration<double>(Clock::now() - cue.since).count(), image.data());
    matrix_.fill(0);
    // Image column 0 lands in matrix column 63 - 8 = 55 and column 47 in column 8; the margin
    // around stays zero.
    for (int r = 0; r < kSide; ++r)
        for (int c = 0; c < kSide; ++c)
            matrix_[std::size_t((r + kFirst) * mux::kMatrixSide + (mux::kMatrixSide - 1 - (c + kFirst)))] =
                image[std::size_t(r * kSide + c)];
    return 0;
}

// The index is ignored. Outside the matrix the value is set to 0 and -1 returned.
std::int32_t MuxBoardSim::muxGetWert(std::int32_t, std::int32_t row, std::int32_t column, std::uint8_t* value)
{
    if (!value)
        return -1;
    std::lock_guard lock(mutex_);
    const bool inside = row >= 0 && row < mux::kMatrixSide && column >= 0 && column < mux::kMatrixSide;
    *value = inside ? matrix_[std::size_t(row * mux::kMatrixSide + column)] : 0;
    return inside ? 0 : -1;
}

std::int32_t MuxBoardSim::muxGetDataSize(std::int32_t* size)
{
    if (size)
        *size = mux::kMatrixSide * mux::kMatrixSide;
    return 0;
}

} // namespace norv::sim
