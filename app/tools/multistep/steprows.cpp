/*
 * Keeps the two rows of steps in one array, left row first, and does the arithmetic that picks a
 * representative step. Records become four curves per step, the curves of a row give a mean, and
 * the step with the smallest summed distance to that mean becomes the choice. Filing, moving and
 * removing keep each row packed; choosing again afterwards is left to the caller.
 */
#include "app/tools/multistep/steprows.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace norv::app {

std::vector<double> MeanCurve(const std::vector<const std::vector<double>*>& curves)
{
    // The mean is as long as the longest curve. For {10, 20, 30} and {20, 40} it is {15, 30, 30}:
    // the last point averages one curve only.
    std::size_t length = 0;
    for (const auto* c : curves)
        length = std::max(length, c->size());
    std::vector<double> mean(length, 0.0);
    for (std::size_t i = 0; i < length; ++i) {
        double sum = 0;
        int n = 0;
        for (const auto* c : curves)
            if (i < c->size()) {
                sum += (*c)[i];
                ++n;
            }
        mean[i] = n ? sum / n : 0.0;
    }
    return mean;
}

double Deviation(const std::vector<double>& curve, const std::vector<double>& mean)
{
    double sum = 0;
    // Stops at the shorter of the two, so points of the mean beyond the end of the curve add
    // nothing.
    for (std::size_t i = 0; i < curve.size() && i < mean.size(); ++i)
        sum += std::abs(mean[i] - curve[i]);
    return sum;
}

int NearestCurve(const std::vector<const std::vector<double>*>& curves, const std::vector<double>& mean)
{
    int best = -1;
    double least = std::numeric_limits<double>::infinity();
    for (std::size_t k = 0; k < curves.size(); ++k) {
        const double d = Deviation(*curves[k], mean);
        if (d < least) {
            least = d;
            best = int(k);
        }
    }
    return best;
}

double StepForce(double surface, double meanPressure, int pressureUnit)
{
    // With surface 100 and mean pressure 500, unit code 1 gives 5000 and any other code gives
    // 490.35.
    return pressureUnit == 1 ? surface * meanPressure / 10 : surface * meanPressure * 0.09807 / 10;
}

std::vector<QColor> StepColours(int stepsPerFoot)
{
    std::vector<QColor> c{QColor(255, 0, 0), QColor(0, 128, 0), QColor(0, 0, 255), QColor(128, 0, 0)};
    if (stepsPerFoot > 4)
        c.insert(c.end(), {QColor(255, 0, 255), QColor(128, 0, 128), QColor(128, 128, 0), QColor(0, 0, 128)});
    // Cuts or pads the list to one colour per step before the mean's black is added, so 4 steps
    // give 5 entries and 8 give 9.
    c.resize(std::size_t(stepsPerFoot), QColor(Qt::black));
    c.push_back(QColor(Qt::black));
    return c;
}

TStepRows::TStepRows(int stepsPerFoot) : n_(stepsPerFoot), ids_(std::size_t(2 * stepsPerFoot), 0) {}

std::int32_t TStepRows::Id(int tag) const
{
    return tag >= 1 && tag <= 2 * n_ ? ids_[std::size_t(tag - 1)] : 0;
}

std::vector<std::int32_t> TStepRows::Row(int foot) const
{
    std::vector<std::int32_t> row;
    for (int k = 1; k <= Count(foot); ++k)
        row.push_back(Id(Tag(foot, k)));
    return row;
}

int TStepRows::File(int foot, std::int32_t id)
{
    if ((foot != 1 && foot != 2) || Full(foot))
        return 0;
    const int tag = Tag(foot, ++count(foot));
    ids_[std::size_t(tag - 1)] = id;
    return tag;
}

void TStepRows::closeUp(int foot, int position)
{
    // With N = 4 and a right row in boxes 5, 6 and 7, removing position 2 copies box 7 into box 6
    // and clears box 7. The choice keeps its box number, so it may now stand for another step or
    // lie past the end until SelectNearest runs.
    const int last = Count(foot);
    for (int k = position; k < last; ++k)
        ids_[std::size_t(Tag(foot, k) - 1)] = ids_[std::size_t(Tag(foot, k + 1) - 1)];
    ids_[std::size_t(Tag(foot, last) - 1)] = 0;
    if (--count(foot) == 0)
        Sel(foot) = -1;
}

int TStepRows::Move(int tag)
{
    const std::int32_t id = Id(tag);
    const int from = FootOf(tag), to = 3 - from;
    if (id == 0 || Full(to))
        return 0;
    const int target = File(to, id);
    closeUp(from, from == 1 ? tag : tag - n_);
    return target;
}

bool TStepRows::Remove(int tag)
{
    if (Id(tag) == 0)
        return false;
    const int foot = FootOf(tag);
    closeUp(foot, foot == 1 ? tag : tag - n_);
    return true;
}

void TStepRows::SelectNearest(int foot, const std::vector<const std::vector<double>*>& curves,
                              const std::vector<double>& mean)
{
    const int n = Count(foot);
    int& s = Sel(foot);
    if ((n == 1 || n == 2) && s == -1)
        s = Tag(foot, 1);
    if (n > 0 && s > Tag(foot, n))
        s = Tag(foot, 1);
    // Two curves are equally far from their own mean, so the distance can only decide from three
    // on. From there it replaces an earlier choice, including one made by a click.
    if (n >= 3 && !mean.empty()) {
        const int k = NearestCurve(curves, mean);
        if (k >= 0)
            s = Tag(foot, k + 1);
    }
}

bool TStepRows::Pair(std::int32_t& left, std::int32_t& right) const
{
    left = LeftSel > 0 ? Id(LeftSel) : 0;
    right = RightSel > 0 ? Id(RightSel) : 0;
    return LeftSel != -1 && RightSel != -1 && left != 0 && right != 0;
}

StepCurves CurvesOfStep(const std::vector<std::array<float, 6>>& records, int pressureUnit)
{
    StepCurves c;
    for (const auto& r : records) {
        // Of each record, entry 0 is the surface, 1 the maximum pressure and 2 the mean pressure;
        // the other three are not used here.
        c[CurveForce].push_back(StepForce(r[0], r[2], pressureUnit));
        c[CurveSurface].push_back(r[0]);
        c[CurvePmax].push_back(r[1]);
        c[CurvePmoy].push_back(r[2]);
    }
    return c;
}

} // namespace norv::app
