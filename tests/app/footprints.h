#pragma once
// A stored foot's print as a person reads it off the screen: where its load sits at first contact
// and at toe-off, the rows and columns it covers, and on which side its big toe lies.
#include "norvbox.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace norv::test {

struct Print {
    std::vector<int> max;
    double heelRow = 0, heelCol = 0, toeRow = 0, toeCol = 0;
    int top = 0, bottom = -1, left = 0, right = -1;
    // Of an upright print (toes at the top): the big toe's side, +1 towards the last column, -1
    // towards the first; 0 when the toes cannot be told apart.
    int hallux = 0;
};

inline bool PrintCentre(const std::uint8_t* image, int side, double& row, double& col)
{
    double sum = 0, sr = 0, sc = 0;
    for (int r = 0; r < side; ++r)
        for (int c = 0; c < side; ++c)
            if (int v = image[r * side + c]; v > 10) {
                sum += v;
                sr += double(v) * r;
                sc += double(v) * c;
            }
    if (sum == 0)
        return false;
    row = sr / sum;
    col = sc / sum;
    return true;
}

// The print of `count` square images of `side` cells, one after the other.
inline Print PrintOf(const std::uint8_t* images, int count, int side)
{
    Print p;
    p.max.assign(std::size_t(side * side), 0);
    bool first = true;
    for (int k = 0; k < count; ++k) {
        const std::uint8_t* image = images + std::size_t(k) * side * side;
        double row = 0, col = 0;
        if (!PrintCentre(image, side, row, col))
            continue;
        if (first)
            p.heelRow = row, p.heelCol = col, first = false;
        p.toeRow = row, p.toeCol = col;
        for (int i = 0; i < side * side; ++i)
            p.max[std::size_t(i)] = std::max<int>(p.max[std::size_t(i)], image[i]);
    }
    p.top = side, p.left = side;
    for (int r = 0; r < side; ++r)
        for (int c = 0; c < side; ++c)
            if (p.max[std::size_t(r * side + c)] > 10) {
                p.top = std::min(p.top, r), p.bottom = std::max(p.bottom, r);
                p.left = std::min(p.left, c), p.right = std::max(p.right, c);
            }
    // The toes: the front sixth of the print. The big toe bears most of their load, so their
    // centre lies on its side of the middle of the cells they cover.
    if (p.bottom > p.top) {
        const int last = p.top + std::max(1, (p.bottom - p.top + 1) / 6) - 1;
        double sum = 0, sc = 0;
        int from = side, to = -1;
        for (int r = p.top; r <= last; ++r)
            for (int c = 0; c < side; ++c)
                if (int v = p.max[std::size_t(r * side + c)]; v > 10) {
                    sum += v, sc += double(v) * c;
                    from = std::min(from, c), to = std::max(to, c);
                }
        if (sum > 0) {
            const double offset = sc / sum - (from + to) / 2.0;
            p.hallux = offset > 0.25 ? 1 : offset < -0.25 ? -1 : 0;
        }
    }
    return p;
}

// Both feet of a stored dynamic recording of a square plate, the left (foot 1) first; empty prints
// when it cannot be read.
inline std::array<Print, 2> StoredFeet(int recording)
{
    const int perFoot = NBNbImg(recording);
    const int cells = NBSize(recording);
    const int side = int(std::lround(std::sqrt(double(std::max(cells, 0)))));
    const int stored = NBLoadData(recording, nullptr);
    if (perFoot <= 0 || side * side != cells || stored < 2 * perFoot)
        return {};
    std::vector<std::uint8_t> images(std::size_t(stored) * std::size_t(cells));
    NBLoadData(recording, images.data());
    return {PrintOf(images.data(), perFoot, side), PrintOf(images.data() + std::size_t(perFoot * cells), perFoot, side)};
}

} // namespace norv::test
