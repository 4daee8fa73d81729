/*
 * Turns the foot records of up to six walks into curves, averages them and picks the pass nearest
 * to the mean. TPassList::Curves applies PassCurve to each filed pass, and its result feeds
 * PassMeans and then NearestPass. A curve's position in the left and right vectors is its pass
 * index throughout.
 */
#include "app/tools/multistep/passrows.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace norv::app {

namespace {

// Each index is averaged over only the curves that reach it, so a short pass does not pull the
// tail towards zero: 4, 6, 8 and 2, 4 give 3, 5, 8.
std::vector<double> average(const std::vector<std::vector<double>>& curves)
{
    std::size_t length = 0;
    for (const auto& c : curves)
        length = std::max(length, c.size());
    std::vector<double> mean(length, 0.0);
    for (std::size_t i = 0; i < length; ++i) {
        double s = 0;
        int n = 0;
        for (const auto& c : curves)
            if (i < c.size()) {
                s += c[i];
                ++n;
            }
        mean[i] = n ? s / n : 0.0;
    }
    return mean;
}

} // namespace

QColor PassColour(int pass)
{
    static const QColor colours[kMaxPasses] = {QColor(255, 0, 0),   QColor(0, 128, 0),   QColor(0, 0, 255),
                                               QColor(128, 0, 0),   QColor(255, 0, 255), QColor(128, 0, 128)};
    return pass >= 0 && pass < kMaxPasses ? colours[pass] : QColor(Qt::black);
}

std::vector<double> PassCurve(const std::vector<WalkRecord>& records, int kind)
{
    // Kind 0 is the force, the sixth value; the others are the first three.
    const std::size_t value = kind == 0 ? 5 : std::size_t(std::clamp(kind, 1, 3) - 1);
    std::vector<double> curve;
    // Written as i + 1 because size() - 1 would wrap around on empty records. Five records give
    // four points; one or none gives an empty curve.
    for (std::size_t i = 0; i + 1 < records.size(); ++i)
        curve.push_back(records[i][value]);
    return curve;
}

TPassMeans PassMeans(const std::vector<std::vector<double>>& left, const std::vector<std::vector<double>>& right)
{
    TPassMeans m;
    if (left.size() < 2)
        return m;
    m.left = average(left);
    m.right = average(right);
    const std::size_t n = std::min(m.left.size(), m.right.size());
    for (std::size_t i = 0; i < n; ++i)
        m.sum.push_back(m.left[i] + m.right[i]);
    return m;
}

// Both feet are compared with the sum: for a sum of 10, a pass with 4 and 5 scores 6 + 5 = 11 and
// one with 6 and 5 scores 9, so the second wins.
int NearestPass(const std::vector<std::vector<double>>& left, const std::vector<std::vector<double>>& right,
                const std::vector<double>& sum)
{
    if (left.size() < 2 || sum.empty())
        return 0;
    int best = 0;
    long long least = std::numeric_limits<long long>::max();
    for (std::size_t p = 0; p < left.size(); ++p) {
        const auto& l = left[p];
        const std::vector<double> none;
        const auto& r = p < right.size() ? right[p] : none;
        float total = 0;
        for (std::size_t i = 0; i < l.size() && i < r.size() && i < sum.size(); ++i)
            total += std::abs(float(sum[i]) - float(l[i])) + std::abs(float(sum[i]) - float(r[i]));
        const long long rounded = std::llrint(total);
        // Totals of 10.4 and 9.6 both round to 10, and the strict comparison then keeps the
        // earlier pass.
        if (rounded < least) {
            least = rounded;
            best = int(p);
        }
    }
    return best;
}

bool TPassList::File(std::int32_t id, std::vector<WalkRecord> left, std::vector<WalkRecord> right)
{
    if (count_ >= kMaxPasses)
        return false;
    passes_[std::size_t(count_++)] = TPass{id, std::move(left), std::move(right)};
    return true;
}

bool TPassList::Remove(int index)
{
    if (index < 0 || index >= count_)
        return false;
    for (int p = index; p + 1 < count_; ++p)
        passes_[std::size_t(p)] = std::move(passes_[std::size_t(p + 1)]);
    // The freed slot must be emptied, because Id checks against kMaxPasses and not count_, and
    // would otherwise still return the old walk.
    passes_[std::size_t(--count_)] = TPass{};
    return true;
}

void TPassList::Curves(int kind, std::vector<std::vector<double>>& left, std::vector<std::vector<double>>& right) const
{
    left.clear();
    right.clear();
    for (int p = 0; p < count_; ++p) {
        left.push_back(PassCurve(passes_[std::size_t(p)].left, kind));
        right.push_back(PassCurve(passes_[std::size_t(p)].right, kind));
    }
}

} // namespace norv::app
