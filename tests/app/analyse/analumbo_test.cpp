// The walkway view with the library played: its rules as tables (position bar, layout, zoom frame
// and pan, step indicators, curves), the position bar moved by the animation and by hand, the zoom
// and its overview box, the chart and grid built once per recording, and what a failing library
// leaves shown.
#include "appenv.h"

#include "app/core/applog.h"
#include "app/core/define.h"
#include "support/testenv.h"

#include "app/core/mesures.h"
#include "app/pages/analyse/analumbo.h"
#include "app/pages/analyse/lumborules.h"

#include <QFileInfo>
#include <QFile>
#include <QLineEdit>
#include <QLineSeries>
#include <QSlider>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace norv::app;

namespace {

// A walk of two feet curves, speed and cadence, and per-step results.
struct WalkLibrary : norv::test::FakeLibrary {
    int summary = 1, firstFoot = 2, steps = 4;
    int curves = 1;
    int summaries = 0, curveCalls = 0;
    QList<int> selectors;
    int SummaryLU(int, int& foot, int& count) override
    {
        ++summaries;
        foot = firstFoot;
        count = steps;
        return summary;
    }
    int ResultLUItems(int, int selector, int step, std::vector<std::array<float, 6>>& records) override
    {
        selectors << selector;
        records.clear();
        if (selector == 0) {
            ++curveCalls;
            if (curves < 0)
                return curves;
            for (int i = 0; i < 5; ++i)
                records.push_back({0, 0, 0, 0, 0, float(10 * (step + 1) + i)});
            return 1;
        }
        if (step >= steps)
            return -2;
        records.push_back({float(100 + step), float(300 + step), float(200 + step), 0, 0, 0});
        return 1;
    }
    int cadenceAnswer = 1;
    int SpeedCadenceLU(int, int& speed, int& cadence) override
    {
        speed = 123;
        cadence = 10450;
        return cadenceAnswer;
    }
};

struct Lumbo : ::testing::Test {
    norv::test::AppEnv env;
    WalkLibrary walk;
    ScopedLibrary scoped{walk};
    TMesures m{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    TfmAnaLumbo view;
    QList<bool> toolAllowed;

    void SetUp() override
    {
        view.Attach(&m);
        view.Frame.measuringToolAllowed = [this](bool on) { toolAllowed << on; };
        m.CurView = 5;
        m.Slots[1].Handle = 77;
        m.Slots[1].TypeMes = 'T';
        m.Slots[1].NbImages = 200;
        m.Slots[1].CurImage = 201;
        view.resize(1200, 800);
        view.show();
    }
    QString cell(int row, int column) const { return view.sgResults->item(row, column)->text().trimmed(); }
};

} // namespace

TEST(LumboRules, TrackBarAndImages)
{
    const struct {
        int image, images, position;
    } cases[] = {{1, 0, 0}, {5, 0, 0}, {1, 200, 0}, {101, 200, 50}, {200, 200, 99}, {201, 200, 100}};
    for (const auto& c : cases)
        EXPECT_EQ(TrackPosition(c.image, c.images), c.position) << c.image << "/" << c.images;
    EXPECT_EQ(ImageAtTrack(0, 200), 1);
    EXPECT_EQ(ImageAtTrack(50, 200), 101);
    EXPECT_EQ(ImageAtTrack(100, 200), 201); // the walk's maximum image
}

TEST(LumboRules, LayoutByPlate)
{
    // Type 13 draws 2 wide for 1 high, every other plate 3 for 1.
    const LumboLayout two = LayoutLumbo(1400, 1000, 13, 60, 25);
    const LumboLayout three = LayoutLumbo(1400, 1000, 12, 60, 25);
    ASSERT_TRUE(two.valid && three.valid);
    EXPECT_EQ(two.track.size(), QSize(1200, 600));
    EXPECT_EQ(three.track.size(), QSize(1200, 400));
    EXPECT_EQ(three.track.left(), (1400 - 1200 - 200) / 2 + 204);
    EXPECT_EQ(three.trackBar.top(), three.track.bottom() + 6);
    EXPECT_EQ(three.phases.top(), three.trackBar.bottom() + 6);
    EXPECT_EQ(three.graph.top(), three.phases.bottom() + 6);
    EXPECT_EQ(three.graph.height(), 1000 - 60 - 25 - 400 - 40);
    EXPECT_EQ(three.zoomBox, three.track.topLeft() + QPoint(1, 1));
    // Height decides when the window is wide.
    EXPECT_EQ(LayoutLumbo(3000, 500, 12, 60, 25).track.size(), QSize(675, 225));
    EXPECT_FALSE(LayoutLumbo(150, 200, 12, 60, 25).valid);
}

TEST(LumboRules, ZoomFrameStaysInsideAndPanTakesTheLibrarysHalves)
{
    // 264 x 84 box at 200 %: a frame of half its size.
    EXPECT_EQ(ZoomFrame(10, 5, 264, 84, 200), QRect(QPoint(10, 5), QPoint(142, 47)));
    // Past the right and bottom edges: pushed back, same size.
    EXPECT_EQ(ZoomFrame(200, 70, 264, 84, 200), QRect(QPoint(132, 42), QPoint(264, 84)));
    // x in the high half, y in the low, as the library reads its offsets.
    const int v = ZoomOffset(1200, 400, 66, 21, 264, 84, 200, 100);
    EXPECT_EQ((std::uint32_t(v) >> 16) & 0xFFFF, 600u);
    EXPECT_EQ(std::uint32_t(v) & 0xFFFF, 200u);
}

TEST(LumboRules, StepIndicatorsAndCurves)
{
    const struct {
        int first, steps;
        std::array<int, 3> feet;
        std::array<bool, 3> enabled;
    } cases[] = {{1, 4, {1, 2, 1}, {true, true, true}},
                 {2, 3, {2, 1, 2}, {true, true, true}},
                 {2, 2, {2, 1, 2}, {true, true, false}},
                 {1, 0, {1, 2, 1}, {false, false, false}}};
    for (const auto& c : cases) {
        const auto s = StepIndicators(c.first, c.steps);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(s[size_t(i)].foot, c.feet[size_t(i)]) << c.first << " " << c.steps << " " << i;
            EXPECT_EQ(s[size_t(i)].enabled, c.enabled[size_t(i)]) << c.first << " " << c.steps << " " << i;
        }
    }
    // The last record is not drawn; the sum runs over the points both curves have.
    const std::vector<QPointF> a = ForcePoints({{0, 0, 0, 0, 0, 5}, {0, 0, 0, 0, 0, 7}, {0, 0, 0, 0, 0, 9}});
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[1], QPointF(2, 7));
    const std::vector<QPointF> sum = SumCurve({a, {QPointF(1, 1)}});
    ASSERT_EQ(sum.size(), 1u);
    EXPECT_EQ(sum[0], QPointF(1, 6));
    EXPECT_TRUE(ForcePoints({}).empty());
}

TEST_F(Lumbo, AnimationMovesTheBarWithoutMovingTheImageAndAHandMoveDoes)
{
    m.Slots[1].CurImage = 101;
    view.NumImageChanged();
    EXPECT_EQ(view.TrackBar1->value(), 50);
    EXPECT_EQ(m.Slots[1].CurImage, 101);
    view.TrackBar1->setValue(25);
    EXPECT_EQ(m.Slots[1].CurImage, 51);
    EXPECT_EQ(view.Chart1->Marked, 51);

    // No images: the bar at 0; the maximum image marks no point.
    m.Slots[1].NbImages = 0;
    m.Slots[1].CurImage = 1;
    view.NumImageChanged();
    EXPECT_EQ(view.TrackBar1->value(), 0);
    EXPECT_EQ(view.Chart1->Marked, 0);
}

TEST_F(Lumbo, ChartGridAndStepsOfAWalk)
{
    view.UpdateStepButtons();
    const QList<QAbstractSeries*> series = view.Chart1->chart()->series();
    ASSERT_EQ(series.size(), 3);
    // First foot 2: the first curve is the right foot's.
    EXPECT_EQ(series[0]->name(), "Pied droit");
    EXPECT_EQ(series[1]->name(), "Pied gauche");
    EXPECT_EQ(series[2]->name(), "Somme");
    const auto* sum = static_cast<QLineSeries*>(series[2]);
    ASSERT_EQ(sum->count(), 4);
    EXPECT_DOUBLE_EQ(sum->at(0).y(), 10 + 20);
    EXPECT_EQ(view.ChartHandle, 77);
    // Steps 1 to 3 at the walk's last image: surface, mean and maximum pressure.
    EXPECT_EQ(cell(0, 1), "100");
    EXPECT_EQ(cell(1, 2), "201");
    EXPECT_EQ(cell(2, 3), "302");
    EXPECT_TRUE(walk.selectors.contains(200));
    EXPECT_EQ(view.edVitesse->text(), "1.2");
    EXPECT_EQ(view.edCadence->text(), "104.5");
    for (QToolButton* b : view.sb)
        EXPECT_TRUE(b->isEnabled());
    EXPECT_EQ(view.sb[0]->toolTip(), "Pied droit");

    // The same recording again builds nothing; another one does.
    const int built = walk.curveCalls;
    view.BuildForceChart();
    EXPECT_EQ(walk.curveCalls, built);
    m.Slots[1].Handle = 78;
    view.BuildForceChart();
    EXPECT_EQ(walk.curveCalls, built + 2);
}

TEST_F(Lumbo, AFailingLibraryLeavesWhatItCouldBuild)
{
    // Two steps: the third indicator stays off and its column at 0.
    walk.steps = 2;
    m.Slots[1].Handle = 79; // the view built the first walk's chart when it was shown
    view.UpdateStepButtons();
    EXPECT_FALSE(view.sb[2]->isEnabled());
    EXPECT_EQ(cell(0, 3), "0");
    EXPECT_EQ(cell(0, 2), "101");

    // No curve: no series, the chart built again next time; no summary: indicators unchanged.
    m.Slots[1].Handle = 90;
    walk.curves = -1;
    walk.summary = -1;
    view.UpdateStepButtons();
    EXPECT_TRUE(view.Chart1->chart()->series().isEmpty());
    EXPECT_EQ(view.ChartHandle, -1);
    EXPECT_FALSE(view.sb[2]->isEnabled());
    EXPECT_TRUE(view.sb[1]->isEnabled());

    // A speed and cadence answer without its values is logged.
    const QString savedDir = AppDir;
    AppDir = QFileInfo(env.path("_appli.log")).absolutePath() + "/";
    ResetLog();
    walk.cadenceAnswer = 0;
    view.UpdateStepButtons();
    EXPECT_TRUE(norv::test::readFile(LogPath()).contains("Display Cadence Error"));
    QFile::remove(LogPath());
    AppDir = savedDir;

    // Not a walk: nothing asked.
    const int asked = walk.summaries;
    m.Slots[1].TypeMes = 'D';
    view.UpdateStepButtons();
    EXPECT_EQ(walk.summaries, asked);
}

TEST_F(Lumbo, ZoomInForbidsTheMeasuringToolAndBackAt100TheOverviewGoes)
{
    view.UpdateStepButtons();
    view.tbZoom->setValue(200);
    EXPECT_TRUE(view.pZoom->isVisible());
    EXPECT_EQ(view.ZoomPercent, 200);
    EXPECT_EQ(toolAllowed.last(), false);
    EXPECT_TRUE(walk.configurations.contains(qMakePair(41, 200)));

    view.tbZoom->setValue(100);
    EXPECT_EQ(toolAllowed.last(), true);
    EXPECT_TRUE(view.tmZoom->isActive());
    EXPECT_TRUE(view.pZoom->isVisible()); // for 1.5 s
    view.tmZoomTimer();
    EXPECT_FALSE(view.pZoom->isVisible());
    EXPECT_EQ(view.ZoomPercent, -1);
    EXPECT_EQ(walk.configurations.last(), qMakePair(42, 0));
}

TEST_F(Lumbo, TheFrameIsDraggedWithinTheBox)
{
    view.tbZoom->setValue(200);
    // Inside the frame the drag starts; past the left and top edges it stops at 0.
    view.ZoomMove(QPoint(20, 20), false);
    view.ZoomPress(QPoint(20, 20));
    ASSERT_TRUE(view.Dragging);
    view.ZoomMove(QPoint(-30, -40), true);
    EXPECT_EQ(view.ZoomLeft, 0);
    EXPECT_EQ(view.ZoomTop, 0);
    // Past the right and bottom edges it is pushed back inside.
    view.ZoomMove(QPoint(500, 500), true);
    view.ZoomRelease(QPoint(500, 500));
    EXPECT_FALSE(view.Dragging);
    EXPECT_EQ(view.ZoomRight, view.pbZoom->width());
    EXPECT_EQ(view.ZoomBottom, view.pbZoom->height());
    EXPECT_EQ(view.ZoomLeft, view.pbZoom->width() / 2);
    // Outside the frame a press drags nothing.
    view.ZoomMove(QPoint(1, 1), false);
    view.ZoomPress(QPoint(1, 1));
    EXPECT_FALSE(view.Dragging);
}
