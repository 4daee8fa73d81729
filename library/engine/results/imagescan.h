#pragma once
// The sums of one image's loaded cells (above the threshold) in a single pass: what the image's
// centres of pressure, load, surface and highest cells are built from. The cell-by-cell region
// passes of the results give the same sums.
#include <cstdint>

namespace norv::engine {

// Weighted sums take 1-based columns and rows.
struct ImageScan {
    std::int64_t Cells = 0;
    std::int64_t Load = 0;
    std::int64_t ByColumn = 0;
    std::int64_t ByRow = 0;
    // The left half: columns below width / 2.
    std::int64_t LeftLoad = 0;
    std::int64_t LeftByColumn = 0;
    std::int64_t LeftByRow = 0;
    // The highest loaded values of the front rows (below height / 2) and of the rear ones; 0 none.
    std::uint8_t Front = 0;
    std::uint8_t Rear = 0;
    // The first cell of its half, row-major (row x width + column), holding each; -1 none.
    int FrontAt = -1;
    int RearAt = -1;
};

// The largest image the scan reads; 8-bit counts per column and 32-bit sums bound it.
constexpr int kScanColumns = 256;
constexpr int kScanRows = 255;

// Vector lanes of 16 bytes on every processor; of 32 where the processor has them (then an image a
// multiple of 16 columns wide is summed only over its rows and 16-column pieces with loaded cells);
// of 64 with byte dot products where it has those (for images a multiple of 16 wide whose column
// layout repeats within four 64-byte chunks, 48 and 64 among them; others read as with wide lanes).
enum class ScanLanes { Best, Narrow, Wide, Widest };
bool WideLanesAvailable();
bool WidestLanesAvailable();

// The scan of images of one size and threshold, its lanes chosen once for all of them: `width` x
// `height` bytes, row-major, both from 1 up to the bounds above. Lanes a processor lacks read as the
// next narrower ones.
class ImageScanner {
public:
    ImageScanner(int width, int height, std::uint8_t threshold, ScanLanes lanes = ScanLanes::Best);
    void operator()(const std::uint8_t* image, ImageScan& into) const { scan_(image, width_, height_, threshold_, into); }
    ImageScan operator()(const std::uint8_t* image) const
    {
        ImageScan s;
        scan_(image, width_, height_, threshold_, s);
        return s;
    }

    using Scan = void (*)(const std::uint8_t* image, int width, int height, std::uint8_t threshold, ImageScan& into);

private:
    Scan scan_;
    int width_;
    int height_;
    std::uint8_t threshold_;
};

ImageScan ScanImage(const std::uint8_t* image, int width, int height, std::uint8_t threshold,
                    ScanLanes lanes = ScanLanes::Best);

} // namespace norv::engine
