// The live posturology windows driven by a scripted source of points: curves, alarms, scans per
// reading and what closing gives back; the live trace's warnings; the comparison texts.
#include "library/base/config.h"
#include "library/base/globals.h"
#include "library/base/settings.h"
#include "library/posturo/livewindows.h"
#include "library/posturo/postcomp.h"
#include "platform/ui/msgbox.h"

#include <QLabel>
#include <QSpinBox>
#include <QTimer>
#include <gtest/gtest.h>

#include <deque>

namespace {

using namespace norv;
using namespace norv::posturo;

// The window under test takes ownership of its source, so the script keeps only pointers to the
// queue, the scan log and the stop flag. Those live in the fixture, where the test can still read
// them after the source has been handed over or destroyed.
class Script : public LiveSource {
public:
    std::deque<LivePoint>* points;
    std::vector<int>* scans;
    bool* stopped;
    bool starts = true;
    bool Start() override { return starts; }
    void Stop() override { *stopped = true; }
    LivePoint Read(int n) override
    {
        // The requested scan count is logged before the queue is looked at, so a reading that
        // finds no point left still shows in the log.
        scans->push_back(n);
        if (points->empty())
            return {};
        LivePoint p = points->front();
        points->pop_front();
        return p;
    }
    int Columns() const override { return 10; }
    int Rows() const override { return 10; }
};

class LiveWindows : public ::testing::Test {
protected:
    // The pointers refer to fixture members, which outlive the windows because each window is a
    // local of the test body.
    std::unique_ptr<LiveSource> Source(bool starts = true)
    {
        auto s = std::make_unique<Script>();
        s->points = &points;
        s->scans = &scans;
        s->stopped = &stopped;
        s->starts = starts;
        return s;
    }
    static LivePoint At(double x, double y) { return {true, x, y}; }

    std::deque<LivePoint> points;
    std::vector<int> scans;
    bool stopped = false;
    // Saved when the fixture is built, before a test can change the setting, and put back in
    // TearDown even when an assertion ends the test early.
    int savedScans_ = lib::gSettings.nbScan;
    void TearDown() override { lib::gSettings.nbScan = savedScans_; }
};

// The first point read becomes the reference and each later one is stored as reference minus
// reading, with the newest value at the back. With reference (5, 5), the reading (4, 7) gives 1
// and -2, and the next step moves these to index 198 of 200.
TEST_F(LiveWindows, ElectroCurvesScrollTheDeviationFromTheReference)
{
    TfmElectro w(Source());
    w.SetNbImages(200);
    ASSERT_EQ(w.AntValues().size(), 200u);
    EXPECT_EQ(w.AntValues(), std::vector<double>(200, 0.0)) << "all 0 before the start";

    // The reference is read with the static setting of 10 scans, while the steps use the count
    // derived from the speed box. That is why the log reads 10, 1, 1.
    lib::gSettings.nbScan = 10;
    points = {At(5, 5), At(4, 7), At(6, 5)};
    w.UpDownAvgFact->setValue(40);
    w.BTStartClick();
    ASSERT_TRUE(w.Running());
    EXPECT_TRUE(w.Timer.isActive());
    // Steps are called by hand. The test does not return to an event loop between them, so the
    // running timer adds no readings of its own.
    w.Step();
    w.Step();
    EXPECT_EQ(w.AntValues().back(), 0.0);       // RefY - 5
    EXPECT_EQ(w.AntValues()[198], -2.0);        // RefY - 7
    EXPECT_EQ(w.LatValues()[198], 1.0);         // RefX - 4
    EXPECT_EQ(scans, (std::vector<int>{10, 1, 1})) << "Vitesse 40: one scan a reading";

    // The new speed takes effect at the next step without a restart. The queue is already empty by
    // then, but the request for 40 scans is logged all the same.
    w.UpDownAvgFact->setValue(1);
    w.Step();
    EXPECT_EQ(scans.back(), 40);

    w.done(1);
    EXPECT_FALSE(w.Timer.isActive()) << "closing stops the timer";
    EXPECT_TRUE(stopped);
    EXPECT_EQ(lib::gSettings.nbScan, 10) << "the static scans are given back";
}

TEST_F(LiveWindows, TheOperatorIsAskedToPositionThePatientWhoSettlesBeforeTheReference)
{
    QStringList boxes;
    // The check inside the answerer runs while the box is being answered, which proves the order:
    // prompt first, readings after.
    ui::ScopedAnswerer answerer([&](const ui::Box& b) {
        boxes << b.text;
        EXPECT_TRUE(scans.empty()) << "asked before any reading";
        return int(ui::Ok);
    });
    const QString prompt = "Positionnez le patient en appui bi-podal !";
    {
        // Closed while the patient settles: no reading, the plate stops, nothing runs.
        TfmElectro w(Source());
        points = {At(5, 5)};
        // This fires inside BTStartClick, which must therefore handle events while it waits for
        // the patient to settle. Closing the window at 50 ms has to cancel the start: if the wait
        // simply ran on, the point in the queue would be read and the log would not stay empty.
        QTimer::singleShot(50, &w, [&] {
            EXPECT_TRUE(scans.empty()) << "no reference before the patient settles";
            w.done(1);
        });
        w.BTStartClick();
        EXPECT_EQ(boxes, QStringList{prompt});
        EXPECT_TRUE(scans.empty());
        EXPECT_TRUE(stopped);
        EXPECT_FALSE(w.Running());
        EXPECT_FALSE(w.Timer.isActive());
    }
    boxes.clear();
    // The first window read nothing, so the scan log is still empty and the answerer's order check
    // holds for this window too.
    TfmLive live(Source());
    points = {At(5, 5)};
    live.btStartClick();
    EXPECT_EQ(boxes, QStringList{prompt});
    EXPECT_TRUE(live.Running());
    live.done(1);
}

TEST_F(LiveWindows, AlarmsAndWarnings)
{
    struct Case {
        float value, high, low;
        bool alarm;
    };
    // The low limit is given as a magnitude, so -1.5 passes a low limit of 1. A limit of 0
    // switches its side off: 9 with high 0 and -9 with low 0 raise nothing.
    for (const Case& c : {Case{1.5f, 1, 1, true}, Case{-1.5f, 1, 1, true}, Case{0.5f, 1, 1, false},
                          Case{9, 0, 1, false}, Case{-9, 1, 0, false}})
        EXPECT_EQ(AlarmRaised(c.value, c.high, c.low), c.alarm) << c.value;
    EXPECT_EQ(ScansForSpeed(40), 1);
    EXPECT_EQ(ScansForSpeed(1), 40);
    double lo, hi, step;
    // A range of 4 is centred on 0 and so starts at -2.
    AxisRange(4, &lo, &hi, &step);
    EXPECT_EQ(lo, -2);
    EXPECT_EQ(step, 0.5);
    AxisRange(3, &lo, &hi, &step);
    EXPECT_EQ(step, 0.1);

    // Below the rectangle and left of it: only the left warning.
    const QRect limits(QPoint(100, 100), QPoint(200, 200));
    // The point (50, 250) breaks both limits, as 50 < 100 and 250 > 200. The horizontal test wins,
    // so one warning at most is given for a point.
    EXPECT_EQ(WarningFor({50, 250}, limits), LiveWarning::Left);
    EXPECT_EQ(WarningFor({150, 250}, limits), LiveWarning::Down);
    EXPECT_EQ(WarningFor({150, 150}, limits), LiveWarning::None);

    TfmLive live(Source());
    live.SetLimits(limits);
    live.PaintPoint(At(0.5, 8)); // pixel (40, 340)
    EXPECT_TRUE(live.WarnL->isVisibleTo(&live));
    EXPECT_FALSE(live.WarnD->isVisibleTo(&live));
}

// When the source refuses to start, neither window may be left running. The live window's timer
// must also stay idle, or it would go on asking a source that never started.
TEST_F(LiveWindows, AFailedStartRunsNoLoop)
{
    TfmLive live(Source(false));
    live.btStartClick();
    EXPECT_FALSE(live.Running());
    EXPECT_FALSE(live.Timer.isActive());
    TfmElectro electro(Source(false));
    electro.BTStartClick();
    EXPECT_FALSE(electro.Running());
}

TEST(PostComp, RatiosWithoutADivisorShowAHash)
{
    // The second column has an envelope of 0, so every value that divides by it becomes "#",
    // including ratios built on such a value. The edR values are percentages of the first column
    // over the second: length 300 / 200 gives 150.00, and length per second 10 / 10 gives 100.00.
    CompColumn c1, c2;
    c1.stats.values[0] = 300;  // length
    c1.stats.values[1] = 150;  // range ellipse
    c1.stats.values[17] = 60;  // envelope
    c1.seconds = 30;
    c1.frequency = 10;
    c2.stats.values[0] = 200;
    c2.stats.values[1] = 100;
    c2.stats.values[17] = 0;
    c2.seconds = 20;
    c2.frequency = 10;
    const auto t = ComparisonTexts(c1, c2);
    EXPECT_EQ(t["edLong1"], "300.00");
    EXPECT_EQ(t["edLengthTime1"], "10.00");
    EXPECT_EQ(t["edLS2"], "2.00");
    EXPECT_EQ(t["edLES2"], "#");
    EXPECT_EQ(t["edREnvArea"], "#");
    EXPECT_EQ(t["edRLSE"], "#");
    EXPECT_EQ(t["edRLength"], "150.00");
    EXPECT_EQ(t["edRLT"], "100.00");
    EXPECT_EQ(t["edRLS"], "100.00");
    // The length per time needs a frequency as well, so clearing it in one column is enough to
    // turn this ratio into "#".
    c2.frequency = 0;
    EXPECT_EQ(ComparisonTexts(c1, c2)["edRLT"], "#");

    TfmPostComp w;
    w.DisplayData(c1, c2);
    EXPECT_EQ(w.Text("edRLength"), "150.00");
    EXPECT_EQ(w.Text("edLES2"), "#");
}

TEST(PostComp, UnitLabelsFollowTheLibrarysPosturologyUnits)
{
    const lib::UnitLabels saved = lib::gUnitLabels;
    // The labels are set before the window is built, because it takes its unit texts at
    // construction. After a later change SetLabels has to be called, as the end of the test does.
    lib::gUnitLabels.postLength = "in";
    lib::gUnitLabels.postArea = "in²";
    lib::gUnitLabels.postSpeed = "in/s";
    TfmPostComp w;
    // Length over area leaves the inverse of a length, hence "1/in" for edLS and edLES.
    const struct {
        const char* edit;
        const char* unit;
    } cases[] = {{"edXAvg", "in"},       {"edY0", "in"},         {"edLong", "in"},    {"edAntType", "in"},
                 {"EdSurf", "in²"},      {"edRMSArea", "in²"},   {"edVMoy", "in/s"},  {"edLatVitMoy", "in/s"},
                 {"edLS", "1/in"},       {"edLES", "1/in"}};
    for (const auto& c : cases)
        EXPECT_EQ(w.UnitText(c.edit), QString::fromUtf8(c.unit)) << c.edit;
    // The global labels are put back before the last check, which serves both as clean-up for
    // other tests and as the change that SetLabels must pick up.
    lib::gUnitLabels = saved;
    w.SetLabels();
    EXPECT_EQ(w.UnitText("EdSurf"), saved.postArea);
}

} // namespace
