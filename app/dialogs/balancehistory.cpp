/*
 * Turns each pair of load shares into whole percents and folds them into running figures per foot,
 * so a mean costs one division however many readings came.
 */
#include "app/dialogs/balancehistory.h"

#include <algorithm>
#include <cmath>

namespace norv::app {

namespace {
long long roundEven(double v) { return std::llround(std::nearbyint(v)); }
} // namespace

int GaugePercent(float share)
{
    // std::llround gives no defined value for NaN or infinity, so these become 0 before rounding.
    if (!std::isfinite(share))
        return 0;
    return int(std::clamp<long long>(roundEven(double(share)), 0, 100));
}

void BalanceSide::Add(int value)
{
    // The first value seeds both extremes; the stored 0 would otherwise hold min at 0.
    min = count == 0 ? value : std::min(min, value);
    max = count == 0 ? value : std::max(max, value);
    sum += value;
    ++count;
    last = value;
}

std::optional<int> BalanceSide::Mean() const
{
    if (count == 0)
        return std::nullopt;
    return int(roundEven(double(sum) / count));
}

bool BalanceHistory::Add(float leftPct, float rightPct)
{
    if (leftPct == 0 && rightPct == 0)
        return false;
    left.Add(GaugePercent(leftPct));
    right.Add(GaugePercent(rightPct));
    return true;
}

} // namespace norv::app
