/*
 * Simulates a walkway board that records by itself and is emptied afterwards. InitAcquisition
 * starts or stops a recording, each WalkStatus request moves it forward, and WalkSizes renders the
 * recorded images into two blocks that the pipes then hand out. Images are not stored while
 * recording: only a first frame number and a count are kept, and the pictures are computed from
 * these, the seed and the gait when the sizes are asked. Sizes must therefore be requested before
 * the pipes have anything to give.
 */
#include "walkwaysim.h"

#include "footmodel.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace norv::sim {

using driverboard::DriverRequest;
using driverboard::RequestCode;

namespace {

constexpr int kRows = WalkwayBoardSim::kModuleSide;
constexpr double kFootLength = 26;
constexpr double kFootHalfWidth = 5;
constexpr double kFootRows[2] = {24, 40}; // left, right

// Adds one foot to the image. A cell keeps the larger of its old and new value, so overlapping
// feet do not add up, and the value is capped at 255. With load 0.5 and a jitter of 1.0 a cell
// gets 110. The noise generator is shared by the feet of an image, so the order of drawing affects
// the result.
void PutFoot(std::vector<std::uint8_t>& image, int width, double heelColumn, double row, Foot foot, double phase,
             const Subject& subject, std::minstd_rand& noise)
{
    std::uniform_real_distribution<double> jitter(0.9, 1.1);
    FootPlacement place;
    place.foot = foot;
    place.heelX = heelColumn;
    place.heelY = row;
    place.dirX = 1; // walking along the board
    place.dirY = 0;
    place.length = kFootLength * subject.lengthScale;
    place.width = 2 * kFootHalfWidth;
    forEachFootCell(width, kRows, place, subject, phase, [&](int cell, double load) {
        std::uint8_t& v = image[std::size_t(cell)];
        v = std::uint8_t(std::max<double>(v, std::min(255.0, std::nearbyint(220 * load * jitter(noise)))));
    });
}

// Lowest byte first: 300 in two bytes gives 44, then 1.
void PutLittleEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(std::uint8_t(value >> (8 * i)));
}

// Rounds up to whole blocks of 256: 300 bytes become 512, while 256 and 0 stay as they are.
void PadTo256(std::vector<std::uint8_t>& block) { block.resize((block.size() + 255) / 256 * 256, 0); }

} // namespace

WalkwayBoardSim::WalkwayBoardSim(int modules, int generation, std::uint32_t seed)
    : DriverBoardSim(QString("sim-walkway%1:0").arg(modules), 2), modules_(std::clamp(modules, 1, 3)), seed_(seed)
{
    memory_[0] = kModuleSide;
    memory_[1] = std::uint8_t(modules_);
    memory_[2] = std::uint8_t(generation);
    memory_[3] = 8;
    const char ident[8] = {'L', 'U', 'M', 'B', char('0' + modules_), 0, 0, 2};
    std::copy(std::begin(ident), std::end(ident), memory_.begin() + 8);
    // Level sets as a board leaves the factory: one byte per module, the fourth unused.
    std::array<std::uint8_t, 16> levels{20, 21, 22, 0, 190, 191, 192, 0, 18, 19, 20, 0, 195, 196, 197, 0};
    // Modules the board does not have get level 0 in each of the four sets: with one module the
    // first set becomes 20, 0, 0, 0.
    for (int set = 0; set < 4; ++set)
        for (int m = modules_; m < 3; ++m)
            levels[std::size_t(set * 4 + m)] = 0;
    std::copy(levels.begin(), levels.end(), memory_.begin() + 16);
}

// With 0 the status requests no longer advance a recording; a negative count is taken as 0.
void WalkwayBoardSim::setImagesPerStatus(int count)
{
    std::lock_guard lock(mutex_);
    imagesPerStatus_ = std::max(0, count);
}

void WalkwayBoardSim::setLevelSets(const std::array<std::uint8_t, 16>& bytes) { writeMemory(16, bytes); }

std::array<std::uint8_t, 5> WalkwayBoardSim::configBlock() const
{
    std::lock_guard lock(mutex_);
    return config_;
}

std::array<int, 3> WalkwayBoardSim::electrodeLevels() const
{
    std::lock_guard lock(mutex_);
    return electrodes_;
}

std::array<int, 3> WalkwayBoardSim::offsetLevels() const
{
    std::lock_guard lock(mutex_);
    return offsets_;
}

// 0 is idle, 1 recording, 2 stopped with images to read.
int WalkwayBoardSim::state() const
{
    std::lock_guard lock(mutex_);
    return state_;
}

int WalkwayBoardSim::recordedImages() const
{
    std::lock_guard lock(mutex_);
    return recorded_;
}

// The minimums keep the steps moving forward and the cycle long enough to be divided by.
void WalkwayBoardSim::setGait(Gait gait)
{
    std::lock_guard lock(mutex_);
    gait_.stepColumns = std::max(1, gait.stepColumns);
    gait_.cycleImages = std::max(2, gait.cycleImages);
}

void WalkwayBoardSim::setDataShortBy(std::uint32_t bytes)
{
    std::lock_guard lock(mutex_);
    shortBy_ = bytes;
}

// 0 goes back to announcing the real size of the data block.
void WalkwayBoardSim::setAnnouncedDataSize(std::uint32_t announced)
{
    std::lock_guard lock(mutex_);
    announced_ = announced;
}

std::vector<std::uint8_t> WalkwayBoardSim::frameImage(int width, int frame, bool walking, std::uint32_t seed,
                                                      std::uint8_t threshold, Gait gait)
{
    // Each foot stays on the ground for 60 % of the cycle.
    const int cycle = std::max(2, gait.cycleImages);
    // Whole-number arithmetic: a cycle of 20 gives 12 images of contact, and the shortest cycle,
    // 2, still gives 1, so the phase below never divides by zero.
    const int contact = cycle * 6 / 10;
    const int stepColumns = gait.stepColumns;
    std::vector<std::uint8_t> image(std::size_t(width) * kRows, 0);
    // Seeding from the frame number makes each image repeatable on its own, whichever frames were
    // drawn before it.
    std::minstd_rand noise(seed * 104729u + std::uint32_t(frame));
    const Subject subject = Subject::fromSeed(seed);
    // The loop begins near the earliest step that can still be down. With a cycle of 20 and 12
    // images of contact, frame 21 starts at k = 0, which lifted at 12; steps 1 and 2, landed at 10
    // and 20, are both drawn. At frame 25 step 1 has lifted too and only step 2 remains.
    if (walking) {
        // Step k lands at image k x cycle / 2, left foot first, a step further along the board.
        for (int k = std::max(0, (frame - contact) * 2 / cycle); k * cycle / 2 <= frame; ++k) {
            const int landing = k * cycle / 2;
            if (frame >= landing + contact)
                continue;
            const double heel = 3 + k * stepColumns;
            // Later steps land further along still, so none of them can be on the board.
            if (heel >= width)
                break;
            PutFoot(image, width, heel, kFootRows[k % 2], k % 2 ? Foot::Right : Foot::Left, double(frame - landing) / contact,
                    subject, noise);
        }
    } else {
        // Standing in the middle of the board, swaying a little.
        const double sway = 1.5 * std::sin(frame * 0.05);
        // Starts the feet half a foot length before the middle: on 128 columns, without sway, the
        // heel is at 51 and a foot of unscaled length ends at 77.
        const double heel = width / 2.0 - kFootLength / 2 + sway;
        PutFoot(image, width, heel, kFootRows[0] + 0.5 * sway, Foot::Left, kStanding, subject, noise);
        PutFoot(image, width, heel, kFootRows[1] + 0.5 * sway, Foot::Right, kStanding, subject, noise);
    }
    if (threshold > 0)
        for (std::uint8_t& cell : image)
            if (cell < threshold)
                cell = 0;
    return image;
}

// Cuts the image down to the smallest rectangle holding its loaded cells, appends a 12-byte record
// to info and the rectangle's cells, row by row, to data. Columns 10 to 12 and rows 4 to 5 give a
// count of 6. The records carry no offset, so both blocks must be filled in the same image order.
void WalkwayBoardSim::appendImage(std::span<const std::uint8_t> image, int width, std::vector<std::uint8_t>& info,
                                  std::vector<std::uint8_t>& data)
{
    int firstCol = width, lastCol = -1, firstRow = kRows, lastRow = -1;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < width; ++c)
            if (image[std::size_t(r) * std::size_t(width) + std::size_t(c)] > 0) {
                firstCol = std::min(firstCol, c);
                lastCol = std::max(lastCol, c);
                firstRow = std::min(firstRow, r);
                lastRow = std::max(lastRow, r);
            }
    if (lastCol < 0) // nothing loaded: a zone of one empty cell
        firstCol = lastCol = firstRow = lastRow = 0;
    const std::uint32_t count = std::uint32_t((lastCol - firstCol + 1) * (lastRow - firstRow + 1));
    PutLittleEndian(info, 0, 2);
    info.push_back(std::uint8_t(firstCol));
    info.push_back(std::uint8_t(lastCol));
    info.push_back(std::uint8_t(firstRow));
    info.push_back(std::uint8_t(lastRow));
    PutLittleEndian(info, count, 2); // bytes of the zone
    PutLittleEndian(info, count, 4); // length of the image's part of the data block
    for (int r = firstRow; r <= lastRow; ++r)
        for (int c = firstCol; c <= lastCol; ++c)
            data.push_back(image[std::size_t(r) * std::size_t(width) + std::size_t(c)]);
}

// The low byte of a names the module and the next one carries the level: 0x1902 sets module 2 to
// 25. Module 0 sets all three, and a number above 3 is refused with the levels unchanged.
bool WalkwayBoardSim::setLevels(std::array<int, 3>& levels, std::uint32_t a)
{
    const std::uint32_t module = a & 0xFF;
    const int level = int(a >> 8) & 0xFF;
    if (module > 3)
        return false;
    if (module == 0)
        levels.fill(level);
    else
        levels[module - 1] = level;
    return true;
}

// Rebuilds both blocks and rewinds both pipes, so asking for the sizes again makes the same
// recording readable from the start.
void WalkwayBoardSim::prepareBlocks(std::span<std::uint8_t> out)
{
    info_.clear();
    data_.clear();
    infoRead_ = dataRead_ = 0;
    for (int i = 0; i < recorded_; ++i) {
        const auto image = frameImage(width(), firstFrame_ + i, mode_ == 1, seed_, config_[0], gait_);
        appendImage(image, width(), info_, data_);
    }
    // The cut is limited to what is there, since a larger one would wrap the unsigned size.
    data_.resize(data_.size() - std::min<std::size_t>(shortBy_, data_.size()));
    // Taken after the cut but before the padding: the host is told the useful lengths, while the
    // pipes deliver whole blocks of 256 bytes.
    const std::uint32_t sizes[2] = {std::uint32_t(info_.size()),
                                    announced_ ? announced_ : std::uint32_t(data_.size())};
    for (std::size_t i = 0; i < 8 && i < out.size(); ++i)
        out[i] = std::uint8_t(sizes[i / 4] >> (8 * (i % 4)));
    PadTo256(info_);
    PadTo256(data_);
}

bool WalkwayBoardSim::answer(int, const DriverRequest& r, std::span<std::uint8_t> out)
{
    switch (RequestCode(r.code)) {
    case RequestCode::WalkStatus: {
        if (out.size() < 4)
            return false;
        // The reply is built before the recording advances, so it shows the state the host finds.
        // With 5 images per status and a target of 10, successive replies give 0, 5, then 10 with
        // state 2.
        const std::uint32_t words[2] = {std::uint32_t(state_), std::uint32_t(recorded_)};
        for (std::size_t i = 0; i < 4; ++i)
            out[i] = std::uint8_t(words[i / 2] >> (8 * (i % 2)));
        // The patient goes on between two reads.
        if (state_ == 1) {
            recorded_ += imagesPerStatus_;
            if (recorded_ >= target_) {
                if (mode_ == 1) {
                    state_ = 2;
                } else {
                    // With a target of 10, going from 8 to 13 images moves the first frame on by
                    // 3, so frames 3 to 12 are kept. The state stays 1 until the host stops it.
                    firstFrame_ += recorded_ - target_; // a continuous recording keeps the latest
                }
                recorded_ = target_;
            }
        }
        return true;
    }
    case RequestCode::WalkSizes:
        if (out.size() < 8)
            return false;
        prepareBlocks(out);
        return true;
    case RequestCode::Config:
        // The first value is a packed field: 0x514 splits into 20, 1 and 1. Byte 0 of the result
        // is the threshold applied when the images are rendered.
        config_ = {std::uint8_t(r.a), std::uint8_t((r.a >> 8) & 3), std::uint8_t(r.a >> 10), std::uint8_t(r.b),
                   std::uint8_t(r.b >> 8)};
        return true;
    case RequestCode::Electrode:
        return setLevels(electrodes_, r.a);
    case RequestCode::Offset:
        return setLevels(offsets_, r.a);
    case RequestCode::InitAcquisition: {
        const std::uint32_t mode = r.b >> 8;
        if (mode == 0) {
            // Value 0 resets the board; any other value stops it and keeps what it recorded.
            if (r.a == 0)
                recorded_ = firstFrame_ = 0;
            // A stop that leaves images gives state 2, in which status requests no longer add any.
            state_ = recorded_ > 0 ? 2 : 0;
            return true;
        }
        if (mode > 2)
            return false;
        mode_ = int(mode);
        // The count travels in 16 bits of the status reply, hence the cap.
        target_ = int(std::min<std::uint32_t>(r.a, 0xFFFF));
        recorded_ = firstFrame_ = 0;
        // A start with a target of 0 is accepted but records nothing.
        state_ = target_ > 0 ? 1 : 0;
        return true;
    }
    default:
        return false;
    }
}

// Pipe 1 gives the image records and the other pipe the cells. Reads continue where the last one
// ended: a block of 512 bytes read 200 at a time gives 200, 200, 112, then 0. The position never
// passes the block's end because prepareBlocks() resets it whenever it replaces the block.
std::size_t WalkwayBoardSim::takePipeBytes(int pipe, std::span<std::uint8_t> out)
{
    std::vector<std::uint8_t>& block = pipe == 1 ? info_ : data_;
    std::size_t& read = pipe == 1 ? infoRead_ : dataRead_;
    const std::size_t n = std::min(out.size(), block.size() - read);
    std::copy_n(block.begin() + std::ptrdiff_t(read), n, out.begin());
    read += n;
    return n;
}

} // namespace norv::sim
