#pragma once
// The step mosaic's rules, apart from its window: the grid and its paging, the image under a
// point, the gait events clicked on it, the images kept for printing, the ranges cut out as an
// intermediate sequence, and the event texts.
#include <QString>
#include <array>
#include <vector>

namespace norv::app {

// Fewer images give nothing to lay out or mark: the window does not open.
constexpr int kMosaicMinImages = 2;
constexpr int kMosaicMaxPage = 100;

// The page shown: images `first` to `last` in a `columns` x `columns` grid, and which zoom
// buttons act.
struct TMosaicPage {
    int first = 1, last = 0, columns = 1;
    bool zoomIn = true, zoomOut = true;
    bool operator==(const TMosaicPage&) const = default;
};

// The side of the grid that holds images first to last.
int MosaicColumns(int first, int last);
// The first page of a foot of `count` images.
TMosaicPage OpenMosaicPage(int count);
// The zoom and page buttons over a foot of `count` images.
TMosaicPage MosaicZoomIn(TMosaicPage page, int count);
TMosaicPage MosaicZoomOut(TMosaicPage page, int count);
TMosaicPage MosaicPrevPage(TMosaicPage page, int count);
TMosaicPage MosaicNextPage(TMosaicPage page, int count);

// The image under a point of a grid of cells `cellWidth` x `cellHeight` (a size of 0 counts as 1),
// and the cell of an image, 0-based column and row.
int MosaicImageAt(int x, int y, int cellWidth, int cellHeight, const TMosaicPage& page);
std::pair<int, int> MosaicCell(int image, const TMosaicPage& page);

// A click on image `image` of a foot of `count` images while the events are marked: T1 is the
// first image, the first click sets T2, the second T3 and T4 the last image; the events stay in
// ascending order. False when nothing changed (all four set, or the first image clicked).
bool MosaicPhaseClick(std::array<int, 4>& events, int image, int count);
// Leading positive events in ascending order.
void SortEventImages(std::array<int, 4>& events);

// Nine images spread over a foot of `count` images, first and last included, none twice and none
// before the first: fewer when the foot has fewer.
std::vector<int> AutomaticKeptImages(int count);

// A foot's image range for the intermediate sequence; -1 unset.
struct TMosaicRange {
    int start = -1, end = -1;
    bool operator==(const TMosaicRange&) const = default;
};
// The mouse over image `image` while a range is dragged: left of its start it moves the start,
// otherwise the end. The release sets the end there (and the start too when left of it).
void MosaicRangeMove(TMosaicRange& range, int image);
void MosaicRangeRelease(TMosaicRange& range, int image);
// "start-end" as the range boxes show it.
QString MosaicRangeText(const TMosaicRange& range);

// What the library is asked for: 0-based inclusive ranges of each foot, within its `count`
// images, with the unset foot taking the other's range; and the image span named in the note.
struct TIntermediateSeq {
    bool valid = false;
    int start1 = 0, end1 = 0, start2 = 0, end2 = 0;
    int low = 0, high = 0; // 1-based, for the note
};
TIntermediateSeq IntermediateSequence(TMosaicRange left, TMosaicRange right, int count);

// The event texts of a foot of `count` images at `delayMs` per image: times in ms and percents
// of the foot's images for T1..T4, then Ph1..Ph3; empty for unset events.
struct TPhaseTexts {
    std::array<QString, 4> time, percent;
    std::array<QString, 3> phase, phasePercent;
};
TPhaseTexts MosaicPhaseTexts(const std::array<int, 4>& events, int count, double delayMs);

} // namespace norv::app
