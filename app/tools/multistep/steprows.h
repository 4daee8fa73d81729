#pragma once
// The rows of the multi-step acquisition: the steps filed under the left and the right foot, each
// row packed from its first box, the step chosen in each row, and the curves that choose the step
// nearest to the mean.
#include <QColor>
#include <array>
#include <cstdint>
#include <map>
#include <vector>

namespace norv::app {

// Curve kinds, in the order of a step's curves.
enum CurveKind { CurveForce = 0, CurveSurface = 1, CurvePmax = 2, CurvePmoy = 3 };

// A point-by-point average over the curves: each index averages the curves that reach it.
std::vector<double> MeanCurve(const std::vector<const std::vector<double>*>& curves);
// The sum over the points of `curve` of its distance to `mean` at the same index.
double Deviation(const std::vector<double>& curve, const std::vector<double>& mean);
// The index of the curve nearest to the mean (the earliest on ties); -1 without curves.
int NearestCurve(const std::vector<const std::vector<double>*>& curves, const std::vector<double>& mean);

// The force of an image in newtons from its surface and mean pressure, by pressure unit code.
double StepForce(double surface, double meanPressure, int pressureUnit);

// The colours of the curves of step number k (entry k - 1) and, last, of the mean.
std::vector<QColor> StepColours(int stepsPerFoot);

class TStepRows {
public:
    explicit TStepRows(int stepsPerFoot);

    int StepsPerFoot() const { return n_; }
    // Identifier in box `tag` (1 to 2N; N + 1 on are the right row); 0 for an empty box.
    std::int32_t Id(int tag) const;
    const std::vector<std::int32_t>& Ids() const { return ids_; }
    int Count(int foot) const { return foot == 1 ? LeftCount : RightCount; }
    bool Full(int foot) const { return Count(foot) >= n_; }
    // The box of the k-th step (from 1) of a foot's row.
    int Tag(int foot, int k) const { return foot == 1 ? k : n_ + k; }
    // The foot (1 or 2) of a box.
    int FootOf(int tag) const { return tag > n_ ? 2 : 1; }
    // The row's steps in order.
    std::vector<std::int32_t> Row(int foot) const;
    bool BothFeet() const { return LeftCount > 0 && RightCount > 0; }
    bool AnyFree() const { return !Full(1) || !Full(2); }

    // Files a new step at the end of its foot's row: its box, or 0 when that row is full.
    int File(int foot, std::int32_t id);
    // Moves the step of box `tag` to the end of the other row: its new box, or 0 when the other
    // row is full or the box is empty. The source row closes up; an emptied row loses its choice.
    int Move(int tag);
    // Removes the step of box `tag`; the row closes up. False for an empty box.
    bool Remove(int tag);

    // The choice of a foot: its box, -1 none.
    int& Sel(int foot) { return foot == 1 ? LeftSel : RightSel; }
    int Sel(int foot) const { return foot == 1 ? LeftSel : RightSel; }
    // Chooses again for a foot after its row or its curves changed: the first box when the choice
    // is none with one or two steps, or lies past the row's end; with three steps or more the step
    // whose curve (`curves`, in row order) is nearest to `mean`, when there is a mean.
    void SelectNearest(int foot, const std::vector<const std::vector<double>*>& curves,
                       const std::vector<double>& mean);
    // The chosen pair's identifiers; false when either foot has no step chosen.
    bool Pair(std::int32_t& left, std::int32_t& right) const;

    int LeftCount = 0, RightCount = 0;
    int LeftSel = -1, RightSel = -1;

private:
    int& count(int foot) { return foot == 1 ? LeftCount : RightCount; }
    void closeUp(int foot, int position);

    int n_;
    std::vector<std::int32_t> ids_; // 2N, index tag - 1
};

// The four curves of each recorded step, by identifier (force, surface, maximum and mean pressure,
// one point per image).
using StepCurves = std::array<std::vector<double>, 4>;
StepCurves CurvesOfStep(const std::vector<std::array<float, 6>>& records, int pressureUnit);

} // namespace norv::app
