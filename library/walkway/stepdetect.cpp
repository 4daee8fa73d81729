// Finding the steps of a walk on its maximum image, then their rows and their images.
#include "library/walkway/luresults.h"

#include "library/base/liblog.h"

#include <QString>

#include <algorithm>

namespace norv::walkway {

namespace {
// Upper limit on the column runs collected by DetectByColumnRuns.
constexpr int kMaxRuns = 16;
constexpr int kLongestStep = 43;   // columns past the first; a longer step is no single foot
} // namespace

bool TLuResults::Loaded(const std::uint8_t* image, int row, int column) const
{
    // Cells outside the plate read as empty.
    if (row < 0 || column < 0 || row >= Walk.plate.nbCapY || column >= Walk.plate.nbCapX)
        return false;
    return image[row * Walk.plate.nbCapX + column] > Walk.noiseThreshold;
}

// Both column bounds are included. A reversed range finds nothing, and columns past the plate
// count as empty through Loaded, so callers may pass a bound one too far.
bool TLuResults::RowLoaded(const std::uint8_t* image, int row, int firstCol, int lastCol) const
{
    for (int c = firstCol; c <= lastCol; ++c)
        if (Loaded(image, row, c))
            return true;
    return false;
}

bool TLuResults::ColumnLoaded(const std::uint8_t* image, int column, int firstRow, int lastRow) const
{
    for (int r = firstRow; r <= lastRow; ++r)
        if (Loaded(image, r, column))
            return true;
    return false;
}

// Feet alternate from FirstFoot. When FirstFoot is neither left nor right, every step is taken as
// a right foot.
std::uint8_t TLuResults::FootOfStep(int step) const
{
    if (FirstFoot == kFootLeft)
        return step % 2 == 0 ? kFootLeft : kFootRight;
    if (FirstFoot == kFootRight)
        return step % 2 != 0 ? kFootLeft : kFootRight;
    return kFootRight;
}

// Splits the plate at an empty row between the two feet, then follows the upper and lower halves
// along the columns. Entries of StepFirstCol and StepLastCol that it does not find are left as
// they were, so they must be negative on entry. An empty plate returns 1 with StepCount 0.
std::int32_t TLuResults::DetectByMedianRow()
{
    const std::uint8_t* m = Walk.MaxImage();
    const int w = Walk.plate.nbCapX, h = Walk.plate.nbCapY;
    int first = h - 1;
    for (int r = 0; r <= h - 2; ++r)
        if (RowLoaded(m, r, 0, w - 1)) {
            first = r;
            break;
        }
    int last = 0;
    for (int r = h - 1; r >= 1; --r)
        if (RowLoaded(m, r, 0, w - 1)) {
            last = r;
            break;
        }
    MedianRow = first + (last - first) / 2;
    // The middle of the loaded rows may cross a foot, so a free row is looked for close by: for
    // loaded rows 10 to 50 the middle is 30 and rows 26 to 33 are tried, the lowest number first.
    if (RowLoaded(m, MedianRow, 0, w - 1)) {
        int free = -1;
        for (int r = MedianRow - 4; r <= MedianRow + 3; ++r)
            if (r >= 0 && r < h && !RowLoaded(m, r, 0, w - 1)) {
                free = r;
                break;
            }
        if (free < 0) {
            lib::DebugOut(QStringLiteral("lig median pas vide ") + QString::number(MedianRow));
            // With -1 here, FindStepRows searches the full height instead of one half.
            MedianRow = -1;
            return -1;
        }
        MedianRow = free;
    }
    auto sideLoaded = [&](bool upper, int c) {
        return upper ? ColumnLoaded(m, c, 0, MedianRow - 1) : ColumnLoaded(m, c, MedianRow + 1, h - 1);
    };
    auto firstColumn = [&](bool upper) {
        for (int c = 0; c <= w - 2; ++c)
            if (sideLoaded(upper, c))
                return c;
        return w - 1;
    };
    const int k = firstColumn(true), l = firstColumn(false);
    // The side loaded at the smaller column holds step 0. With the upper side starting at 5 and
    // the lower at 30, the first foot is left; a tie goes to the right foot.
    if (l > k) {
        FirstFoot = kFootLeft;
        StepFirstCol[0] = k;
        StepFirstCol[1] = l;
    } else {
        FirstFoot = kFootRight;
        StepFirstCol[0] = l;
        StepFirstCol[1] = k;
    }
    const bool x = FirstFoot == kFootLeft;   // the side of step 0: upper for a left foot
    int c = StepFirstCol[1];
    auto advanceWhile = [&](bool upper, bool loaded) {
        while (c < w - 1 && sideLoaded(upper, c) == loaded)
            ++c;
    };
    // Step 2 lies on the same side as step 0. Starting at step 1's first column, the rest of step
    // 0 is passed, then the gap behind it. If step 0 covers 5 to 32 and step 1 starts at 30,
    // columns 30 to 32 are skipped before the gap.
    advanceWhile(x, true);
    advanceWhile(x, false);
    if (sideLoaded(x, c)) {
        StepFirstCol[2] = c;
        advanceWhile(!x, true);
        advanceWhile(!x, false);
        if (sideLoaded(!x, c))
            StepFirstCol[3] = c;
    }
    // The last column is searched backwards from just before the next step on the same side, or
    // from the plate's edge when there is none, so a step cannot take in the columns of the one
    // two places later.
    for (int s = kMaxSteps - 1; s >= 0; --s) {
        if (StepFirstCol[s] < 0 || StepFirstCol[s] >= w - 1)
            continue;
        const bool left = FootOfStep(s) == kFootLeft;
        const int r0 = left ? 0 : MedianRow, r1 = left ? MedianRow : h - 1;
        int n = w - 1;
        if (s < 2 && StepFirstCol[s + 2] > 0 && StepFirstCol[s + 2] < w - 1)
            n = StepFirstCol[s + 2] - 1;
        while (n > StepFirstCol[s] && !ColumnLoaded(m, n, r0, r1))
            --n;
        StepLastCol[s] = n;
    }
    StepCount = 0;
    for (int s = kMaxSteps - 1; s >= 0; --s)
        if (StepFirstCol[s] > 0 && StepFirstCol[s] != w - 1) {
            StepCount = s + 1;
            break;
        }
    // A step from column 10 to 53 passes, one to 54 returns -2. The steps found stay in place, and
    // the code differs from the -1 of a missing free row.
    for (int s = 0; s < StepCount; ++s)
        if (StepLastCol[s] - StepFirstCol[s] > kLongestStep)
            return -2;
    return 1;
}

// Finds steps as runs of loaded columns over the full height, without telling the feet apart.
// FirstFoot and MedianRow are not touched.
std::int32_t TLuResults::DetectByColumnRuns()
{
    const std::uint8_t* m = Walk.MaxImage();
    const int w = Walk.plate.nbCapX, h = Walk.plate.nbCapY;
    StepFirstCol.fill(-1);
    StepLastCol.fill(-1);
    StepCount = 0;
    auto loaded = [&](int c) { return ColumnLoaded(m, c, 0, h - 1); };
    std::vector<std::pair<int, int>> runs;
    bool open = false;
    int start = -1;
    int c = 0;
    if (loaded(0)) {
        open = true;
        start = 0;
        c = 1;
    }
    for (; c < w && int(runs.size()) < kMaxRuns; ++c) {
        const bool l = loaded(c);
        if (!open && l) {
            open = true;
            // The start is the column before the first loaded one, which matches FindStepImages
            // testing StepFirstCol + 1.
            start = c - 1;
        } else if (open && !l) {
            open = false;
            // Short runs are dropped. Loaded columns 10 to 17 give start 9 and c 18, which is
            // kept; 10 to 16 end at c 17 and are not.
            if (c > start + 8)
                runs.emplace_back(start, c - 1);
        }
    }
    // A run still open at the edge is kept whatever its length, but one that began at column 0 and
    // never closed is not a step.
    if (open && start > 0 && loaded(w - 1) && int(runs.size()) < kMaxRuns)
        runs.emplace_back(start, w - 1);
    const int usable = std::min<int>(int(runs.size()), kMaxRuns - 1);
    for (int i = 0; i < usable && StepCount < kMaxSteps; ++i) {
        const int first = runs[i].first;
        int end = runs[i].second;
        // A short gap joins two runs into one step. After a run ending at 30, a next start of 41
        // is joined and one of 42 is not. The second run is consumed by ++i, and a third is not
        // joined to the same step.
        if (i + 1 < int(runs.size()) && runs[i + 1].first - end < 12)
            end = runs[++i].second;
        StepFirstCol[StepCount] = first;
        StepLastCol[StepCount] = end;
        ++StepCount;
    }
    return StepCount > 0 ? 1 : -1;
}

// Must run before FindStepImages, which looks for contact only between these rows. A step with no
// loaded row keeps h and 0, a reversed range in which no column ever reads as loaded.
void TLuResults::FindStepRows()
{
    const std::uint8_t* m = Walk.MaxImage();
    const int h = Walk.plate.nbCapY;
    for (int s = 0; s < StepCount; ++s) {
        const int c0 = StepFirstCol[s], c1 = StepLastCol[s] + 1;
        int top = 0, bottom = h - 1;
        if (MedianRow >= 0) {
            const bool left = FootOfStep(s) == kFootLeft;
            top = left ? 0 : MedianRow;
            bottom = left ? MedianRow : h - 1;
        }
        StepFirstRow[s] = h;
        for (int r = top; r <= bottom; ++r)
            if (RowLoaded(m, r, c0, c1)) {
                StepFirstRow[s] = r;
                break;
            }
        StepLastRow[s] = 0;
        for (int r = bottom; r >= std::max(top, 1); --r)
            if (RowLoaded(m, r, c0, c1)) {
                StepLastRow[s] = r;
                break;
            }
    }
}

void TLuResults::FindStepImages()
{
    StepFirstImage.fill(-1);
    StepEndImage.fill(-1);
    const int w = Walk.plate.nbCapX;
    // Without steps the whole plate becomes one step lasting the whole recording. Here the end is
    // the last image itself, not one past it as for detected steps.
    if (StepCount == 0) {
        StepCount = 1;
        StepFirstCol[0] = 0;
        StepLastCol[0] = w - 1;
        StepFirstImage[0] = 0;
        StepEndImage[0] = Walk.nbImages - 1;
        return;   // no rows: the whole plate carries no per-step results
    }
    auto loadedAt = [&](int s, int image, int column) {
        return ColumnLoaded(Walk.Image(image), column, StepFirstRow[s], StepLastRow[s]);
    };
    for (int i = 0; i < Walk.nbImages; ++i) {
        for (int s = 0; s < StepCount; ++s) {
            if (StepFirstImage[s] >= 0 || !loadedAt(s, i, StepFirstCol[s] + 1))
                continue;
            StepFirstImage[s] = i;
            const int c = StepFirstCol[s];
            // Contact may show one column further in before it reaches the tested column, so two
            // earlier images are checked as well. If column c + 1 loads in image 12 but c + 2
            // already in image 10, the step starts at 10.
            if (i > 0 && (loadedAt(s, i - 1, c + 1) || loadedAt(s, i - 1, c + 2)))
                StepFirstImage[s] = i - 1;
            if (i > 1 && (loadedAt(s, i - 2, c + 1) || loadedAt(s, i - 2, c + 2)))
                StepFirstImage[s] = i - 2;
        }
    }
    int s = StepCount - 1;
    // Goes back through the images from the last step to the first, testing up to six columns at
    // each step's end. Only one step can end per image, and a step that is never found leaves the
    // earlier ones at -1 too.
    for (int i = Walk.nbImages - 1; i >= 0 && s >= 0; --i) {
        for (int k = 0; k <= 5 && k <= StepLastCol[s]; ++k)
            if (loadedAt(s, i, StepLastCol[s] - k)) {
                StepEndImage[s] = i + 1;
                --s;
                break;
            }
    }
}

} // namespace norv::walkway
