/*
 * Prepares a recording's images for the cushion measurements and turns their failures into return
 * codes. The arch class is read from the static image as it stands. For the CPEI the foot is first
 * placed in its half of the plate, and the image copy and the centres of pressure are moved by the
 * same number of columns.
 */
#include "footindices.h"

#include "cushion.h"
#include "library/engine/recording/acqui.h"

#include <algorithm>

namespace norv::engine {

// Aims to centre the foot in its half. With 48 columns and contact on 10 to 19, m is (24 - 10) / 2
// = 7 and foot 1 moves by -3, so its edge lands on column 7. A foot already at its margin, or
// without contact, gets 0.
int FindFootStart(const TAcqui& a, int foot)
{
    const int w = a.Plate.NbCapX;
    const int image = a.NbImages + (foot == 1 ? 0 : 1);
    const auto contact = [&](int column) { return a.ColumnHasContact(image, column); };
    int left = 0;
    while (left < w && !contact(left))
        ++left;
    if (left == w)
        return 0;
    int right = w - 1;
    while (right > left && !contact(right))
        --right;
    int m = (w / 2 - (right - left + 1)) / 2;
    if (m < 0)
        m = 1;
    // Each move is one column at most w / 2 times; a move that would push contact off the plate is
    // refused, as the recording's own shift refuses it.
    int shift = 0;
    for (int k = 0; k < w / 2; ++k) {
        // The contact test reads the unmoved image: column `m - shift` is the one that now stands
        // at m, and `-shift` the one at the plate's edge.
        if (foot == 1) {
            if (contact(m - shift) || contact(-shift))
                break;
            --shift;
        } else {
            if (contact(w - m - shift) || contact(w - 1 - shift))
                break;
            ++shift;
        }
    }
    return shift;
}

std::vector<std::uint8_t> ShiftedColumns(const std::uint8_t* image, int width, int height, int shift)
{
    std::vector<std::uint8_t> out(std::size_t(width) * std::size_t(height), 0);
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c) {
            // Reads backwards from the target: with a shift of -3, column 7 takes its value from
            // column 10.
            const int from = c - shift;
            if (from >= 0 && from < width)
                out[std::size_t(r * width + c)] = image[r * width + from];
        }
    return out;
}

int CalcArchOf(const TAcqui& a)
{
    if (a.TypeAcq != kAcqStatic)
        return -3;
    const std::uint8_t* image = a.Image(0);
    if (!image)
        return -1;
    TCushion cushion(image, a.Plate.NbCapX, a.Plate.NbCapY, a.Pointure);
    int index1 = 0;
    int index2 = 0;
    return TCushion::CombineFlags(cushion.CalcArch(&index1, &index2));
}

int CalcCpeiOf(const TAcqui& a, int foot)
{
    if (a.TypeAcq != kAcqDynamic || (foot != 1 && foot != 2))
        return -3;
    const std::uint8_t* max = a.Image(a.NbImages + foot - 1);
    if (!max)
        return -3;
    const int w = a.Plate.NbCapX;
    const int h = a.Plate.NbCapY;
    const int shift = FindFootStart(a, foot);
    // The centres of pressure move with the placed foot, so both are measured in one frame.
    const int half = a.NbImages / 2;
    const int first = foot == 1 ? 0 : half;
    std::vector<TResultPoint> cop;
    for (int k = first; k < first + half && k < int(a.Results.size()); ++k) {
        TResultPoint p = a.Results[std::size_t(k)].CoP;
        // Column 0 marks an image without a centre, and shifting it would turn it into a real
        // point.
        if (p.Column != 0)
            p.Column += float(shift);
        cop.push_back(p);
    }
    if (cop.empty())
        return -4;
    // The cushion keeps only a pointer, so this copy has to live until the measurement is done.
    const std::vector<std::uint8_t> image = ShiftedColumns(max, w, h, shift);
    TCushion cushion(image.data(), w, h, a.Pointure);
    int value = 0;
    // Two failures share the false return; only the width of 0 writes the marker, and otherwise
    // `value` is still 0.
    if (!cushion.CalcCpei(foot, cop, a.Plate.DimCapX, &value))
        return value == kCpeiNoWidth ? value : -4;
    return value;
}

} // namespace norv::engine
