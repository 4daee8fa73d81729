// The synthesis curves: the time base and the cursor, and both windows against a library played by
// a fake (one result per image and foot, the step buttons of a short walk, the cursor past a step).
#include "appenv.h"

#include "app/core/mesures.h"
#include "app/reports/grdynlrreport.h"
#include "app/reports/reportformat.h"
#include "app/reports/reportset.h"
#include "app/tools/synthese/synthese.h"
#include "app/widgets/chartdepth.h"
#include "app/tools/synthese/synthrules.h"

#include <QLabel>
#include <QLineSeries>
#include <QToolButton>
#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace norv::app;

TEST(SynthRules, TheCursorPicksAnImageWithinTheRecordingAndItsMaximumImage)
{
    // The last column is the expected image. One past the count stands for the maximum image, so
    // 95 in a recording of 80 gives 81, while 500 ms at 100 Hz is 500 * 100 / 1000 = 50.
    const struct {
        double v;
        bool time;
        int frequency, count, image;
    } cases[] = {
        {500, true, 100, 80, 50},  // 500 ms at 100 Hz
        {12.4, false, 100, 80, 12},
        {0.2, false, 100, 80, 1},  // at least the first image
        {95, false, 100, 80, 81},  // past the last image: the maximum image
        {3000, true, 0, 80, 3},    // a frequency of 0 counts as 1
    };
    for (const auto& c : cases)
        EXPECT_EQ(SynthSelectedImage(c.v, c.time, c.frequency, c.count), c.image) << c.v;
    // The way back from an image to its place on the axis: 50 * 1000 / 100 = 500 ms. A frequency
    // of 0 again counts as 1, so image 7 lies at 7000 ms; without the time base the image number
    // itself is the abscissa.
    EXPECT_DOUBLE_EQ(SynthAbscissa(50, true, 100), 500);
    EXPECT_DOUBLE_EQ(SynthAbscissa(7, true, 0), 7000);
    EXPECT_DOUBLE_EQ(SynthAbscissa(7, false, 0), 7);
}

TEST(SynthRules, AStepCursorPastAShorterStepGoesToTheWalksMaximumImage)
{
    // The left step has 30 images, the right one 25, the walk 400. Both steps hold image 20, so
    // both feet follow the cursor.
    const TStepCursor within = SynthStepCursor(20, false, 50, 30, 25, 400);
    EXPECT_EQ(within.left, 20);
    EXPECT_EQ(within.right, 20);
    // Each foot is checked against its own step: 28 still fits the left 30 but not the right 25,
    // so only the right foot goes to 400 + 1.
    const TStepCursor past = SynthStepCursor(28, false, 50, 30, 25, 400);
    EXPECT_EQ(past.left, 28);
    EXPECT_EQ(past.right, 401);
    EXPECT_EQ(SynthStepCursor(-5, false, 50, 30, 25, 400).left, 1);
}

TEST(SynthRules, CurvesComeFromOneRecordPerImage)
{
    // Images count from 1 and last 20 ms at 50 Hz, so the first point is at 20 and the second at
    // 40, not at 0 and 20. A record holds surface, maximum and mean, in that order.
    const TFootCurves c = SynthCurves({{10, 300, 100}, {12, 320, 110}}, true, 50);
    ASSERT_EQ(c.surface.size(), 2);
    EXPECT_EQ(c.surface[1], QPointF(40, 12));
    EXPECT_EQ(c.maximum[0], QPointF(20, 300));
    EXPECT_EQ(c.mean[1], QPointF(40, 110));
}

namespace {

// Each value is computed from the image, foot or step asked for, so an expected number in the
// tests tells which request produced it.
struct SynthLibrary : norv::test::FakeLibrary {
    int NbImg(int) override { return 40; }
    int GetFreq(int) override { return frequency; }
    int frequency = 100;
    int results = 0;
    int Result(int, int image, int foot, float (&v)[3]) override
    {
        ++results;
        // Adding the foot keeps left and right surfaces apart: image 41 gives 42 on the left and
        // 43 on the right.
        v[0] = float(image + foot);
        v[1] = float(10 * image);
        v[2] = float(5 * image);
        return 1;
    }
    QString SurfFormat() override { return "%.1f"; }
    QString PressureFormat() override { return "%.0f"; }
    int firstFoot = 2, steps = 2;
    int SummaryLU(int, int& first, int& count) override
    {
        first = firstFoot;
        count = steps;
        return 1;
    }
    // Images per step, with steps counted from 0. The lengths all differ, so a curve's point count
    // shows which step was loaded; a step not listed gives no records.
    QMap<int, int> stepImages{{0, 30}, {1, 25}, {2, 28}};
    QList<int> stepsAsked;
    int ResultLUItems(int, int, int step, std::vector<std::array<float, 6>>& records) override
    {
        stepsAsked << step;
        records.clear();
        // The surface equals the image number within the step, which lets a shown value be read
        // back as an image.
        for (int i = 1; i <= stepImages.value(step); ++i)
            records.push_back({float(i), float(100 + i), float(50 + step), 0, 0, 0});
        return int(records.size());
    }
    QList<std::tuple<int, int>> feet; // image, step
    int DrawLUFoot(int, int image, int step, int, int) override
    {
        feet << std::make_tuple(image, step);
        return 1;
    }
};

class Synthesis : public ::testing::Test {
protected:
    void setSlot(char kind, int images)
    {
        m.Slots[1].Handle = 5;
        m.Slots[1].TypeMes = kind;
        m.Slots[1].NbImages = images;
        m.Slots[1].Frequency = 100;
        m.CurSlot = 1;
    }
    norv::test::AppEnv env;
    // Declared before the guard that takes it by reference, so it is built first and outlives the
    // guard.
    SynthLibrary lib;
    ScopedLibrary scoped{lib};
    TMesures m{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
};

} // namespace

TEST_F(Synthesis, TheDynamicWindowFillsItsCurvesInOnePassAndOpensOnTheMaximumImage)
{
    setSlot('D', 40);
    SynthesisHost host;
    host.timeMode = true;
    TfmGraphDynLR w(m, host);
    EXPECT_EQ(lib.results, 2 * 40 + 2) << "one result per image and foot, then the values shown";
    EXPECT_EQ(w.chSurf->PointCount(1), 40);
    // Point indexes count from 0: index 9 is image 10, at 100 ms for 100 Hz, with a maximum of 10
    // * 10.
    EXPECT_EQ(w.chMax->Point(2, 9), QPointF(100, 100));
    EXPECT_EQ(w.chAvg->Point(1, 0), QPointF(10, 5));
    // One past the 40 images. The texts below come from asking the library for image 41: left
    // surface 41 + 1, right maximum 10 * 41.
    EXPECT_EQ(w.SelectedImage, 41);
    EXPECT_EQ(w.SurfL->text(), FormatValue("%.1f", 42));
    EXPECT_EQ(w.PMaxR->text(), "410");
}

// With the graphs page's "3D" the charts are drawn in depth, on screen and in print, and the
// depth's back wall finds its room under the chart's title.
TEST_F(Synthesis, TheChartsFollowTheGraphsPagesDepth)
{
    setSlot('D', 40);
    SynthesisHost flat;
    TfmGraphDynLR plain(m, flat);
    SynthesisHost deep;
    deep.view3D = true;
    TfmGraphDynLR inDepth(m, deep);
    // Both windows get the same size and are laid out before measuring, otherwise their plot areas
    // could not be compared.
    for (TfmGraphDynLR* w : {&plain, &inDepth}) {
        w->resize(1000, 800);
        w->show();
    }
    QCoreApplication::processEvents();
    for (std::size_t c = 0; c < 3; ++c) {
        TSynthChart& p = *plain.Charts()[c];
        TSynthChart& d = *inDepth.Charts()[c];
        SCOPED_TRACE(p.objectName().toStdString());
        EXPECT_FALSE(p.View3D());
        EXPECT_TRUE(d.View3D());
        EXPECT_GE(d.PlotArea().top(), p.PlotArea().top() + kChartDepth - 1) << "the wall stays under the title";
        EXPECT_EQ(d.Left->pen().style(), Qt::NoPen) << "the ribbons stand for the curves";
        const QImage flatPicture = p.Picture({600, 300}), deepPicture = d.Picture({600, 300});
        EXPECT_NE(flatPicture, deepPicture);
        // The side of the left foot's ribbon: its colour halfway to white.
        const QColor red = SynthFootColour(1);
        const QRgb side = qRgb((red.red() + 255) / 2, (red.green() + 255) / 2, (red.blue() + 255) / 2);
        int sides = 0;
        // The mask drops the alpha byte, so only the colour counts.
        for (int y = 0; y < deepPicture.height(); ++y)
            for (int x = 0; x < deepPicture.width(); ++x)
                sides += (deepPicture.pixel(x, y) & 0xFFFFFF) == (side & 0xFFFFFF);
        EXPECT_GT(sides, 100);
    }
}

TEST_F(Synthesis, TheWalkwayWindowOffersTheStepsOfTheWalkAndKeepsValuesWithinEachStep)
{
    setSlot('T', 400);
    TfmSynthese w(m, {});
    w.Prepare();
    EXPECT_EQ(w.StepFrequency, 100);
    // Step 0 belongs to the right foot because the fake's walk starts on foot 2.
    EXPECT_EQ(w.LeftStep, 1) << "a walk starting on the right: the left foot's first step is the second";
    EXPECT_EQ(w.RightStep, 0);
    EXPECT_TRUE(w.B_Left[1]->isChecked());
    EXPECT_TRUE(w.B_Right[0]->isChecked());
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(w.B_Left[std::size_t(k)]->isEnabled(), k < 2) << k;
        EXPECT_EQ(w.B_Right[std::size_t(k)]->isEnabled(), k < 2) << k;
    }
    EXPECT_EQ(w.LeftImage, 401);
    EXPECT_TRUE(w.SurfL->text().isEmpty()) << "no value until an image within a step is chosen";
    EXPECT_EQ(w.chSurf->PointCount(1), 25);
    EXPECT_EQ(w.chSurf->PointCount(2), 30);

    // Past the shorter left step, only the right values follow the cursor.
    auto* chart = w.chSurf;
    // Without the time base the chart position is an image number: 27 is beyond the left step's 25
    // images but within the right step's 30.
    chart->Pressed(27);
    chart->Released();
    EXPECT_EQ(w.LeftImage, 401);
    EXPECT_EQ(w.RightImage, 27);
    EXPECT_TRUE(w.SurfL->text().isEmpty());
    EXPECT_EQ(w.SurfR->text(), "27 ");
    // Number 3 selects left step 2, and its 28 images replace the 25 of step 1. The right step and
    // its cursor are left alone.
    w.StepClick(3);
    EXPECT_EQ(w.LeftStep, 2);
    EXPECT_EQ(w.chSurf->PointCount(1), 28);

    Report r = *MakeReport("ppGrDynLR");
    PrepareGrDynLRReport(r, {}, w.ReportFacts());
    EXPECT_FALSE(r.item("ppGrDynLRSurf").image.isNull());
    // Right step 0 at image 27, as the cursor left it. The list is never emptied, so a drawing
    // made before the report would count too.
    EXPECT_TRUE(lib.feet.contains(std::make_tuple(27, 0)));
}

TEST_F(Synthesis, AWalkwayOfNoFrequencyStillHasATimeBase)
{
    setSlot('T', 400);
    // Set before the window reads it. The slot still says 100, so the resulting 1 shows that the
    // step frequency comes from the library.
    lib.frequency = 0;
    SynthesisHost host;
    host.timeMode = true;
    TfmSynthese w(m, host);
    w.Prepare();
    EXPECT_EQ(w.StepFrequency, 1);
    // The second image at one image a second: 2 * 1000 / 1 ms.
    EXPECT_DOUBLE_EQ(w.chSurf->Point(2, 1).x(), 2000);
}
