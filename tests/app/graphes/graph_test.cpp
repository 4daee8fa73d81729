// The graphs form against the library's answers played by a fake: the limits of analysis,
// histogram counts, sector arrays, phase times, forces, walkway curves, chart layout, pen width,
// saving and printing.
#include "appenv.h"

#include "app/core/define.h"
#include "app/core/mesures.h"
#include "app/core/settings.h"
#include "app/pages/graphes/graph.h"
#include "app/reports/report.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QImage>
#include <QFile>
#include <QLabel>
#include <QLineSeries>
#include <QLocale>
#include <QMenu>
#include <QRadioButton>
#include <QButtonGroup>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <utility>

using namespace norv::app;

namespace {

// Answers the form's library calls from plain members that a test fills in beforehand or changes
// between two builds. Calls that matter to a test, such as cuts and phase times, are recorded in
// the same members, so a test can check what the form asked for.
struct GraphLibrary : norv::test::FakeLibrary {
    // Recordings: image count.
    QMap<int, int> images;
    // A recording that was not entered counts 0 images.
    int NbImg(int id) override { return images.value(id); }
    int GetFreq(int) override { return 50; }
    // Each cut asked for is kept in order, which lets a test check both the last limits and that
    // no further call was made.
    QList<QPair<float, float>> cuts;
    int CutPosturo(float start, float end) override
    {
        cuts << qMakePair(start, end);
        return 1;
    }
    int CalculPost(int, int, float*, float*) override { return 1; }

    // Histogram counts and sector points of the posturology handles.
    std::uint16_t histogramPeak = 40000;
    QList<int> sectorHandles; // handles that answer the sector histogram
    int GraphPost(int handle, int graph, int, void* s1, int bytes1, void* s2, int) override
    {
        // The counts are 16-bit, hence the byte size halved. Position 480 is the centre of the
        // histogram, so the peak sits at abscissa 5. The second buffer is filled to the size of
        // the first and must be at least as long.
        if (graph == 1 || graph == 6) {
            auto* x = static_cast<std::uint16_t*>(s1);
            std::fill(x, x + bytes1 / 2, 0);
            x[480 + 5] = histogramPeak;
            std::fill(static_cast<std::uint16_t*>(s2), static_cast<std::uint16_t*>(s2) + bytes1 / 2, 1);
            return 1;
        }
        // The handle received here is the slot's `PostHandle`, so recording 11 has to be listed as
        // 111. An unlisted handle fails without touching the buffers, which is how a test makes
        // one slot's fetch fail.
        if (graph == 2) {
            if (!sectorHandles.contains(handle))
                return -2;
            std::fill(static_cast<float*>(s1), static_cast<float*>(s1) + 37, 3.0f);
            std::fill(static_cast<float*>(s2), static_cast<float*>(s2) + 37, 4.0f);
            return 1;
        }
        return -1;
    }

    // Phase times by recording and foot.
    QMap<QPair<int, int>, std::array<int, 4>> times;
    float delay = 5;
    bool GetTimeDyn(int id, int foot, int (&t)[4]) override
    {
        // Looks the foot up without inserting it, so a foot whose times were merely read stays
        // absent from the map; the phase test relies on that to see that nothing was written.
        const auto v = times.value(qMakePair(id, foot), std::array<int, 4>{-1, -1, -1, -1});
        std::copy(v.begin(), v.end(), t);
        return true;
    }
    bool SetTimeDyn(int id, int foot, int index, int value) override
    {
        auto& v = times[qMakePair(id, foot)];
        if (!times.contains(qMakePair(id, foot)))
            v = {-1, -1, -1, -1};
        // The library counts the four times from 1, the array from 0.
        v[std::size_t(index - 1)] = value;
        return true;
    }
    float GetDelaiImage(int) override { return delay; }

    // The last image of a dynamic foot that holds load.
    int lastValid = 0;
    int GetLastValidImgDyn(int) override { return lastValid; }

    // Whole-plate centres of pressure by image; an image without one answers -2.
    QMap<int, QPointF> centres;
    int GetCgCoord(int, int image, int, float& x, float& y) override
    {
        // The coordinates are left untouched in this case, so the caller has to go by the return
        // value.
        if (!centres.contains(image))
            return -2;
        x = float(centres[image].x());
        y = float(centres[image].y());
        return 1;
    }

    // Per-image results of each foot: surface, maximum and mean pressure.
    std::function<std::array<float, 3>(int image, int part)> result = [](int, int) {
        return std::array<float, 3>{0, 0, 0};
    };
    int Result(int, int image, int part, float (&v)[3]) override
    {
        const auto r = result(image, part);
        std::copy(r.begin(), r.end(), v);
        return 1;
    }

    // Walkway lists of the first-contact foot (0) and the other (1).
    std::vector<std::array<float, 6>> walk[2];
    int firstFoot = 1;
    int ResultLU(int, int foot, std::vector<std::array<float, 6>>& records) override
    {
        // `foot` is used directly as an index and must be 0 or 1. An empty list is handed over
        // together with a failure code.
        records = walk[foot];
        return records.empty() ? -1 : 1;
    }
    int GetSummaryLU(int, int& first) override
    {
        first = firstFoot;
        return 1;
    }
};

// Slots are filled by hand and the form is driven through its own methods, with the library's
// answers coming from `lib`. No recording or database is needed.
class Graphs : public ::testing::Test {
protected:
    Graphs()
    {
        // The form member is already constructed when this body runs, so the reload affects what
        // the tests do next and not what the form read while being built.
        AppSettings().load();
        form.Attach(&m);
        // Loaded slots are red and the others get an invalid colour, which marks a slot as having
        // nothing to draw.
        form.SlotColor = [this](int slot, int) { return m.IsLoaded(slot) ? QColor(Qt::red) : QColor(); };
    }
    void showBlueStabilograms();
    // Fills the slot directly instead of going through `LoadMesure`, and gives the library the
    // same image count so both agree. `frequency` must not be 0. Example: handle 11 with 200
    // images at 50 Hz gets post handle 111 and a duration of 200 * 1000 / 50 = 4000 ms.
    void load(int slot, char kind, int handle, int images, int frequency = 50)
    {
        m.Slots[std::size_t(slot)].Handle = handle;
        m.Slots[std::size_t(slot)].PostHandle = handle + 100;
        m.Slots[std::size_t(slot)].TypeMes = kind;
        m.Slots[std::size_t(slot)].NbImages = images;
        m.Slots[std::size_t(slot)].Frequency = std::int16_t(frequency);
        m.Slots[std::size_t(slot)].Duration = images * 1000 / frequency;
        lib.images[handle] = images;
        ++m.LoadedCount;
    }

    // The order of these members matters: the environment comes before any widget, the library
    // before the scope that installs it, and the measurements before the form attached to them.
    // Destruction runs the other way round, so the form goes first.
    norv::test::AppEnv env;
    GraphLibrary lib;
    ScopedLibrary scoped{lib};
    TMesures m{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    TfmGraph form;
};

TEST_F(Graphs, LimitsOfAnalysisAreCompletedSwappedAndCutTheSlots)
{
    load(1, 'C', 11, 200);  // 4 s at 50 Hz
    load(2, 'C', 12, 100);
    struct Case {
        float start, end;
        float keptStart, keptEnd;
        int images1, images2;
    };
    // First case: an end of 0 becomes 4 s, and 3 s at 50 Hz give 150 images, held to the 100 that
    // slot 2 has. Second case: 3.0 and 1.5 are exchanged, and 1.5 s give 75 images in both slots.
    const Case cases[] = {
        {1.0f, 0.0f, 1.0f, 4.0f, 150, 100}, // the end is the recording's duration
        {3.0f, 1.5f, 1.5f, 3.0f, 75, 75},   // swapped
    };
    for (const Case& c : cases) {
        // Applying the limits disables the button, so each case enables it again to start from the
        // same state.
        form.B_Limit_OK->setEnabled(true);
        form.CutStart = c.start;
        form.CutEnd = c.end;
        form.LimitClick(0);
        EXPECT_EQ(lib.cuts.last(), qMakePair(c.keptStart, c.keptEnd));
        EXPECT_EQ(m.Slots[1].NbImages, c.images1);
        EXPECT_EQ(m.Slots[2].NbImages, c.images2) << "never more than the recording";
        EXPECT_FALSE(form.B_Limit_OK->isEnabled());
        EXPECT_FALSE(form.cbDeb->isEnabled());
    }
    // "Annuler" gives the whole recordings back.
    form.LimitClick(1);
    EXPECT_EQ(lib.cuts.last(), qMakePair(0.0f, 0.0f));
    EXPECT_EQ(m.Slots[1].NbImages, 200);
    EXPECT_TRUE(form.B_Limit_OK->isEnabled());
    // Without a limit nothing happens.
    const auto before = lib.cuts.size();
    // The number of calls is compared rather than the last limits, because a needless call could
    // repeat the (0, 0) already logged by the cancel.
    form.LimitClick(0);
    EXPECT_EQ(lib.cuts.size(), before);
}

TEST_F(Graphs, DeviationLeavesOutImagesWithoutACentreAndStartsAtTheFirstCentre)
{
    load(1, 'P', 21, 5, 10);
    m.CurSlot = 1;
    // Image 1: nobody on the plate yet; image 4 has no centre either.
    lib.centres = {{2, QPointF(100, 50)}, {3, QPointF(104, 47)}, {5, QPointF(98, 55)}};
    // Puts image numbers on the abscissa instead of times, so the expected points can be whole
    // numbers.
    form.rbImg->setChecked(true);
    form.BuildDeviationGraph();
    // Image 2 is the first with a centre and becomes the origin (100, 50). Image 3 at (104, 47)
    // then gives 4 and -3, image 5 at (98, 55) gives -2 and 5. The abscissa is the image number
    // less one, and the gap left by image 4 is kept.
    EXPECT_EQ(form.X.Line(1).points, (QList<QPointF>{{1, 0}, {2, 4}, {4, -2}}));
    EXPECT_EQ(form.Y.Line(1).points, (QList<QPointF>{{1, 0}, {2, -3}, {4, 5}}));

    // A recording with no centre at all draws nothing, whatever the graph before it.
    lib.centres.clear();
    form.BuildDeviationGraph();
    EXPECT_TRUE(form.X.Line(1).points.isEmpty());
    // The build before this one left 100 here; an origin kept from it would shift whatever is
    // drawn next.
    EXPECT_EQ(form.DevOriginX, 0.0f);
}

TEST_F(Graphs, HistogramCountsAboveSignedRangeStayPositive)
{
    load(1, 'C', 11, 100);
    form.BuildHistogramGraph(255);
    const TSeriesData& s = form.X.Line(1);
    // The abscissas run from -480 to 480, which makes 961 points, and index 485 is abscissa 5. The
    // peak of 40000 exceeds 32767, so reading the counts as signed 16-bit values would turn it
    // into -25536.
    ASSERT_EQ(s.points.size(), 961);
    EXPECT_EQ(s.points.first().x(), -480);
    EXPECT_EQ(s.points[485], QPointF(5, 40000));
    EXPECT_FALSE(form.X.Line(2).active);
}

TEST_F(Graphs, SectorArraysOfSlotsNotFetchedAreCleared)
{
    load(1, 'C', 11, 100);
    load(2, 'C', 12, 100);
    lib.sectorHandles = {111, 112};
    // The first build succeeds for both slots on purpose: slot 2 must hold real values before its
    // failure in the second build can show that they are wiped rather than kept.
    form.BuildSectorHistogram();
    EXPECT_EQ(form.SectorX[2][7], 3.0);
    lib.sectorHandles = {111}; // slot 2 fails now
    form.BuildSectorHistogram();
    EXPECT_EQ(form.SectorX[1][7], 3.0);
    EXPECT_EQ(form.SectorX[2][7], 0.0);
    EXPECT_EQ(form.SectorY[2][7], 0.0);
}

TEST_F(Graphs, PhaseClicksAreSortedAndShownInMillisecondsAndPercent)
{
    // A dynamic measurement occupies two slots with the same handle, one per foot, so both are
    // loaded with 21.
    load(1, 'D', 21, 100);
    load(2, 'D', 21, 100);
    form.SetPhaseTime(1, 30);
    form.SetPhaseTime(1, 10); // before the first: sorted
    // The outer times are the first image and the last of 100; the two clicked images lie between
    // them in rising order, although 30 was clicked before 10.
    EXPECT_EQ(lib.times[qMakePair(21, 1)], (std::array<int, 4>{1, 10, 30, 100}));
    form.SetPhaseTime(1, 50); // all four set: nothing
    EXPECT_EQ(lib.times[qMakePair(21, 1)], (std::array<int, 4>{1, 10, 30, 100}));
    form.SetPhaseTime(2, 1); // the first image is no phase time
    EXPECT_FALSE(lib.times.contains(qMakePair(21, 2)));

    // Images are 5 ms apart: the second time, image 10, shows as 50 ms, and the phase from image
    // 10 to image 30 lasts 20 * 5 = 100 ms.
    EXPECT_EQ(form.TG[1]->text(), "50 ms");
    EXPECT_EQ(form.PhG[1]->text(), "100 ms");
    EXPECT_EQ(form.TD[0]->text(), "");
    const QLocale saved;
    // The percentage is written with the decimal separator of the default locale, so a locale with
    // a comma is set for this part. It applies to the whole process, hence the copy taken before
    // and restored after.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    form.cbPC->setChecked(true);
    // Written straight into the library, past the form, so `ShowPhases` has to be called for the
    // labels to follow. Image 25 of 100 gives 25,0 %; the third time is still -1, so the phase
    // that ends there stays blank.
    lib.times[qMakePair(21, 2)] = {1, 25, -1, -1};
    form.ShowPhases();
    EXPECT_EQ(form.TD[1]->text(), "25,0 %");
    EXPECT_EQ(form.PhD[1]->text(), "") << "a phase needs both of its times";
    QLocale::setDefault(saved);

    form.RazClick(1);
    EXPECT_EQ(lib.times[qMakePair(21, 1)], (std::array<int, 4>{-1, -1, -1, -1}));
    EXPECT_EQ(form.TG[0]->text(), "");
}

TEST_F(Graphs, ForcesShareTheLargestForceOfTheMeasurementAndZeroForcesPlotZeros)
{
    load(1, 'D', 21, 4);
    load(2, 'D', 21, 4);
    // Set by hand because `UpdateSlotButtons`, which normally fills it, is not called in this
    // test.
    form.DynHandles[1] = 21;
    form.BuildForcesGraph(-1, 0);
    // With no force at all the maximum is taken as 1, so the percentages are 0 / 1 rather than a
    // division by zero.
    EXPECT_EQ(form.ForceMax, 1.0f);
    ASSERT_EQ(form.X.Line(1).points.size(), 4);
    for (const QPointF& p : form.X.Line(1).points + form.Y.Line(1).points)
        EXPECT_EQ(p.y(), 0.0);

    // Force = surface x mean pressure; the right foot's largest force is the 100 %.
    lib.result = [](int image, int part) {
        // At image 4 the surface is 4: the right foot has 4 * 2 = 8, which is the shared maximum,
        // and the left foot 4 * 1 = 4, hence 50 % on its chart. A maximum per foot would put both
        // at 100.
        return std::array<float, 3>{float(image), 0, part == 2 ? 2.0f : 1.0f};
    };
    form.BuildForcesGraph(-1, 0);
    EXPECT_EQ(form.ForceMax, 8.0f);
    EXPECT_EQ(form.Y.Line(1).points.last(), QPointF(4, 100));
    EXPECT_EQ(form.X.Line(1).points.last(), QPointF(4, 50));
}

// A foot recorded from before it landed: its speeds and rotations start at its first centre of
// pressure, and the images without one have no point.
TEST_F(Graphs, SpeedsAndRotationsOfAFootStartAtItsFirstContact)
{
    load(1, 'D', 21, 6);
    form.DynHandles[1] = 21;
    form.rbImg->setChecked(true);
    lib.lastValid = 6;
    lib.centres = {{3, QPointF(10, 5)}, {4, QPointF(12, 5)}, {5, QPointF(15, 5)}, {6, QPointF(16, 5)}};
    form.BuildRotationGraph(255);
    // The values are the first centre less the current one: 10 - 12 = -2, 10 - 15 = -5, 10 - 16 =
    // -6. The abscissa is the image number itself, so the curve begins at 3.
    EXPECT_EQ(form.X.Line(1).points, (QList<QPointF>{{3, 0}, {4, -2}, {5, -5}, {6, -6}}));
    form.BuildSpeedGraph(255);
    // Two zeros, then from the contact's third image on: D = 6 / 50 s, v = dx / D x 20.
    const QList<QPointF> speeds = form.X.Line(1).points;
    ASSERT_EQ(speeds.size(), 4);
    EXPECT_EQ(speeds[0], QPointF(0, 0));
    EXPECT_EQ(speeds[1], QPointF(1, 0));
    EXPECT_EQ(speeds[2].x(), 5);
    // The first speed belongs to image 5, the third with a centre: dx is 15 - 12 = 3 and D is 6
    // images / 50 Hz = 0.12 s. The comparison allows a small gap because the form works with
    // floats.
    EXPECT_NEAR(speeds[2].y(), 3 / 0.12 * 20 / 3.4, 1e-3);
    EXPECT_EQ(speeds[3].x(), 6);
}

// A right click on the slot button of a dynamic or walkway measurement hides its curves and its
// colour panel; the choice moves to a shown button; a second right click shows it again.
TEST_F(Graphs, ARightClickHidesTheCurvesOfADynamicOrWalkwayMeasurement)
{
    // The group is exclusive, so checking one button releases the others, and the test of the
    // moved choice depends on it. Buttons and panels belong to the form, which deletes them.
    auto* group = new QButtonGroup(&form); // one button down, as on the page
    for (int n = 1; n <= 4; ++n) {
        auto* b = new QToolButton(&form);
        b->setCheckable(true);
        group->addButton(b);
        form.B_Graph[std::size_t(n)] = b;
        form.P_Graph[std::size_t(n)] = new QWidget(&form);
    }
    for (int i = 0; i < 5; ++i)
        lib.walk[0].push_back({float(10 * i), 1, 2, 0, 0, float(i)});
    lib.result = [](int image, int) { return std::array<float, 3>{float(image), 0, 1.0f}; };
    const struct {
        char kind;
        std::array<int, 2> firstSlots; // of the two measurements
        std::function<void()> build;
    } cases[] = {
        {'D', {1, 3}, [this] { form.BuildForcesGraph(-1, 0); }},
        {'T', {1, 2}, [this] { form.BuildTrackGraph(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        for (int slot = 1; slot <= 4; ++slot)
            m.Slots[std::size_t(slot)] = {};
        for (int slot : c.firstSlots) {
            load(slot, c.kind, 20 + slot, 4);
            if (c.kind == 'D')
                load(slot + 1, c.kind, 20 + slot, 4);
        }
        m.CurSlot = 1;
        // Hidden buttons persist in the form, so they are cleared along with the slots before the
        // next kind.
        form.HiddenButtons = {};
        form.UpdateSlotButtons();
        form.B_Graph[2]->setChecked(true);
        c.build();
        // There must be a curve to hide, otherwise the emptiness checked after the toggle would
        // prove nothing.
        ASSERT_FALSE(form.X.Line(2).points.isEmpty());
        form.ToggleSlotShown(2);
        EXPECT_TRUE(form.ButtonHidden(2));
        EXPECT_TRUE(form.P_Graph[2]->isHidden());
        EXPECT_TRUE(form.B_Graph[1]->isChecked()) << "the choice moved to the shown button";
        c.build();
        EXPECT_TRUE(form.X.Line(2).points.isEmpty());
        EXPECT_FALSE(form.X.Line(1).points.isEmpty());
        form.ToggleSlotShown(2);
        EXPECT_FALSE(form.P_Graph[2]->isHidden());
        c.build();
        EXPECT_FALSE(form.X.Line(2).points.isEmpty());
    }
}

TEST_F(Graphs, WalkwayCurvesLeaveOutTheLastRecordAndSmoothSurfaces)
{
    // SmoothSeries: odd points take the mean of their neighbours, and a second pass changes nothing.
    TSeriesData s;
    for (double y : {0.0, 9.0, 2.0, 9.0, 4.0, 9.0})
        s.Add(s.points.size(), y);
    TfmGraph::SmoothSeries(s);
    QList<double> ys;
    for (const QPointF& p : s.points)
        ys << p.y();
    // Index 1 becomes (0 + 2) / 2 = 1 and index 3 becomes (2 + 4) / 2 = 3, while index 5 has no
    // right neighbour and keeps 9. The even points are left alone, which is why a second pass
    // finds the same means.
    EXPECT_EQ(ys, (QList<double>{0, 1, 2, 3, 4, 9}));
    TfmGraph::SmoothSeries(s);
    EXPECT_EQ(s.points[3].y(), 3.0);

    load(1, 'T', 31, 10);
    m.CurSlot = 1;
    for (int i = 0; i < 5; ++i)
        lib.walk[0].push_back({float(10 * i), 1, 2, 0, 0, float(i)});
    lib.walk[1] = {{1, 1, 1, 0, 0, 7}}; // one record: nothing drawn
    // List 0 belongs to the foot that landed first. With 2 as first foot it is the right one, so
    // the first chart must carry the right foot's title.
    lib.firstFoot = 2;
    form.rgTrack->SetItemIndex(0);
    form.rgTrackClick();
    EXPECT_EQ(form.X.Line(1).points.size(), 4) << "five records, four points";
    // Points are numbered from 1, so the fourth record, whose last field is 3, lands at (4, 3).
    // The axis maximum of 4 checked below follows from that 3 plus one, not from the fifth record.
    EXPECT_EQ(form.X.Line(1).points.last(), QPointF(4, 3));
    EXPECT_TRUE(form.Y.Line(1).points.isEmpty());
    EXPECT_TRUE(form.X.title.endsWith("Pied droit")) << form.X.title.toStdString();
    EXPECT_EQ(form.X.left.minimum, 0.0);
    EXPECT_EQ(form.X.left.maximum, 4.0) << "one above the larger maximum";

    form.rgTrack->SetItemIndex(1);
    form.rgTrackClick();
    QList<double> surfaces;
    for (const QPointF& p : form.X.Line(1).points)
        surfaces << p.y();
    // The surfaces rise evenly, so replacing a point by the mean of its neighbours changes
    // nothing: (0 + 20) / 2 is still 10. What shows here is that the fifth record, 40, is left
    // out.
    EXPECT_EQ(surfaces, (QList<double>{0, 10, 20, 30}));
}

TEST_F(Graphs, PenWidthStaysWithinOneToTenAndLayoutFollowsTheChoice)
{
    // Five steps down from 2 would pass 1, and fifteen steps up from 1 would pass 10; both runs
    // must stop at the bound.
    form.PenWidth = 2;
    for (int i = 0; i < 5; ++i)
        form.sbWidthDownClick();
    EXPECT_EQ(form.PenWidth, 1);
    for (int i = 0; i < 15; ++i)
        form.sbWidthUpClick();
    EXPECT_EQ(form.PenWidth, 10);

    load(1, 'C', 11, 100);
    m.CurView = 7;
    // A child of a hidden window never counts as visible, so the form must be on screen for the
    // checks on the second chart to mean anything.
    form.show();
    form.rgGraph->SetItemIndex(5);
    form.rgGraphClick(true);
    EXPECT_EQ(form.ChartMode, 3);
    EXPECT_FALSE(form.grY->isVisible());
    EXPECT_FALSE(form.PopPleinePage->isVisible());
    EXPECT_FALSE(form.Pop2Graphes->isVisible());
    // The histogram needs both charts, so the single-chart layout left by the previous choice has
    // to give way and bring the second chart back.
    form.rgGraph->SetItemIndex(1);
    form.rgGraphClick(true);
    EXPECT_EQ(form.ChartMode, 2);
    EXPECT_TRUE(form.grY->isVisible());
    // Made from another page, a single-chart graph keeps the layout.
    m.CurView = 10;
    form.rgGraph->SetItemIndex(2);
    form.rgGraphClick();
    EXPECT_EQ(form.ChartMode, 2);
}

TEST_F(Graphs, ChartsAreSavedInTheFormatOfTheirExtension)
{
    form.resize(600, 500);
    // The extension is matched whatever its case, and an unknown one falls back to BMP. The first
    // bytes of the file are compared because a wrong format under the right name would otherwise
    // go unnoticed.
    const struct {
        const char* name;
        QByteArray magic;
    } cases[] = {{"a.png", "\x89PNG"}, {"b.PNG", "\x89PNG"}, {"c.BMP", "BM"}, {"d.jpg", "\xFF\xD8"},
                 {"e.jpeg", "\xFF\xD8"}, {"f.xyz", "BM"}};
    for (const auto& c : cases) {
        const QString path = env.path(c.name);
        ASSERT_TRUE(form.SaveGraph(form.grX, path)) << c.name;
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.read(4).startsWith(c.magic)) << c.name;
    }
}

TEST_F(Graphs, PrintingRestoresTheScreenColoursOnEveryExit)
{
    load(1, 'C', 11, 100);
    form.rgGraph->SetItemIndex(1);
    QList<int> modes;
    // Notes the print mode of every colour request, which shows afterwards that the printer's
    // colours were really used, and gives each mode a different colour so a missed return to the
    // screen is visible.
    form.SlotColor = [&](int slot, int printMode) {
        modes << printMode;
        return m.IsLoaded(slot) ? QColor(printMode ? Qt::black : Qt::red) : QColor();
    };
    bool delivered = false;
    form.DeliverReport = [&](Report& report) {
        delivered = true;
        EXPECT_FALSE(report.item("ppGraphImgX").image.isNull());
        // By the time the report is delivered its pictures are finished, and the form must already
        // be back in screen mode rather than waiting for the delivery to end.
        EXPECT_EQ(form.PrintMode, 0);
    };
    form.PrintView();
    EXPECT_TRUE(delivered);
    EXPECT_TRUE(modes.contains(1));
    EXPECT_EQ(form.PrintMode, 0);
    EXPECT_EQ(form.X.Line(1).colour, QColor(Qt::red));

    // A failure while building for the printer leaves the screen mode and the print button back.
    form.SlotColor = [&](int, int printMode) -> QColor {
        // Fails in print mode alone, so that the recolouring for the screen, which runs on the way
        // out, can succeed and be checked.
        if (printMode)
            throw std::runtime_error("no colour");
        return QColor(Qt::red);
    };
    auto* printButton = new QToolButton(&form);
    form.B_Graph_Print = printButton;
    EXPECT_THROW(form.PrintView(), std::runtime_error);
    EXPECT_EQ(form.PrintMode, 0);
    EXPECT_TRUE(printButton->isEnabled());
    EXPECT_EQ(form.X.Line(1).colour, QColor(Qt::red));
}

TEST_F(Graphs, ASlotColourThatWouldVanishOnTheChartIsDrawnInItsTextColour)
{
    load(1, 'C', 11, 100);
    const QColor back = form.grX->palette().window().color();
    // Three per cent lighter than the background is too close to be seen. The colour is derived
    // from the chart's own palette so that the test holds under any theme.
    form.SlotColor = [&](int slot, int) { return slot == 1 ? back.lighter(103) : QColor(Qt::red); };
    form.ApplySeriesColors();
    EXPECT_EQ(form.X.Line(1).colour, form.grX->palette().color(QPalette::WindowText));
    EXPECT_EQ(form.Y.Line(1).colour, form.X.Line(1).colour);
    EXPECT_EQ(form.X.Line(2).colour, QColor(Qt::red)) << "a colour that shows is kept";
}

TEST_F(Graphs, TheSequenceAnalysisLentToTheZoneWindowComesBackOnEveryExit)
{
    QWidget home, zone;
    auto* layout = new QVBoxLayout(&home);
    new QVBoxLayout(&zone);
    auto* before = new QWidget;
    auto* seq = new QWidget;
    layout->addWidget(before);
    layout->addWidget(seq);
    home.show();
    form.SeqForm = seq;
    form.ZoneWindow = &zone;
    form.PhaseShown = [] { return true; };
    for (bool fails : {false, true}) {
        // Runs in place of the modal window, so these checks see the state while the window would
        // be open: the widget must already have moved to the zone window. The second round leaves
        // by an exception.
        form.ShowModal = [&](QWidget* window) {
            EXPECT_EQ(window, &zone);
            EXPECT_EQ(seq->parentWidget(), &zone);
            if (fails)
                throw std::runtime_error("window failed");
        };
        lib.switches.clear();
        if (fails)
            EXPECT_THROW(form.OpenZoneAnalysis(12), std::runtime_error);
        else
            form.OpenZoneAnalysis(12);
        EXPECT_EQ(seq->parentWidget(), &home);
        // Getting the parent back is not enough: the widget must return to its old place after
        // `before`, not to wherever a plain append would put it.
        EXPECT_EQ(layout->indexOf(seq), 1);
        EXPECT_TRUE(seq->isVisible());
        // Switch 27 is set to 0 for the time of the window and back to 1 afterwards, also when the
        // window throws. The log is emptied each round so that the pairs of the two rounds do not
        // mix.
        EXPECT_EQ(lib.switches, (QList<QPair<int, int>>{{27, 0}, {27, 1}}));
    }
}

} // namespace

TEST(GraphData, BothDeviationChartsCanShareOneVerticalRange)
{
    TChartData x, y;
    ShareLeftRange(x, y);
    EXPECT_TRUE(x.left.automatic && y.left.automatic) << "no data: left as they were";
    x.Line(1).active = y.Line(1).active = true;
    x.Line(1).Add(0, -3), x.Line(1).Add(1, 2);
    y.Line(1).Add(0, -1), y.Line(1).Add(1, 7);
    // A fixed axis counts with its own range.
    y.left.Fix(-1, 9);
    ShareLeftRange(x, y);
    for (const TChartData* c : {&x, &y}) {
        EXPECT_FALSE(c->left.automatic);
        // The first chart spans -3 to 2, and the fixed axis counts as -1 to 9 although its data
        // stop at 7. Together that is -3 to 9, widened by one at each end to -4 and 10.
        EXPECT_DOUBLE_EQ(c->left.minimum, -4);
        EXPECT_DOUBLE_EQ(c->left.maximum, 10);
    }
}

TEST_F(Graphs, TheReportsLegendNamesOnlyTheSlotsThatDrawByTheirButtonsHints)
{
    load(1, 'C', 11, 100);
    load(2, 'C', 12, 100);
    m.CurSlot = 2;
    form.rgGraph->SetItemIndex(0);
    // Slot 1 is loaded but gets an invalid colour, so it does not draw. Slot 2 must then take the
    // first legend entry: the entries are filled without gaps and do not follow the slot numbers.
    form.SlotColor = [](int slot, int) { return slot == 2 ? QColor(Qt::blue) : QColor(); };
    QToolButton slotButton;
    // The three lines of the hint become one legend text, with each line break replaced by a dash.
    slotButton.setToolTip("DUPONT Jean\r\n12/03/2026\r\n10:15");
    form.B_Graph[2] = &slotButton;
    bool delivered = false;
    form.DeliverReport = [&](Report& report) {
        delivered = true;
        EXPECT_EQ(report.item("ppGraphTitre").text, "Stabilogrammes");
        EXPECT_TRUE(report.item("ppRLegMesure").visible);
        EXPECT_EQ(report.item("ppGraphLegMes1").fill, QColor(Qt::blue));
        EXPECT_EQ(report.item("ppGraphMes1").text, "DUPONT Jean - 12/03/2026 - 10:15");
        for (int k = 2; k <= 4; ++k)
            EXPECT_FALSE(report.item(QString("ppGraphLegMes%1").arg(k)).visible) << k;
    };
    form.PrintView();
    // The button is local to this test and dies before the form, which must not keep a pointer to
    // it.
    form.B_Graph[2] = nullptr;
    EXPECT_TRUE(delivered);
}

TEST_F(Graphs, TheSidesOfTheDeviationsShowBesideThemOnly)
{
    load(1, 'P', 21, 5, 10);
    m.CurSlot = 1;
    lib.centres = {{1, QPointF(100, 50)}, {2, QPointF(104, 47)}, {3, QPointF(98, 55)}};
    form.resize(900, 700);
    form.show();
    form.rgGraphPost->SetItemIndex(0);
    form.Rebuild();
    QCoreApplication::processEvents();
    for (QLabel* l : {form.lDroite, form.lGauche, form.lAvant, form.lArriere})
        EXPECT_TRUE(l->isVisible()) << l->objectName().toStdString();
    // Right and front at the top of their charts, left and back at the bottom.
    EXPECT_EQ(form.lDroite->parentWidget(), form.grX);
    EXPECT_EQ(form.lAvant->parentWidget(), form.grY);
    // Positions are relative to the chart each label sits in, and y grows downwards, so a bottom
    // edge above the middle means the upper half.
    EXPECT_LT(form.lDroite->geometry().bottom(), form.grX->height() / 2);
    EXPECT_GT(form.lGauche->geometry().top(), form.grX->height() / 2);
    EXPECT_LT(form.lAvant->geometry().bottom(), form.grY->height() / 2);
    EXPECT_GT(form.lArriere->geometry().top(), form.grY->height() / 2);

    form.rgGraphPost->SetItemIndex(2);
    form.Rebuild();
    for (QLabel* l : {form.lDroite, form.lGauche, form.lAvant, form.lArriere})
        EXPECT_FALSE(l->isVisible()) << "the spectrum has no sides: " << l->objectName().toStdString();
}

// The loaded posturology slots' first graph, each slot in blue, on a window at its size.
void Graphs::showBlueStabilograms()
{
    m.CurSlot = 1;
    // Image 5 has no entry and so gets no point. The recording's handle is ignored when centres
    // are asked for, so two loaded slots draw the same curve.
    lib.centres = {{1, QPointF(100, 50)}, {2, QPointF(140, 20)}, {3, QPointF(60, 90)}, {4, QPointF(120, 40)}};
    // Blue for both screen and print, since the print mode is ignored; the depth test searches for
    // one exact shade in both pictures.
    form.SlotColor = [this](int slot, int) { return m.IsLoaded(slot) ? QColor(Qt::blue) : QColor(); };
    form.resize(900, 700);
    form.show();
    form.rgGraphPost->SetItemIndex(0);
    form.Rebuild();
    QCoreApplication::processEvents();
}

namespace {
// Pixels of exactly one colour.
int pixelsOf(const QImage& image, QRgb colour)
{
    int n = 0;
    // The conversion gives every picture the same pixel format, and the mask drops the alpha byte,
    // so screen and report images can be compared alike. Blended edge pixels do not match and are
    // not counted.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            n += (rgb.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
    return n;
}
} // namespace

// In depth the values' labels are drawn on the ribbons, not by the chart where the flat curves
// would lie; flat again, the chart shows its own.
TEST_F(Graphs, InDepthTheLabelsFollowTheRibbons)
{
    load(1, 'P', 21, 5, 10);
    load(2, 'P', 21, 5, 10);
    showBlueStabilograms();
    // A click is used rather than setting the state, because `setChecked` does not emit `clicked`,
    // and the form may react to that signal.
    form.cb3D->click();
    // Taken in depth but before the labels are switched on, so that the labels are the one thing
    // that can make the later picture differ.
    const QImage bare = form.grX->Picture();
    form.cbLib->click();
    ASSERT_TRUE(form.cbLib->isChecked());
    for (int i = 0; i < kMinRef; ++i)
        EXPECT_FALSE(form.grX->Series(i)->pointLabelsVisible()) << i;
    EXPECT_NE(form.grX->Picture(), bare) << "the labels are drawn over the depth";
    form.cb3D->click();
    EXPECT_TRUE(form.grX->Series(0)->pointLabelsVisible());
}

// The labels ticked when the program last ended are drawn from the start, not only once the box
// is clicked again.
TEST_F(Graphs, LabelsTickedInTheSettingsAreDrawnFromTheStart)
{
    env.write("qoral.ini", "[Graphes]\nLib=1\n");
    // Puts the folder and file name of the settings back when the test is left, also when an
    // assertion returns early. `std::exchange` installs the new values while handing the old ones
    // to this object.
    struct Back {
        QString dir, name;
        ~Back()
        {
            norv::app::AppDir = dir;
            norv::app::IniName = name;
        }
    } back{std::exchange(norv::app::AppDir, env.path("")), std::exchange(norv::app::IniName, QStringLiteral("qoral.ini"))};
    // A second form is needed, as the fixture's own was built before the settings file was
    // written.
    TfmGraph restored;
    ASSERT_TRUE(restored.cbLib->isChecked());
    EXPECT_TRUE(restored.grX->Series(0)->pointLabelsVisible());
    EXPECT_TRUE(restored.grY->Series(0)->pointLabelsVisible());
}

// A long curve labels only so many of its points that the labels stay apart; a short one all.
TEST_F(Graphs, LabelsOfALongCurveStayApart)
{
    const auto labelled = [](const QLineSeries& s) {
        int n = 0;
        // A point without a configuration of its own counts as labelled, hence the default of
        // true; thinning out the labels means switching single points off.
        for (int p = 0; p < s.count(); ++p)
            n += s.pointConfiguration(p).value(QXYSeries::PointConfiguration::LabelVisibility, true).toBool();
        return n;
    };
    load(1, 'P', 21, 5, 10);
    showBlueStabilograms();
    form.cbLib->click();
    ASSERT_TRUE(form.cbLib->isChecked());
    // The reference is used again after the rebuild, so the chart has to refill this series and
    // not replace it.
    const QLineSeries& curve = *form.grX->Series(0);
    ASSERT_GT(curve.count(), 1);
    EXPECT_EQ(labelled(curve), curve.count());

    load(1, 'P', 21, 400, 50);
    for (int image = 1; image <= 400; ++image)
        lib.centres[image] = QPointF(100 + 30 * std::sin(image / 13.0), 50 + image % 7);
    form.Rebuild();
    QCoreApplication::processEvents();
    ASSERT_GE(curve.count(), 399);
    const int shown = labelled(curve);
    EXPECT_GT(shown, 2);
    // Leaves at least 20 pixels of plot width per label on average: a plot 800 pixels wide may
    // show 40. The check before it makes sure that thinning does not remove nearly all of them.
    EXPECT_LE(shown * 20, form.grX->chart()->plotArea().width()) << shown << " labels";
    form.grX->grab().save(norv::test::walkFolder() + "/graph-labels.png");
}

TEST_F(Graphs, The3DBoxDrawsTheCurvesInDepthOnScreenAndInPrintButNotTheSectorFigure)
{
    load(1, 'P', 21, 5, 10);
    showBlueStabilograms();
    // The side of a blue ribbon: blue halfway to white.
    const QRgb side = qRgb(127, 127, 255);
    EXPECT_EQ(pixelsOf(form.grX->Picture(), side), 0);

    form.cb3D->click();
    EXPECT_TRUE(form.grX->View3D());
    EXPECT_TRUE(form.grY->View3D());
    EXPECT_GT(pixelsOf(form.grX->Picture(), side), 200);
    EXPECT_GT(pixelsOf(form.grY->Picture(), side), 200);
    bool delivered = false;
    form.DeliverReport = [&](Report& report) {
        delivered = true;
        EXPECT_GT(pixelsOf(report.item("ppGraphImgX").image, side), 200) << "the printed chart is in depth too";
    };
    form.PrintView();
    EXPECT_TRUE(delivered);

    // The sector histogram is a flat figure: the box is unticked and the charts are flat again.
    m.Slots[1].TypeMes = 'C';
    // The slot was just turned into a coupled one, so the choice is now read from the coupled
    // group, where index 2 is the sector figure.
    form.rgGraph->SetItemIndex(2);
    form.Rebuild();
    EXPECT_FALSE(form.cb3D->isChecked());
    EXPECT_FALSE(form.cb3D->isEnabled());
    EXPECT_FALSE(form.grX->View3D());
}
