/*
 * Computes the lateral and medial figures of one or two measurements from the library's results.
 * Open sets up slots, image counts, steps and pressure unit, then fills the curves and the
 * indices, which depend on them; Restore undoes its changes to the shared slots. Walkway
 * recordings take ready-made records per chosen step, others take both halves of the foot per
 * image and derive the values here. Moving the analysed image leaves the indices as they were
 * until ShowIndices runs.
 */
#include "app/models/medialmodel.h"

#include "app/core/library.h"
#include "app/core/messages.h"
#include "app/core/mesures.h"
#include "app/core/seqrules.h"
#include "app/core/units.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <limits>

namespace norv::app {

namespace {
// The library's result codes of a walk: the zone difference and the zone ratio of a step.
constexpr int kWalkDifference = -2, kWalkRatio = -5;
// The lateral/medial view of the drawings.
constexpr std::uint8_t kLateralView = 7;
} // namespace

// The halves carry no force, so it is worked out from surface and mean pressure. An unknown
// quantity reads as the maximum pressure.
double MedialValue(const TMedialHalf& h, int quantity, int pressureUnit)
{
    switch (quantity) {
    case kMedialForce: return ForceNewtons(h.surface, h.meanPressure, pressureUnit);
    case kMedialSurface: return h.surface;
    case kMedialMean: return h.meanPressure;
    default: return h.maxPressure;
    }
}

// Lateral 30 over medial 20 gives 1.5. The zero test avoids a division by zero.
double MedialIndex(const TMedialHalf& lateral, const TMedialHalf& medial, int quantity, int pressureUnit)
{
    const double b = MedialValue(medial, quantity, pressureUnit);
    return b == 0 ? 0 : MedialValue(lateral, quantity, pressureUnit) / b;
}

QString MedialIndexText(double index) { return QString::asprintf("%.03f", index); }

// Records hold the maximum before the mean, the reverse of the quantities' order, so a quantity
// cannot serve as the field number.
int MedialWalkField(int quantity)
{
    switch (quantity) {
    case kMedialForce: return 5;
    case kMedialSurface: return 0;
    case kMedialMean: return 2;
    default: return 1;
    }
}

// 2.5 gives 2 and 3.5 gives 4; 0.7 and a NaN give 1. The cap at 32767 is applied while the value
// is still a double, so a huge position cannot overflow the conversion to int.
int MedialImageAt(double bottomValue)
{
    if (!std::isfinite(bottomValue) || bottomValue < 1)
        return 1;
    const double limit = double(std::numeric_limits<std::int16_t>::max());
    return int(std::min(std::nearbyint(bottomValue), limit));
}

TMedialModel::TMedialModel(TMesures& mesures, LibraryApi& library) : mesures_(mesures), lib_(library) {}

void TMedialModel::Open(std::int32_t handle1, std::int32_t handle2)
{
    const int current = std::clamp(int(mesures_.CurSlot), 1, 4);
    const char kind = mesures_.Slots[std::size_t(current)].TypeMes;
    walkway_ = kind == 'T';
    // The second measurement takes its counts from slot 3 when the current slot is of type 'D',
    // otherwise from slot 2. A negative handle becomes 0, which is not shown.
    Measures[1] = {std::max(0, handle1), 1, 0, 1};
    Measures[2] = {std::max(0, handle2), kind == 'D' ? 3 : 2, 0, 1};
    ImageIndex = 1;
    for (int m : {1, 2}) {
        TMeasure& x = Measures[std::size_t(m)];
        const TMesures::TSlot& s = mesures_.Slots[std::size_t(x.Slot)];
        x.Images = std::max(0, int(s.NbImages));
        x.Rows = std::max(1, int(s.PlateRows));
        if (x.Handle > 0) {
            // The start is one past the last image of the longer measurement: slots with 40 and 55
            // images give 56.
            ImageIndex = std::max(ImageIndex, x.Images + 1);
            // The library's count, which a dynamic slot took when it loaded this recording;
            // otherwise asked of the practice's database, once, not at every index shown.
            if (s.TypeMes == 'D' && s.Handle == x.Handle)
                x.Stored = s.NbImages;
            else if (!walkway_)
                x.Stored = lib_.NbImg(x.Handle);
        }
        if (walkway_ && x.Handle > 0) {
            int first = 1, steps = 1;
            // A failed summary, a first foot other than 1 or 2, or no step at all falls back to
            // one step starting with foot 1.
            if (lib_.SummaryLU(x.Handle, first, steps) < 1 || (first != 1 && first != 2) || steps < 1) {
                first = 1;
                steps = 1;
            }
            FirstFoot[std::size_t(m)] = first;
            StepCount[std::size_t(m)] = steps;
        }
    }
    // The two boxes of a measurement start on steps 0 and 1, hence on opposite feet.
    StepChoice = {0, 0, 1, 0, 1};
    PressureUnit = lib_.GetUnitPressure();
    // Opening again before Restore must not save the slots a second time: the lateral view set
    // here would replace the state to give back.
    if (!opened_) {
        for (int s = 1; s <= 4; ++s) {
            TMesures::TSlot& slot = mesures_.Slots[std::size_t(s)];
            saved_[std::size_t(s)] = {slot.ViewMode, slot.FootSide, slot.CurImage};
            slot.ViewMode = kLateralView;
        }
        opened_ = true;
    }
    // The curves read the rows, image counts, step choices and pressure unit, so all of these are
    // set before this point.
    for (int m : {1, 2})
        for (int foot : {1, 2})
            ComputeCurves(m, foot);
    SelectQuantity(Quantity);
    FootEvents = {};
    if (kind == 'D' && Shown(1))
        for (int foot : {1, 2}) {
            int times[4] = {};
            if (lib_.GetTimeDyn(Measures[1].Handle, foot, times))
                std::copy(std::begin(times), std::end(times), FootEvents[std::size_t(foot)].begin());
        }
}

void TMedialModel::Restore()
{
    // Without a matching Open the saved values would be stale and overwrite what the slots hold
    // now.
    if (!opened_)
        return;
    opened_ = false;
    for (int s = 1; s <= 4; ++s) {
        TMesures::TSlot& slot = mesures_.Slots[std::size_t(s)];
        slot.ViewMode = saved_[std::size_t(s)].viewMode;
        slot.FootSide = saved_[std::size_t(s)].footSide;
        slot.CurImage = saved_[std::size_t(s)].curImage;
    }
    IndexLists = {};
}

void TMedialModel::ComputeCurves(int m, int foot, int rows, int firstRow)
{
    if (m < 1 || m > 2 || foot < 1 || foot > 2)
        return;
    auto& series = Curves[std::size_t(m)][std::size_t(foot)];
    // Every curve restarts as the single point (0, 0), and is left so when the measurement is not
    // shown or the walkway results fail.
    for (TCurve& c : series)
        c = TCurve{{0, 0}};
    if (!Shown(m))
        return;
    const TMeasure& x = Measures[std::size_t(m)];
    if (walkway_) {
        // Boxes run measurement by measurement: measurement 2, foot 1 is box 3.
        const int box = (m - 1) * 2 + foot;
        TRecords list;
        if (lib_.ResultLUItems(x.Handle, kWalkDifference, StepChoice[std::size_t(box)], list) < 0) {
            if (Warn)
                Warn(QStringLiteral("Erreur calcul Médio lat"));
            return;
        }
        // The first record is not an image of the step.
        for (std::size_t j = 1; j < list.size(); ++j)
            for (int q = 0; q < 4; ++q)
                series[std::size_t(q)].append({double(j), double(list[j][std::size_t(MedialWalkField(q))])});
        return;
    }
    std::vector<std::array<float, 6>> halves;
    lib_.ResultMedialSeries(x.Handle, foot, firstRow, rows, x.Images + 1, halves);
    // Each curve keeps its first point; the images' points are written in place after it.
    std::array<QPointF*, 4> points;
    for (int q = 0; q < 4; ++q) {
        TCurve& c = series[std::size_t(q)];
        // Resized before the pointers are taken, since resizing may move the points; no curve is
        // resized again while they are in use.
        c.resize(1 + qsizetype(halves.size()));
        points[std::size_t(q)] = c.data() + 1;
    }
    for (std::size_t j = 0; j < halves.size(); ++j) {
        // The six values are surface, maximum and mean, lateral half first, in the member order of
        // TMedialHalf.
        const std::array<float, 6>& h = halves[j];
        const TMedialHalf lateral{h[0], h[1], h[2]}, medial{h[3], h[4], h[5]};
        for (int q = 0; q < 4; ++q)
            points[std::size_t(q)][j] = {double(j + 1),
                                         MedialValue(lateral, q, PressureUnit) - MedialValue(medial, q, PressureUnit)};
    }
}

void TMedialModel::ShowIndices(int m, int rows, int firstRow, int image)
{
    if (m < 1 || m > 2 || !Shown(m))
        return;
    // Counted only past the check above, so a measurement not shown adds nothing.
    ++IndexComputations;
    auto& index = Indices[std::size_t(m)];
    index = {};
    const TMeasure& x = Measures[std::size_t(m)];
    if (walkway_) {
        const int field = MedialWalkField(Quantity);
        const auto at = [&](const TRecords& list) {
            // An empty list gives no record: the index stays 0.
            if (list.empty() || image < 1)
                return 0.0;
            // Images count from 1, and one beyond the list reads the last record: image 56 in a
            // list of 20 takes index 19.
            return double(list[std::size_t(std::min<std::size_t>(std::size_t(image), list.size()) - 1)]
                              [std::size_t(field)]);
        };
        index[1] = at(IndexLists[std::size_t(m)]);
        index[2] = at(IndexLists[std::size_t(m + 2)]);
        return;
    }
    // Both measurements share one image number, so the shorter one stops at one past its own
    // count: with 40 stored, image 50 reads 41.
    const int e = std::min(x.Stored + 1, image);
    for (int foot : {1, 2}) {
        // Zeroed so that values the library does not write give an index of 0.
        float a[3] = {}, b[3] = {};
        lib_.ResultMedial(x.Handle, e, foot, firstRow, rows, a, b);
        index[std::size_t(foot)] = MedialIndex({a[0], a[1], a[2]}, {b[0], b[1], b[2]}, Quantity, PressureUnit);
    }
}

void TMedialModel::SelectQuantity(int quantity)
{
    Quantity = std::clamp(quantity, 0, 3);
    // The walkway indices are read from these lists, so they are refilled first.
    if (walkway_)
        RefillIndexLists();
    ShowIndices(1, ImageIndex);
    ShowIndices(2, ImageIndex);
}

int TMedialModel::boxList(int box) const
{
    // Boxes go by measurement and lists by foot, which swaps the middle two: box 2 (measurement 1,
    // foot 2) uses list 3, and box 3 uses list 2.
    static constexpr int lists[5] = {0, 1, 3, 2, 4};
    return lists[std::clamp(box, 0, 4)];
}

void TMedialModel::RefillIndexLists()
{
    IndexLists = {};
    for (int m : {1, 2}) {
        if (!Shown(m))
            continue;
        for (int box : {2 * m - 1, 2 * m})
            lib_.ResultLUItems(Measures[std::size_t(m)].Handle, kWalkRatio, StepChoice[std::size_t(box)],
                               IndexLists[std::size_t(boxList(box))]);
    }
}

void TMedialModel::ChooseStep(int box, int step)
{
    if (box < 1 || box > 4)
        return;
    const int m = box <= 2 ? 1 : 2, foot = box % 2 == 1 ? 1 : 2;
    if (!Shown(m))
        return;
    // Stored before ComputeCurves, which reads the step from here.
    StepChoice[std::size_t(box)] = std::clamp(step, 0, 2);
    ComputeCurves(m, foot);
    TRecords& list = IndexLists[std::size_t(boxList(box))];
    list.clear();
    lib_.ResultLUItems(Measures[std::size_t(m)].Handle, kWalkRatio, StepChoice[std::size_t(box)], list);
    ShowIndices(m, ImageIndex);
}

bool TMedialModel::DragTo(double bottomValue)
{
    const int a = MedialImageAt(bottomValue);
    if (a == ImageIndex)
        return false;
    ImageIndex = a;
    if (walkway_) {
        const TCurve& force = Curves[1][1][kMedialForce];
        const double last = force.isEmpty() ? 0 : force.last().x();
        // Beyond the last point of the first curve the walkway jumps to one past the current
        // slot's image count: with a last point at 20 and 30 images, dragging to 25 gives 31.
        if (a > last)
            ImageIndex = mesures_.Slots[std::size_t(std::clamp(int(mesures_.CurSlot), 1, 4))].NbImages + 1;
    }
    return true;
}

int TMedialModel::StepFoot(int m, int step) const
{
    const int first = FirstFoot[std::size_t(std::clamp(m, 1, 2))] == 2 ? 2 : 1;
    // Feet alternate from the first: starting on foot 2, steps 0, 1 and 2 are feet 2, 1 and 2.
    return step % 2 == 0 ? first : 3 - first;
}

std::pair<double, double> TMedialModel::ValueRange() const
{
    double low = 0, high = 0;
    bool any = false;
    for (int m : {1, 2}) {
        if (!Shown(m))
            continue;
        for (int foot : {1, 2})
            for (const QPointF& p : Curves[std::size_t(m)][std::size_t(foot)][std::size_t(Quantity)]) {
                low = any ? std::min(low, p.y()) : p.y();
                high = any ? std::max(high, p.y()) : p.y();
                any = true;
            }
    }
    // Values from -3 to 12 give -4 to 13. The margin keeps a height of at least 2 for flat curves,
    // and gives -1 to 1 when there are none.
    return {low - 1, high + 1};
}

double TMedialModel::LastImage() const
{
    // Starting at 1 keeps the axis from having no length when the curves hold only their first
    // point.
    double last = 1;
    for (int m : {1, 2})
        if (Shown(m))
            for (int foot : {1, 2})
                for (const QPointF& p : Curves[std::size_t(m)][std::size_t(foot)][std::size_t(Quantity)])
                    last = std::max(last, p.x());
    return last;
}

QString TMedialModel::ChartTitle(int foot, const QStringList& items) const
{
    const QString item = Quantity < items.size() ? items[Quantity] : QString();
    const QString suffix = Quantity == kMedialForce     ? QStringLiteral(" (N)")
                           : Quantity == kMedialSurface ? QStringLiteral(" (%1)").arg(UnitArea)
                                                        : QStringLiteral(" (%1)").arg(UnitPressure);
    const QString index = Msg(64847) + item + suffix;
    int shownFoot = foot;
    if (walkway_) {
        // Each measurement has its own step in the same chart, so with two shown no single foot
        // can name it.
        if (Shown(2))
            return index;
        shownFoot = StepFoot(1, StepChoice[std::size_t(foot == 1 ? 1 : 2)]);
    }
    return Msg(shownFoot == 2 ? 64871 : 64870) + " - " + index;
}

QString TMedialModel::IndexText(int m, int foot) const
{
    if (!Shown(m))
        return {};
    return MedialIndexText(Indices[std::size_t(m)][std::size_t(std::clamp(foot, 1, 2))]);
}

} // namespace norv::app
