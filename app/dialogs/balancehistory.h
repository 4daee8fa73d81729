#pragma once
// What the live balance keeps of one foot's readings since its last reset: the count, the sum, the
// extremes and the last value, updated as each reading comes, so that no history is scanned again.
#include <optional>

namespace norv::app {

// A load share as a gauge shows it: the nearest whole percent, halves to the even neighbour,
// held within 0 to 100.
int GaugePercent(float share);

struct BalanceSide {
    int count = 0;
    long long sum = 0;
    int min = 0, max = 0;
    int last = 0;

    void Add(int value);
    void Clear() { *this = {}; }
    bool Empty() const { return count == 0; }
    // The mean rounded to the nearest whole percent, halves to the even neighbour; none when empty.
    std::optional<int> Mean() const;
};

// Both feet; a reading of no load at all changes nothing.
struct BalanceHistory {
    BalanceSide left, right;

    // Adds one reading; false when both shares are 0.
    bool Add(float leftPct, float rightPct);
    void Clear()
    {
        left.Clear();
        right.Clear();
    }
};

} // namespace norv::app
