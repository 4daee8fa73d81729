// Geometry of the recording's images: contact tests, one-sensor moves, turns, mirror, rescaling,
// centring and clearing a half. Each works in place on the contiguous image stream.
#include "acqui.h"

#include "library/base/settings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace norv::engine {

namespace {
// These values are the direction argument of ShiftFoot, whose range test needs kLeft to stay the
// lowest and kDown the highest.
constexpr int kLeft = 0;
constexpr int kUp = 1;
constexpr int kRight = 2;
constexpr int kDown = 3;
} // namespace

bool TAcqui::GeometryOk() const
{
    const int w = Plate.NbCapX;
    const int h = Plate.NbCapY;
    // DimImage may exceed the grid, but a grid larger than DimImage would make row and column
    // indexing run into the next image, or past the stream on the last one.
    return w > 0 && h > 0 && w * h <= DimImage;
}

bool TAcqui::RowHasContact(int image, int half, int row, int* column) const
{
    const int w = Plate.NbCapX;
    // With an odd width the middle column belongs to the right half: for 49 columns, left is 0..23
    // and right is 24..48.
    const int start = half == 2 ? w / 2 : 0;
    const int end = half == 1 ? w / 2 : w;
    int c = start;
    bool found = false;
    const std::uint8_t* img = Image(image);
    if (img && GeometryOk() && row >= 0 && row < Plate.NbCapY) {
        const std::uint8_t* line = img + row * w;
        const std::uint8_t threshold = lib::gNoiseThreshold;
        for (; c < end; ++c)
            if (line[c] > threshold) {
                found = true;
                break;
            }
    }
    // Without contact this is the end of the scanned half, one past its last column; when the row
    // cannot be read it is the half's first column.
    if (column)
        *column = c;
    return found;
}

bool TAcqui::ColumnHasContact(int image, int column) const
{
    const int w = Plate.NbCapX;
    const int h = Plate.NbCapY;
    const std::uint8_t* img = Image(image);
    if (!img || !GeometryOk() || column < 0 || column >= w)
        return false;
    const std::uint8_t threshold = lib::gNoiseThreshold;
    for (int r = 0; r < h; ++r)
        if (img[r * w + column] > threshold)
            return true;
    return false;
}

bool TAcqui::MoveImages(int first, int last, int direction)
{
    const int w = Plate.NbCapX;
    const int h = Plate.NbCapY;
    // Every image is tested before any byte moves, so a refusal on the last image still leaves the
    // first ones untouched and the set stays aligned. Border values at or below the noise
    // threshold do not block the move and are dropped by it. The caller must have checked
    // GeometryOk and taken the range from FootRange, because the image pointers are used below
    // without a null test.
    for (int k = first; k < last; ++k) {
        bool border = false;
        switch (direction) {
        case kLeft: border = ColumnHasContact(k, 0); break;
        case kUp: border = RowHasContact(k, 0, 0); break;
        case kRight: border = ColumnHasContact(k, w - 1); break;
        case kDown: border = RowHasContact(k, 0, h - 1); break;
        }
        if (border)
            return false;
    }
    for (int k = first; k < last; ++k) {
        std::uint8_t* img = Image(k);
        switch (direction) {
        case kLeft:
            for (int r = 0; r < h; ++r) {
                std::uint8_t* line = img + r * w;
                // Source and destination overlap by all but one byte, hence memmove. The freed
                // column is zeroed, otherwise it would keep a duplicate of its neighbour.
                std::memmove(line, line + 1, w - 1);
                line[w - 1] = 0;
            }
            break;
        case kRight:
            for (int r = 0; r < h; ++r) {
                std::uint8_t* line = img + r * w;
                std::memmove(line + 1, line, w - 1);
                line[0] = 0;
            }
            break;
        case kUp:
            std::memmove(img, img + w, std::size_t(h - 1) * w);
            std::memset(img + (h - 1) * w, 0, w);
            break;
        case kDown:
            std::memmove(img + w, img, std::size_t(h - 1) * w);
            std::memset(img, 0, w);
            break;
        }
    }
    return true;
}

int TAcqui::ShiftFoot(int foot, int direction)
{
    if (!GeometryOk() || direction < kLeft || direction > kDown)
        return -1;
    int first = 0;
    int last = 0;
    FootRange(foot, &first, &last);
    if (!MoveImages(first, last, direction))
        return -1;
    // The moved range excludes the maximum images, so they are recomputed here rather than
    // shifted.
    ImagesChanged();
    return 1;
}

int TAcqui::RotateFoot(int foot, int direction)
{
    if (!GeometryOk())
        return -1;
    const int w = Plate.NbCapX;
    const int h = Plate.NbCapY;
    // Offset between the grid and its turned copy, so that both share their centre; 0 on a
    // square plate, where this is the plain quarter turn.
    const int d = (w - h) / 2;
    const bool clockwise = direction != 0;
    int first = 0;
    int last = 0;
    FootRange(foot, &first, &last);
    // Holds one turned image, since writing in place would overwrite cells that later destinations
    // still have to read.
    std::vector<std::uint8_t> scratch(std::size_t(w) * h);
    for (int k = first; k < last; ++k) {
        std::uint8_t* img = Image(k);
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) {
                // Each destination cell (row j, column i) looks up its source (r, c). Clockwise on
                // a 4 x 4 grid, row 0, column 3 reads row 0, column 0: the top left corner goes to
                // the top right. With 6 columns and 4 rows d is 1, so row 0, column 1 reads row 3,
                // column 1, while row 0, column 0 would read row 4 and becomes 0.
                const int r = clockwise ? h - 1 - i + d : i - d;
                const int c = clockwise ? j + d : w - 1 - j - d;
                scratch[j * w + i] = (r >= 0 && r < h && c >= 0 && c < w) ? img[r * w + c] : 0;
            }
        std::memcpy(img, scratch.data(), scratch.size());
    }
    ImagesChanged();
    return 1;
}

int TAcqui::Rotate180()
{
    if (TypeAcq != kAcqPosturo || !link::IsOrnel128(Plate.PlateType) || !GeometryOk())
        return -1;
    const int w = Plate.NbCapX;
    const int h = Plate.NbCapY;
    // Maximum images are left out of the count, as ImagesChanged derives them again from the
    // turned images.
    const int n = std::min<int>(NbImages, StreamImageCount());
    for (int k = 0; k < n; ++k) {
        std::uint8_t* img = Image(k);
        // Reversing the whole image is the half turn, the middle row of an odd height included.
        std::reverse(img, img + w * h);
    }
    ImagesChanged();
    return 1;
}

int TAcqui::MirrorHorizontal()
{
    if (TypeAcq != kAcqPosturo || !link::IsOrnel128(Plate.PlateType) || !GeometryOk())
        return -1;
    const int w = Plate.NbCapX;
    const int h = Plate.NbCapY;
    const int n = std::min<int>(NbImages, StreamImageCount());
    for (int k = 0; k < n; ++k) {
        std::uint8_t* img = Image(k);
        for (int r = 0; r < h; ++r)
            std::reverse(img + r * w, img + (r + 1) * w);
    }
    ImagesChanged();
    return 1;
}

float TAcqui::ScaleToMax(int target)
{
    const int n = std::min<int>(NbImages, StreamImageCount());
    if (n <= 0)
        return 1.0f;
    const bool firstOnly = TypeAcq == kAcqStatic || TypeAcq == kAcqFrame;
    auto* bytes = reinterpret_cast<std::uint8_t*>(Images.data());
    const qsizetype total = qsizetype(n) * DimImage;
    // Static and single-frame recordings take the maximum from the first image alone, yet the
    // factor is applied to all n images; the clamp in the table then holds brighter bytes of later
    // images at 255.
    const std::uint8_t m = *std::max_element(bytes, bytes + (firstOnly ? DimImage : total));
    // An all-zero recording has no scale; returning 1 also avoids dividing by zero.
    if (m == 0)
        return 1.0f;
    const float f = float(target) / float(m);
    // Every byte value maps through one table: the product of a byte and a single is exact in
    // double, so rounding it gives the same result as rounding per byte.
    std::array<std::uint8_t, 256> table;
    for (int v = 0; v < 256; ++v) {
        // In the default rounding mode halves go to the even value: with a maximum of 200 and a
        // target of 100 the factor is 0.5, so 51 becomes 26 and 53 also becomes 26.
        const double r = std::nearbyint(double(v) * double(f));
        table[v] = std::uint8_t(std::clamp(r, 0.0, 255.0));
    }
    for (qsizetype i = 0; i < total; ++i)
        bytes[i] = table[bytes[i]];
    return f;
}

int TAcqui::CenterReferenceImage(int foot) const
{
    // The maximum images follow the NbImages images, foot 1's first. A dynamic recording has no
    // single image covering both feet, so selector 0 gives -1 and Center does nothing.
    if (TypeAcq == kAcqDynamic)
        return foot == 1 ? NbImages : foot == 2 ? NbImages + 1 : -1;
    if (TypeAcq == kAcqPosturo || TypeAcq == kAcqCoupled)
        return NbImages;
    return 0;
}

void TAcqui::Center(int foot, bool rows)
{
    const int ref = CenterReferenceImage(foot);
    if (ref < 0 || !Image(ref) || !GeometryOk())
        return;
    const int length = rows ? Plate.NbCapY : Plate.NbCapX;
    auto contact = [&](int k) { return rows ? RowHasContact(ref, 0, k) : ColumnHasContact(ref, k); };
    // i and n become the first and last row or column with contact in the reference image, which
    // bound the footprint to centre.
    int i = 0;
    while (i < length && !contact(i))
        ++i;
    if (i == length)
        return;
    int n = length - 1;
    while (n >= 1 && !contact(n))
        --n;
    if (n < 1)
        return;
    // e is where the first contact must land to leave equal margins, and s the signed distance to
    // it. With length 10 and contact on 1..4, e is (9 + 1 - 4) / 2 = 3 and s is 2, so the print
    // ends on 3..6. When the free space is odd, the extra cell stays after the print.
    const int e = (length - 1 + i - n) / 2;
    const int s = e - i;
    if (s == 0)
        return;
    const int direction = rows ? (s > 0 ? kDown : kUp) : (s > 0 ? kRight : kLeft);
    int first = 0;
    int last = 0;
    FootRange(foot, &first, &last);
    // A refused move leaves the images as they were, so every later one is refused too.
    int moved = 0;
    // The whole range moves together one sensor at a time, with the borders tested again at each
    // step, so the shift can stop short of s when another image reaches the edge before the
    // reference does.
    while (moved < std::abs(s) && MoveImages(first, last, direction))
        ++moved;
    // The shift actually made, which the centre-of-pressure drawing adds back.
    (rows ? RowShift : ColShift) = s > 0 ? moved : -moved;
    // The rebuild runs once after all the steps, not once per sensor moved.
    if (moved > 0)
        ImagesChanged();
}

void TAcqui::CenterRows(int foot) { Center(foot, true); }

void TAcqui::CenterColumns(int foot) { Center(foot, false); }

void TAcqui::ClearHalf(int side)
{
    if (!GeometryOk())
        return;
    const int w = Plate.NbCapX;
    const int h = Plate.NbCapY;
    int first = 0;
    int last = 0;
    // In a dynamic recording each side concerns one foot: side 2 clears the right half of foot 1's
    // images, any other side the left half of foot 2's. For the other kinds the chosen half is
    // cleared in all the images.
    FootRange(TypeAcq == kAcqDynamic ? (side == 2 ? 1 : 2) : 0, &first, &last);
    const int half = w / 2;
    const int start = side == 2 ? half : 0;
    for (int k = first; k < last; ++k) {
        std::uint8_t* img = Image(k);
        for (int r = 0; r < h; ++r)
            std::memset(img + r * w + start, 0, half);
    }
    ImagesChanged();
}

} // namespace norv::engine
