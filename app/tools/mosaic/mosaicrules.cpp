/*
 * Works out grid pages, gait events and image ranges without keeping any state: each function
 * works on the values handed to it. Image numbers are 1-based and inclusive until
 * `IntermediateSequence` makes them 0-based. A page starts in `OpenMosaicPage` and passes through
 * the zoom and paging functions, which need the same `count` throughout. `MosaicPhaseClick` fills
 * the events that `MosaicPhaseTexts` later words.
 */
#include "app/tools/mosaic/mosaicrules.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace norv::app {

// The smallest square that fits: 1 to 9 gives sqrt(8), cut to 2, plus 1 = 3 columns; 1 to 10 gives
// 4.
int MosaicColumns(int first, int last)
{
    // A page of one image still has its one cell: no root of a negative span.
    return int(std::sqrt(double(std::max(0, last - first)))) + 1;
}

TMosaicPage OpenMosaicPage(int count)
{
    TMosaicPage p;
    p.first = 1;
    p.last = std::min(count, kMosaicMaxPage);
    p.columns = MosaicColumns(p.first, p.last);
    p.zoomIn = p.columns > 2;
    p.zoomOut = p.columns * p.columns < count;
    return p;
}

TMosaicPage MosaicZoomIn(TMosaicPage p, int count)
{
    if (p.columns <= 2)
        return p;
    p.zoomOut = true;
    --p.columns;
    // The first image stays put, so zooming in drops images from the end of the page.
    p.last = std::min(count, p.first + p.columns * p.columns - 1);
    if (p.columns == 2)
        p.zoomIn = false;
    return p;
}

TMosaicPage MosaicZoomOut(TMosaicPage p, int count)
{
    if (p.columns * p.columns >= count)
        return p;
    p.zoomIn = true;
    ++p.columns;
    const int cells = p.columns * p.columns;
    if (p.first + cells - 1 < count) {
        p.last = p.first + cells - 1;
    } else {
        // A grid running past the foot slides back to end on its last image: with 50 images, first
        // 10 and 7 columns, the page becomes 2 to 50.
        p.last = count;
        if (count - cells < 0) {
            p.first = 1;
            p.zoomOut = false;
        } else {
            p.first = count - cells + 1;
        }
    }
    return p;
}

TMosaicPage MosaicPrevPage(TMosaicPage p, int count)
{
    if (p.first < 2)
        return p;
    const int cells = p.columns * p.columns;
    if (p.first - cells < 0) {
        p.first = 1;
        p.last = std::min(cells, count);
    } else {
        // The new page ends with the old first image.
        p.first -= cells - 1;
        p.last -= cells - 1;
    }
    return p;
}

TMosaicPage MosaicNextPage(TMosaicPage p, int count)
{
    if (p.last >= count)
        return p;
    const int cells = p.columns * p.columns;
    // The new page starts with the old last image.
    p.last = std::min(count, p.last + cells - 1);
    // Counted back from the clipped end, so the last page stays full and may overlap more: of 20
    // images in 9 cells, 9 to 17 is followed by 12 to 20.
    p.first = std::max(1, p.last - cells + 1);
    return p;
}

int MosaicImageAt(int x, int y, int cellWidth, int cellHeight, const TMosaicPage& page)
{
    const int cw = std::max(1, cellWidth), ch = std::max(1, cellHeight);
    // Not limited to `page.last`: a point over an empty cell gives a higher number. With 50 x 40
    // cells, 3 columns and first 10, point (120, 45) gives 2 + 10 + 3 = 15.
    return x / cw + page.first + (y / ch) * page.columns;
}

std::pair<int, int> MosaicCell(int image, const TMosaicPage& page)
{
    const int k = image - page.first, c = std::max(1, page.columns);
    return {k % c, k / c};
}

void SortEventImages(std::array<int, 4>& e)
{
    for (int i = 0; i < 3 && e[std::size_t(i)] > 0 && e[std::size_t(i + 1)] > 0;) {
        if (e[std::size_t(i)] > e[std::size_t(i + 1)]) {
            std::swap(e[std::size_t(i)], e[std::size_t(i + 1)]);
            // A swap may unsettle the pair before it, so the scan restarts; each swap removes one
            // inversion, so it ends.
            i = 0;
        } else {
            ++i;
        }
    }
}

bool MosaicPhaseClick(std::array<int, 4>& e, int image, int count)
{
    if (e[3] > 0 || image <= 1)
        return false;
    e[0] = 1;
    if (e[1] <= 0) {
        e[1] = image;
    } else if (e[2] <= 0) {
        e[2] = image;
        e[3] = count;
    }
    // The second click may lie before the first: clicks on 25, then 10, of 40 images give 1, 25,
    // 10, 40, sorted to 1, 10, 25, 40.
    SortEventImages(e);
    return true;
}

std::vector<int> AutomaticKeptImages(int count)
{
    std::vector<int> kept;
    if (count < 1)
        return kept;
    kept.push_back(1);
    // Eighths of the foot, each after the one before, the last image saved for the end.
    for (int k = 2; k <= 8; ++k) {
        // Short feet have eighths that coincide, so the step is at least one image: 80 images keep
        // 1, 10, 20 up to 80, while 5 keep 1 to 5.
        const int image = std::max(count * (k - 1) / 8, kept.back() + 1);
        if (image >= count)
            break;
        kept.push_back(image);
    }
    if (count > kept.back())
        kept.push_back(count);
    return kept;
}

void MosaicRangeMove(TMosaicRange& r, int image)
{
    if (image < r.start)
        r.start = image;
    else
        r.end = image;
}

void MosaicRangeRelease(TMosaicRange& r, int image)
{
    if (image < r.start)
        r.start = image;
    r.end = image;
}

QString MosaicRangeText(const TMosaicRange& r) { return QString::number(r.start) + "-" + QString::number(r.end); }

TIntermediateSeq IntermediateSequence(TMosaicRange left, TMosaicRange right, int count)
{
    TIntermediateSeq s;
    if (right.start == -1)
        right = left;
    else if (left.start == -1)
        left = right;
    // Still unset after the copying above means neither foot had a range, and the result stays
    // invalid.
    if (left.start == -1 || count < 1)
        return s;
    // Ends outside the foot's images never reach the library.
    const auto clamp = [count](TMosaicRange& r) {
        r.start = std::clamp(r.start, 1, count);
        r.end = std::clamp(r.end, 1, count);
        if (r.end < r.start)
            std::swap(r.start, r.end);
    };
    clamp(left);
    clamp(right);
    s.valid = true;
    s.start1 = left.start - 1;
    s.end1 = left.end - 1;
    s.start2 = right.start - 1;
    s.end2 = right.end - 1;
    s.low = std::min(left.start, right.start);
    s.high = std::max(left.end, right.end);
    return s;
}

TPhaseTexts MosaicPhaseTexts(const std::array<int, 4>& e, int count, double delayMs)
{
    TPhaseTexts t;
    if (count <= 0)
        return t;
    const auto ms = [delayMs](int images) { return QString::number(std::llrint(images * delayMs)); };
    const auto pc = [count](int images) { return QLocale().toString(double(images) / count * 100, 'f', 1); };
    for (std::size_t i = 0; i < 4; ++i)
        if (e[i] > 0) {
            t.time[i] = ms(e[i]);
            t.percent[i] = pc(e[i]);
        }
    for (std::size_t i = 0; i < 3; ++i)
        if (e[i] >= 1 && e[i + 1] >= 1) {
            // A phase is the distance between two events: images 1 and 13 of 50 at 20 ms give 240
            // ms and 24 %.
            t.phase[i] = ms(e[i + 1] - e[i]);
            t.phasePercent[i] = pc(e[i + 1] - e[i]);
        }
    return t;
}

} // namespace norv::app
