// Dynamic step graphs: forces, surfaces, pressures, speeds, rotations and the three values
// together, for the left foot (top chart) and the right foot (bottom chart) of up to two dynamic
// measurements; the reference curves and the phase times.
#include "app/pages/graphes/graph.h"

#include "app/core/library.h"
#include "app/core/messages.h"
#include "app/core/mesures.h"
#include "app/core/units.h"
#include "app/data/datamodule.h"

#include <QCheckBox>
#include <QLabel>
#include <QLocale>
#include <QRadioButton>
#include <QToolButton>
#include <cmath>

namespace norv::app {

namespace {

// Without a legend panel the colour is default-built and so invalid, which BuildForcesGraph tests
// before it adds a curve.
QColor legendColour(QWidget* legend) { return legend ? legend->palette().color(QPalette::Window) : QColor(); }

// The first of images 1 .. last of a foot that has a centre of pressure (1 when none has): a plate
// that records from the operator's start holds empty images before the foot lands.
int FirstLoadedImage(int handle, int foot, int last)
{
    // Images count from 1, and a result of 1 from GetCgCoord is what marks a centre found. With
    // `last` at 0 the loop does not run and the fallback below answers.
    for (int j = 1; j <= last; ++j) {
        float x = 0, y = 0;
        if (Library().GetCgCoord(handle, j, foot, x, y) == 1)
            return j;
    }
    // The fallback is a usable image number, so callers can pass the result straight on without a
    // test.
    return 1;
}

} // namespace

void TfmGraph::BuildForcesGraph(int which, int kind)
{
    ResetCharts();
    const QString time = rbImg->isChecked() ? Msg(64867) : Msg(65052);
    X.bottom.title = Y.bottom.title = time;
    const QString left = Msg(64870), right = Msg(64871);
    if (kind == -1) {
        X.title = left;
        Y.title = right;
        for (TChartData* d : {&X, &Y}) {
            d->left.title = UnitPressure;
            d->right.visible = true;
            d->right.title = UnitArea;
            d->Line(1).rightAxis = true;
        }
    } else {
        // Both tables are indexed by `kind`, so their order must stay in step with the cases of
        // the switch below.
        const int names[4] = {64851, 64852, 64853, 64854};
        const QString units[4] = {"%", UnitArea, UnitPressure, UnitPressure};
        X.title = Msg(names[kind]) + " - " + left;
        Y.title = Msg(names[kind]) + " - " + right;
        X.left.title = Y.left.title = units[kind];
    }
    for (int i = 1; i <= 2; ++i) {
        const int handle = DynHandles[std::size_t(i)];
        if ((which != -1 && which != i) || handle <= 0)
            continue;
        const bool combined = kind == -1;
        if (ButtonHidden(i))
            continue;
        // The combined graph colours its lines by quantity, from the legend panels, so the
        // measurement's own colour serves the single-quantity graphs alone.
        const QColor colour = combined ? grX->Readable(legendColour(P_Leg[1])) : colourOf(i);
        if (!colour.isValid())
            continue;
        const double frequency = Library().GetFreq(handle);
        if (combined) {
            for (int s = 1; s <= 3; ++s)
                for (TChartData* d : {&X, &Y}) {
                    d->Line(s).active = true;
                    d->Line(s).colour = grX->Readable(legendColour(P_Leg[std::size_t(s)]));
                }
        } else {
            X.Line(i).active = Y.Line(i).active = true;
            X.Line(i).colour = Y.Line(i).colour = colour;
        }
        const int n = Library().NbImg(handle);
        std::vector<double> forceL, forceR;
        for (int j = 1; j <= n; ++j) {
            // Both arrays start at zero for each image, so nothing is carried over from the image
            // before.
            float l[3] = {}, r[3] = {};
            Library().Result(handle, j, 1, l);
            Library().Result(handle, j, 2, r);
            const double t = abscissa(j, frequency, true);
            switch (kind) {
            case 0:
                // Force is the product of values 0 and 2, the ones plotted below as area and
                // pressure. It is held back instead of plotted, because the percentage needs the
                // largest force of the whole measurement first.
                forceL.push_back(double(l[0]) * l[2]);
                forceR.push_back(double(r[0]) * r[2]);
                break;
            case 1:
            case 2:
            case 3: {
                // The order of the menu differs from that of the result array: kind 1 reads value
                // 0, kind 2 reads value 2 and kind 3 reads value 1.
                const int v = kind == 1 ? 0 : kind == 2 ? 2 : 1;
                X.Line(i).Add(t, l[v]);
                Y.Line(i).Add(t, r[v]);
                break;
            }
            default:
                X.Line(1).Add(t, l[0]);
                Y.Line(1).Add(t, r[0]);
                X.Line(2).Add(t, l[2]);
                Y.Line(2).Add(t, r[2]);
                X.Line(3).Add(t, l[1]);
                Y.Line(3).Add(t, r[1]);
            }
        }
        if (kind == 0) {
            // Both feet are shares of the measurement's largest force.
            double largest = 0;
            // One maximum is taken over both feet, so the two charts can be compared: with a peak
            // of 800 on the left foot, 400 on the right foot plots as 50 %. Two measurements are
            // scaled separately, each to its own peak.
            for (double f : forceL)
                largest = std::max(largest, f);
            for (double f : forceR)
                largest = std::max(largest, f);
            // A measurement without any force would divide by zero; with 1 instead, its curve
            // stays flat at 0 %.
            ForceMax = float(largest == 0 ? 1 : largest);
            for (int j = 1; j <= n; ++j) {
                const double t = abscissa(j, frequency, true);
                X.Line(i).Add(t, forceL[std::size_t(j - 1)] * 100 / ForceMax);
                Y.Line(i).Add(t, forceR[std::size_t(j - 1)] * 100 / ForceMax);
            }
        }
    }
}

// Plots a smoothed speed of the centre of pressure along x, left foot in X and right foot in Y.
// Here 255 stands for both measurements, where BuildForcesGraph uses -1.
void TfmGraph::BuildSpeedGraph(int which)
{
    ResetCharts();
    X.title = Msg(64855) + " - " + Msg(64870);
    Y.title = Msg(64855) + " - " + Msg(64871);
    X.left.title = Y.left.title = UnitSpeed;
    X.bottom.title = Y.bottom.title = rbImg->isChecked() ? Msg(64867) : Msg(65052);
    for (int i = 1; i <= 2; ++i) {
        const int handle = DynHandles[std::size_t(i)];
        const QColor colour = colourOf(i);
        if ((which != 255 && which != i) || handle <= 0 || !colour.isValid())
            continue;
        const double frequency = Library().GetFreq(handle);
        for (int foot = 1; foot <= 2; ++foot) {
            TSeriesData& s = (foot == 1 ? X : Y).Line(i);
            s.active = true;
            s.colour = colour;
            // These two points at zero seed the smoothing below, which reads back the last two
            // points of the series. They must be there before the loop, and they are the whole
            // curve when the foot has too few images.
            s.Add(0, 0);
            s.Add(1, 0);
            float x0 = 0, y0 = 0;
            Library().GetCgCoord(handle, 1, foot, x0, y0); // loads the measurement for the next question
            const int n = Library().GetLastValidImgDyn(foot);
            // Needs two images for a difference, and a positive frequency because the duration
            // divides by it.
            if (n < 2 || frequency <= 0)
                continue;
            const double duration = n / frequency;
            std::vector<double> v(std::size_t(n) + 1, 0.0);
            // The step runs from its first image with a centre: images before the foot lands have
            // none, and their 0 would pass for a leap of the centre.
            const int first = FirstLoadedImage(handle, foot, n);
            float prevX = 0, unused = 0;
            Library().GetCgCoord(handle, first, foot, prevX, unused);
            for (int j = first + 1; j <= n; ++j) {
                float x = 0;
                // An image without a centre is left out and prevX keeps its value, so the next
                // difference spans the gap.
                if (Library().GetCgCoord(handle, j, foot, x, unused) != 1)
                    continue;
                // The step in x is scaled by the duration of the measurement, not by the time
                // between images. With 50 images at 100 Hz the duration is 0.5, so a step from 10
                // to 9.5 gives 0.5 / 0.5 * 20 = 20.
                v[std::size_t(j - 1)] = (prevX - x) / duration * 20;
                prevX = x;
                // The first difference, at first + 1, is computed but gets no point; plotting
                // starts one image later.
                if (j >= first + 2) {
                    const double ya = s.points.last().y(), yb = s.points[s.points.size() - 2].y();
                    // Recursive smoothing: the new point is the last one plus (|v| - the one
                    // before it) / 3.4. From the two zero seeds, a steady |v| of 20 gives about
                    // 5.9, then 11.8, then 15.9, and settles around 20. The absolute value makes
                    // the direction of travel irrelevant.
                    s.Add(abscissa(j, frequency, true), (3.4 * ya + std::fabs(v[std::size_t(j - 1)]) - yb) / 3.4);
                }
            }
        }
    }
}

// Plots how far the centre of pressure has moved in x since the foot landed, with 255 again
// standing for both measurements.
void TfmGraph::BuildRotationGraph(int which)
{
    ResetCharts();
    X.title = Msg(64856) + " - " + Msg(64870);
    Y.title = Msg(64856) + " - " + Msg(64871);
    X.left.title = Y.left.title = UnitLength;
    X.bottom.title = Y.bottom.title = rbImg->isChecked() ? Msg(64867) : Msg(65052);
    for (int i = 1; i <= 2; ++i) {
        const int handle = DynHandles[std::size_t(i)];
        const QColor colour = colourOf(i);
        if ((which != 255 && which != i) || handle <= 0 || !colour.isValid())
            continue;
        const double frequency = Library().GetFreq(handle);
        for (int foot = 1; foot <= 2; ++foot) {
            TSeriesData& s = (foot == 1 ? X : Y).Line(i);
            s.active = true;
            s.colour = colour;
            float x0 = 0, unused = 0;
            Library().GetCgCoord(handle, 1, foot, x0, unused); // loads the measurement for the next question
            const int n = Library().GetLastValidImgDyn(foot);
            // Measured from the first contact; images without a centre have no point.
            Library().GetCgCoord(handle, FirstLoadedImage(handle, foot, n), foot, x0, unused);
            for (int j = 1; j <= n; ++j) {
                float x = 0;
                // The sign is turned round, so a fall in x plots upwards: with a first contact at
                // 12, an x of 10 gives 2. The first contact itself plots at 0.
                if (Library().GetCgCoord(handle, j, foot, x, unused) == 1)
                    s.Add(abscissa(j, frequency, true), -(x - x0));
            }
        }
    }
}

// Rebuilds both charts for the selected dynamic graph. The order matters: the builder fills the
// series, the axes are then fixed from their extremes, the reference curves are added, and Render
// draws the result.
void TfmGraph::rgGraphDynClick(bool user)
{
    lX->clear();
    lY->clear();
    if (user)
        UndoZoom();
    // The combined graph and the reference curves work on one measurement: the second when the
    // first slot button exists and is not checked, otherwise the first.
    const int which = B_Graph[1] && !B_Graph[1]->isChecked() ? 2 : 1;
    const int choice = rgGraphDyn->ItemIndex();
    if (choice >= 0 && choice <= 3)
        BuildForcesGraph(-1, choice);
    else if (choice == 4)
        BuildSpeedGraph(255);
    else if (choice == 5)
        BuildRotationGraph(255);
    else if (choice == 6)
        BuildForcesGraph(which, -1);
    else
        ResetCharts();

    if (choice >= 0) {
        // Both feet get the same left range, so their heights can be compared by eye. A chart
        // without data counts as 0, and the 2 % margin keeps the peak off the frame: a peak of 50
        // gives an axis up to 51.
        const double high = std::max(X.AxisMax(false).value_or(0), Y.AxisMax(false).value_or(0));
        double low = 0;
        if (choice == 5)
            low = 0.98 * std::min(X.AxisMin(false).value_or(0), Y.AxisMin(false).value_or(0));
        X.left.Fix(low, 1.02 * high);
        Y.left.Fix(low, 1.02 * high);
        if (choice == 4 || choice == 5) {
            // The two feet may end at different images, so the longer one sets the time axis of
            // both charts.
            const double last = std::max(X.LargestX().value_or(0), Y.LargestX().value_or(0));
            X.bottom.Fix(0, last);
            Y.bottom.Fix(0, last);
        }
        if (choice == 6) {
            // The right axis carries the area line of the combined graph and needs its own shared
            // range, as the left one is in pressure units.
            const double right = std::max(X.AxisMax(true).value_or(0), Y.AxisMax(true).value_or(0));
            X.right.Fix(0, 1.02 * right);
            Y.right.Fix(0, 1.02 * right);
        }
        // Force (0) and the combined graph (6) have no reference curves. Loading comes after the
        // axes are fixed, so the curves added here do not widen the range.
        if (choice >= 1 && choice <= 5)
            LoadReferenceCurves(which);
    }
    Render();
    if (ChartMode == 3)
        Pop2GraphesClick();
    UpdatePanels();
}

// Reads the reference minimum and maximum for the selected graph from the table. `which` matters
// for its frequency, which turns row numbers into times.
void TfmGraph::LoadReferenceCurves(int which)
{
    // The old points go first, because the curves are reloaded at every move and would otherwise
    // pile up in the series.
    for (TChartData* d : {&X, &Y})
        for (int i : {kMinRef, kMaxRef})
            d->series[std::size_t(i)].points.clear();
    const int handle = DynHandles[std::size_t(which)];
    const double frequency = handle > 0 ? Library().GetFreq(handle) : 0;
    const int choice = rgGraphDyn->ItemIndex();
    if (F_Data && choice >= 1) {
        db::Table& t = F_Data->TRef;
        // Reference types count from 0 and start at the second graph choice: choice 1 reads Type 0
        // and choice 5 reads Type 4.
        t.setFilter(QString("Type=%1").arg(choice - 1));
        t.setFiltered(true);
        // Rows are numbered from 1, except for the speed graph, where the first row falls on image
        // 2.
        int k = choice == 4 ? 1 : 0;
        for (bool more = t.first(); more; more = t.next()) {
            ++k;
            // The position is the image number when the axis shows images or no frequency is
            // known, otherwise milliseconds: row 5 at 100 Hz falls at 50 ms.
            const double time = rbImg->isChecked() || frequency == 0 ? k : k * 1000.0 / frequency;
            const double high = t.asFloat("MaxVal"), low = t.asFloat("MinVal");
            // The scales are worked into the points themselves, index 0 for the left foot and 1
            // for the right, so a change of scale shows after a reload.
            X.series[kMaxRef].Add(time * RefScaleX[0], high * RefScaleY[0]);
            X.series[kMinRef].Add(time * RefScaleX[0], low * RefScaleY[0]);
            Y.series[kMaxRef].Add(time * RefScaleX[1], high * RefScaleY[1]);
            Y.series[kMinRef].Add(time * RefScaleX[1], low * RefScaleY[1]);
        }
    }
    // Sets the visibility from the check box and draws the charts, so callers need no Render of
    // their own for the curves.
    cbRefClick();
}

// Switches the curves on or off through their active flag. Their points stay loaded, so ticking
// the box again needs no reading of the table.
void TfmGraph::cbRefClick()
{
    const int choice = rgGraphDyn->ItemIndex();
    for (TChartData* d : {&X, &Y})
        for (int i : {kMinRef, kMaxRef})
            d->series[std::size_t(i)].active = cbRef->isChecked() && choice >= 1 && choice <= 5;
    Render();
}

// Stretches or shrinks the reference curves of one foot. Tags 0 to 3 are the left foot and 4 to 7
// the right; within each four the order is narrower, higher, wider, lower. Tag 6 widens the right
// foot's curves: from a scale of 1 to 1.05, a point at 200 ms moves to 210 ms.
void TfmGraph::btMoveClick(int tag)
{
    if (!cbRef->isChecked())
        return;
    const int foot = tag < 4 ? 0 : 1;
    switch (tag % 4) {
    case 0:
        RefScaleX[foot] -= 0.05f;
        break;
    case 1:
        RefScaleY[foot] += 0.05f;
        break;
    case 2:
        RefScaleX[foot] += 0.05f;
        break;
    default:
        RefScaleY[foot] -= 0.05f;
    }
    LoadReferenceCurves(B_Graph[1] && !B_Graph[1]->isChecked() ? 2 : 1);
}

// Puts the set times in ascending order and stops at the first one that is not positive, so unset
// times stay at the end. After a swap it starts again from the front, since the smaller value may
// have to move further: {1, 30, 12, 50} becomes {1, 12, 30, 50}.
void TfmGraph::SortPhaseTimes(int (&m)[4])
{
    for (int i = 0; i < 3 && m[i] > 0 && m[i + 1] > 0;) {
        if (m[i] > m[i + 1]) {
            std::swap(m[i], m[i + 1]);
            i = 0;
        } else {
            ++i;
        }
    }
}

// Records a phase limit of one foot in the current slot. The first call sets the second time; the
// next sets the third and closes the step with the last image. With 50 images, calls for 30 and
// then 12 give 1, 12, 30, 50. Image 1 is refused because it is the fixed start.
void TfmGraph::SetPhaseTime(int foot, int image)
{
    if (image <= 1 || !Mesures)
        return;
    const int slot = curSlot();
    const int handle = Mesures->Slots[std::size_t(slot)].Handle;
    int m[4] = {};
    Library().GetTimeDyn(handle, foot, m);
    // A fourth time means the phases are complete; RazClick must clear them before new ones are
    // accepted.
    if (m[3] > 0)
        return;
    m[0] = 1;
    if (m[1] <= 0) {
        m[1] = image;
    } else if (m[2] <= 0) {
        m[2] = image;
        m[3] = Mesures->Slots[std::size_t(slot)].NbImages;
    }
    SortPhaseTimes(m);
    // The array counts from 0 but SetTimeDyn numbers the times from 1. The four are written back
    // together because sorting may have moved them.
    for (int k = 0; k < 4; ++k)
        Library().SetTimeDyn(handle, foot, k + 1, m[k]);
    ShowPhases();
}

void TfmGraph::RazClick(int foot)
{
    if (!Mesures)
        return;
    // -1 reads as unset everywhere here, where times are tested for being above 0, so the next
    // SetPhaseTime starts afresh.
    for (int k = 1; k <= 4; ++k)
        Library().SetTimeDyn(Mesures->Slots[std::size_t(curSlot())].Handle, foot, k, -1);
    ShowPhases();
}

// Turns an image count into text, either as a share of the measurement or as milliseconds. With 50
// images and a delay of 10, a value of 12 reads 24 % or 120 ms. Unset values give an empty text,
// as does a percentage without images.
QString TfmGraph::PhaseText(int value, float delay) const
{
    if (value <= 0)
        return {};
    if (cbPC->isChecked()) {
        const int images = Mesures ? Mesures->Slots[std::size_t(curSlot())].NbImages : 0;
        return images > 0 ? QLocale().toString(double(value) / images * 100, 'f', 1) + " %" : QString();
    }
    return QString::number(std::lrint(value * double(delay))) + " ms";
}

void TfmGraph::ShowPhases()
{
    if (!Mesures || Mesures->Slots[std::size_t(curSlot())].NbImages <= 0)
        return;
    const int handle = Mesures->Slots[std::size_t(curSlot())].Handle;
    const float delay = Library().GetDelaiImage(handle);
    // The times are kept in members as well as shown in the labels.
    Library().GetTimeDyn(handle, 1, PhaseTimesLeft);
    Library().GetTimeDyn(handle, 2, PhaseTimesRight);
    auto fill = [&](const int (&t)[4], std::array<QLabel*, 4>& times, std::array<QLabel*, 3>& phases) {
        for (int k = 0; k < 4; ++k)
            times[std::size_t(k)]->setText(PhaseText(t[k], delay));
        // A phase is the gap between two neighbouring times and stays blank unless both are set.
        // Times 1, 12, 30, 50 with a delay of 10 give 110, 180 and 200 ms.
        for (int k = 0; k < 3; ++k)
            phases[std::size_t(k)]->setText(t[k] > 0 && t[k + 1] > 0 ? PhaseText(t[k + 1] - t[k], delay) : QString());
    };
    fill(PhaseTimesLeft, TG, PhG);
    fill(PhaseTimesRight, TD, PhD);
    // A repaint is enough, since the series and axes have not changed.
    grX->viewport()->update();
    grY->viewport()->update();
}

} // namespace norv::app
