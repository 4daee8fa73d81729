#pragma once
// The passes of the multi-pass walkway acquisition: up to six walks with the per-image records of
// their left and right foot, their curves by kind, and the pass nearest to the sum of the means.
#include <QColor>
#include <array>
#include <cstdint>
#include <vector>

namespace norv::app {

// One walkway record: surface, maximum pressure, mean pressure, load, time, force.
using WalkRecord = std::array<float, 6>;

constexpr int kMaxPasses = 6;

// Colours of passes 0 to 5; the means are black.
QColor PassColour(int pass);

struct TPass {
    std::int32_t id = 0;
    std::vector<WalkRecord> left, right;
};

// The curve of a foot's records for a kind (0 force, 1 surface, 2 maximum, 3 mean pressure); the
// last record is not plotted.
std::vector<double> PassCurve(const std::vector<WalkRecord>& records, int kind);

// The means of the passes' curves: "ave 1" over the left curves, "ave 2" over the right ones and
// "Moy", their sum, on the indices both have. Empty with fewer than two passes.
struct TPassMeans {
    std::vector<double> left, right, sum;
};
TPassMeans PassMeans(const std::vector<std::vector<double>>& left, const std::vector<std::vector<double>>& right);

// The pass whose left and right curves lie nearest to `sum`, each pass's distance rounded to an
// integer in single precision (the earliest on ties); 0 with one pass or no sum.
int NearestPass(const std::vector<std::vector<double>>& left, const std::vector<std::vector<double>>& right,
                const std::vector<double>& sum);

class TPassList {
public:
    int Count() const { return count_; }
    const TPass& Pass(int index) const { return passes_[std::size_t(index)]; }
    std::int32_t Id(int index) const { return index >= 0 && index < kMaxPasses ? passes_[std::size_t(index)].id : 0; }
    // Files a walk as the next pass; false once six are filed.
    bool File(std::int32_t id, std::vector<WalkRecord> left, std::vector<WalkRecord> right);
    // Removes pass `index`; the later ones move down. False when there is no such pass.
    bool Remove(int index);
    // The curves of every filed pass for a kind.
    void Curves(int kind, std::vector<std::vector<double>>& left, std::vector<std::vector<double>>& right) const;

private:
    std::array<TPass, kMaxPasses> passes_{};
    int count_ = 0;
};

} // namespace norv::app
