// The sequence analysis and the fore/rear loads over a played library: what looking at a
// measurement may change of it, where the force shares take their 100 %, the rotation stored once
// and never on a cancel, a static measurement, and the fore/rear split.
#include "appenv.h"
#include "support/testenv.h"

#include "app/core/define.h"
#include "app/core/mesures.h"
#include "app/pages/sequentielle/anaseq.h"
#include "app/reports/reportset.h"
#include "app/reports/seqreports.h"
#include "app/tools/zones/dyn2zones.h"
#include "app/widgets/paintbox.h"

#include <QFileInfo>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QSlider>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>
#include <QValueAxis>
#include <QElapsedTimer>
#include <QWidget>
#include <gtest/gtest.h>

using namespace norv::app;

namespace {

// Four images per foot. Whole foot: 10 cm2 at a mean of `mean` (the largest at image 2). Zone z
// at image i: z cm2, maximum 3 x i, mean i; its maximum image: 2z cm2, maximum 50, mean 5.
struct SeqLibrary : norv::test::FakeLibrary {
    int images = 4;
    float mean = 10;
    int NbImg(int) override { return images; }
    int GetUnitPressure() override { return unitPressure; }
    int Result(int, int image, int, float (&v)[3]) override
    {
        v[0] = 10;
        v[1] = 40;
        v[2] = image == 2 ? 2 * mean : mean;
        return 1;
    }
    bool GetAxisPoints(int code, int& x1, int& y1, int& x2, int& y2) override
    {
        const std::array<int, 4> lines[] = {{30, 44, 24, 4}, {12, 44, 18, 4}, {5, 44, 43, 44}, {5, 20, 43, 20},
                                            {5, 6, 43, 6}};
        const int index = code == 2 ? 0 : code == 6 ? 1 : code == 12 ? 2 : code == 13 ? 3 : code == 14 ? 4 : -1;
        if (index < 0)
            return false;
        std::tie(x1, y1, x2, y2) = std::tuple{lines[index][0], lines[index][1], lines[index][2], lines[index][3]};
        return true;
    }
    int ResultZoneExt(const std::array<float, 8>&, const std::array<int, 5>&, int zone,
                      std::vector<std::array<float, 3>>& records) override
    {
        ++zoneCalls;
        if (zone == missingZone)
            return -1;
        records.clear();
        for (int i = 1; i <= images; ++i)
            records.push_back({float(zone), 3.f * i, float(i)});
        records.push_back({2.f * zone, 50, 5});
        return 1;
    }
    int Center(int recording, int foot) override
    {
        centred.push_back({recording, foot});
        return 1;
    }
    int SaveModif() override { return ++saved; }
    int RecupOneFoot(int foot) override
    {
        oneFoot.push_back(foot);
        return 1;
    }
    int ManageGlobalFoot(int) override { return 1; }
    int RotateFoot(int recording, int left, int right, bool whole) override
    {
        rotations.push_back({recording, left, right, whole ? 1 : 0});
        return whole ? 99 : -1;
    }
    void InitDraw(int, int, int, int, int) override {}
    int Draw(int, int, int, int) override { return 1; }
    // The fore/rear split: the fore part holds `fore` records then the maximum image's.
    int CalcResults2Zones(int foot, int row, std::vector<std::array<float, 3>>& f,
                          std::vector<std::array<float, 3>>& r) override
    {
        splits.push_back({foot, row});
        f = {{0, 0, 0}, {4, 30, 20}, {8, 30, 20}, {9, 9, 9}};
        r = {{6, 30, 20}, {6, 30, 20}, {2, 30, 20}, {9, 9, 9}};
        return 1;
    }
    int GetPlateAcq() override { return 7; }

    int zoneCalls = 0, saved = 0, missingZone = 0;
    std::vector<std::pair<int, int>> centred, splits;
    std::vector<int> oneFoot;
    std::vector<std::array<int, 4>> rotations;
};

// A chart's bottom and left axes' highest values.
std::pair<double, double> axisMaxima(QChartView& view)
{
    const auto* x = qobject_cast<QValueAxis*>(view.chart()->axes(Qt::Horizontal).value(0));
    const auto* y = qobject_cast<QValueAxis*>(view.chart()->axes(Qt::Vertical).value(0));
    return {x ? x->max() : -1, y ? y->max() : -1};
}

// Lets the event loop run for that long.
void wait(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

class Sequence : public ::testing::Test {
protected:
    Sequence()
    {
        for (int s : {1, 2}) {
            m.Slots[std::size_t(s)].Handle = 7;
            m.Slots[std::size_t(s)].TypeMes = 'D';
            m.Slots[std::size_t(s)].NbImages = 4;
            m.Slots[std::size_t(s)].PlateRows = 48;
            m.Slots[std::size_t(s)].FootSide = std::uint8_t(s);
            m.Slots[std::size_t(s)].ViewMode = 3;
            m.Slots[std::size_t(s)].CurImage = 2;
            m.Slots[std::size_t(s)].MesTime = "10:15:00";
        }
        m.CurSlot = 1;
        m.LoadedCount = 2;
    }
    void open(TfmAnaSeq& w)
    {
        w.Attach(&m);
        w.resize(1100, 820);
        w.show();
        QCoreApplication::processEvents();
        w.ActivateAnalysis(true);
    }
    norv::test::AppEnv env;
    SeqLibrary library;
    ScopedLibrary scoped{library};
    TMesures m{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
};

} // namespace

TEST_F(Sequence, TwelveZonesOfADynamicFootWithoutRewritingTheRecording)
{
    TfmAnaSeq w;
    open(w);
    EXPECT_EQ(library.saved, 0) << "looking at a measurement never stores it";
    EXPECT_EQ(library.centred, (std::vector<std::pair<int, int>>{{7, 1}, {7, 2}})) << "both feet centred in memory";
    ASSERT_EQ(w.chForce->SeriesCount(), 12);
    // The axes hold every curve: images 0 to 3, and 5 % over the highest maximum (zone 12's 12).
    EXPECT_EQ(axisMaxima(*w.chPMax), std::make_pair(3.0, 12 * 1.05));
    EXPECT_TRUE(w.tbPodo->isVisible());
    EXPECT_EQ(w.tbPodo->maximum(), 5);
    EXPECT_EQ(w.tbPodo->value(), 5) << "starts on the maximum image";
    // The grid at the maximum image: the last records.
    EXPECT_EQ(w.ResGrid->item(6, 2)->text(), "12");
    EXPECT_EQ(w.ResGrid->item(6, 3)->text(), "50");
    // At image 3: zone 6 has 6 cm2, a maximum of 9 and a mean of 3.
    w.tbPodo->setValue(3);
    EXPECT_EQ(w.ResGrid->item(6, 2)->text(), "6");
    EXPECT_EQ(w.ResGrid->item(6, 3)->text(), "9");
    EXPECT_EQ(w.ResGrid->item(6, 4)->text(), "3");
    EXPECT_EQ(w.ResGrid->item(0, 1)->text(), "Force (%)");
    // Force shares of this measurement's largest foot force: 10 cm2 x 20 g/cm2 at image 2.
    const double reference = 10 * 20 * 0.09807 / 10;
    EXPECT_NEAR(w.ForceReference, reference, 1e-6);
    EXPECT_NEAR(w.chForce->Values(6)[2], 6 * 3 * 0.09807 / 10 * 100 / reference, 1e-4);
    w.grab().save(QDir(QCoreApplication::applicationDirPath()).filePath("sequence_dynamic.png"));

    // Hiding a zone in the legend hides its curves and freezes its row; the maximum image shows it.
    w.ImageClick(6);
    EXPECT_FALSE(w.chForce->ZoneShown(6));
    w.tbPodo->setValue(2);
    EXPECT_EQ(w.ResGrid->item(6, 2)->text(), "6") << "frozen";
    w.tbPodo->setValue(5);
    EXPECT_EQ(w.ResGrid->item(6, 2)->text(), "12");
    w.ImageClick(6);
    EXPECT_TRUE(w.chForce->ZoneShown(6));

    // A hidden zone shows the practice's picture in the legend, ours without one.
    const auto pixelsOf = [&](QRgb colour) {
        const QImage legend = w.pbChiffre->grab().toImage().convertToFormat(QImage::Format_RGB32);
        int n = 0;
        for (int y = 0; y < legend.height(); ++y)
            for (int x = 0; x < legend.width(); ++x)
                n += legend.pixel(x, y) == colour;
        return n;
    };
    const QString savedDir = AppDir;
    AppDir = QFileInfo(env.path("pepites")).absolutePath() + "/";
    const QRgb ours = qRgb(0xe8, 0xe8, 0xe8), practice = qRgb(10, 200, 30);
    w.ImageClick(6);
    const int cell = (w.pbChiffre->width() / 3) * (w.pbChiffre->height() / 4);
    EXPECT_GT(pixelsOf(ours), cell / 3);
    QDir().mkpath(env.path("pepites"));
    QImage own(8, 8, QImage::Format_RGB32);
    own.fill(practice);
    ASSERT_TRUE(own.save(env.path("pepites/0.bmp")));
    EXPECT_GT(pixelsOf(practice), cell / 2);
    w.ImageClick(6);
    EXPECT_EQ(pixelsOf(practice), 0);
    AppDir = savedDir;

    // A zone the library refuses leaves the grid empty.
    library.missingZone = 4;
    w.RefreshAnalysis(0);
    EXPECT_EQ(w.chForce->SeriesCount(), 11);
    EXPECT_TRUE(w.ResGrid->item(6, 2)->text().isEmpty());
    EXPECT_EQ(library.saved, 0);
}

TEST_F(Sequence, TheRightFootsLegendIsTheMirrorOfTheLeft)
{
    TfmAnaSeq w;
    open(w);
    const QPoint leftColumn(5, 150), rightColumn(60, 150); // bottom row: the heel zones
    EXPECT_EQ(w.LegendZoneAt(leftColumn), 1);
    EXPECT_EQ(w.LegendZoneAt(rightColumn), 3);
    m.CurSlot = 2;
    w.RefreshAnalysis(0);
    EXPECT_EQ(m.Slots[2].FootSide, 2);
    EXPECT_EQ(w.LegendZoneAt(leftColumn), 3);
    EXPECT_EQ(w.LegendZoneAt(rightColumn), 1);
    EXPECT_EQ(w.LegendZoneAt({5, 5}), 12);
}

TEST_F(Sequence, ARotationIsStoredOnceAndACancelStoresNothing)
{
    TfmAnaSeq w;
    QStringList stored;
    w.Host.storeRotated = [&](int recording, const QString& note) {
        stored << QString("%1 %2").arg(recording).arg(note);
        return true;
    };
    open(w);
    w.cbRotation->click();
    EXPECT_TRUE(w.P_Rotate->isVisible());
    w.upAngle->setValue(8);
    EXPECT_EQ(w.LeftAngle, 8);
    ASSERT_EQ(library.rotations.size(), 1u);
    EXPECT_EQ(library.rotations[0], (std::array{7, 8, 0, 0})) << "a preview in memory";

    // Cancelling puts the preview back in memory and stores nothing.
    w.B_Cancel_Rot->click();
    ASSERT_EQ(library.rotations.size(), 2u);
    EXPECT_EQ(library.rotations[1], (std::array{7, 0, 0, 0}));
    EXPECT_EQ(w.LeftAngle, 0);
    EXPECT_TRUE(stored.isEmpty());
    // Unticking the box is a cancel too.
    w.upAngle->setValue(-3);
    w.cbRotation->click();
    EXPECT_FALSE(w.P_Rotate->isVisible());
    for (const auto& r : library.rotations)
        EXPECT_EQ(r[3], 0) << "nothing stored";
    EXPECT_TRUE(stored.isEmpty());

    // OK stores one rotated copy and its row, then the angles go back to 0.
    w.cbRotation->click();
    w.upAngle->setValue(5);
    library.rotations.clear();
    w.B_Valid_Rot->click();
    ASSERT_EQ(library.rotations.size(), 1u);
    EXPECT_EQ(library.rotations[0], (std::array{7, 5, 0, 1}));
    EXPECT_EQ(stored, QStringList{"99 Mesure retournée de 10:15:00"});
    EXPECT_EQ(w.LeftAngle, 0);
    EXPECT_EQ(w.upAngle->value(), 0);
    EXPECT_EQ(library.saved, 0);

    // "Auto" measures both feet from line 8 and previews the right one, which it leaves shown.
    library.rotations.clear();
    w.B_Rotate->click();
    EXPECT_EQ(m.CurSlot, 2);
    EXPECT_NE(w.RightAngle, 0);
    EXPECT_EQ(w.upAngle->value(), w.RightAngle);
    EXPECT_EQ(w.Label1->text(), QString::asprintf("%3d ; %3d", w.LeftAngle, w.RightAngle));
    ASSERT_FALSE(library.rotations.empty());
    EXPECT_EQ(library.rotations.back(), (std::array{7, 0, w.RightAngle, 0}));
    EXPECT_TRUE(stored.size() == 1) << "nothing more stored";
}

TEST_F(Sequence, AStaticMeasurementHasNoImagesNorRotation)
{
    m.Slots[1].TypeMes = 'S';
    m.Slots[2] = {};
    m.Slots[1].NbImages = 1;
    library.images = 1;
    TfmAnaSeq w;
    open(w);
    EXPECT_FALSE(w.tbPodo->isVisible());
    EXPECT_EQ(w.tbPodo->value(), 1);
    EXPECT_FALSE(w.chForce->isVisible());
    EXPECT_FALSE(w.cbRotation->isEnabled());
    EXPECT_EQ(library.oneFoot, std::vector<int>{1}) << "the left foot's one-foot copy";
    EXPECT_TRUE(library.centred.empty());
    EXPECT_EQ(w.ResGrid->item(2, 2)->text(), "2") << "the grid at position 1";
    // Its report prints the legend, the drawing and the grid without the four charts.
    Report r = *MakeReport("ppAnaSeq");
    FillAnaSeq(r, w.Facts({}));
    for (const char* chart : {"ppForce", "ppSurface", "ppPMax", "ppPMoy"})
        EXPECT_FALSE(r.item(chart).visible) << chart;
    EXPECT_TRUE(r.item("ppChiffre").visible);
    EXPECT_FALSE(r.item("ppAnaSeq_Im").image.isNull());
    EXPECT_EQ(r.item("ppResGrid22").text, "2");
    w.ActivateAnalysis(false);
    EXPECT_EQ(m.Slots[1].FootSide, 0);
    EXPECT_EQ(library.oneFoot.back(), 0);
}

TEST_F(Sequence, ForeAndRearLoadsForBothUnitsFromTheRecordingsRows)
{
    for (int unit : {0, 1}) {
        SCOPED_TRACE(unit);
        library.unitPressure = unit;
        library.splits.clear();
        m.Slots[1].PlateRows = 64; // the recording's plate, whatever the configured one (type 7: 48)
        TfmDyn2Zones w(m);
        w.setWindowState(Qt::WindowNoState);
        ASSERT_EQ(library.splits.size(), 2u);
        const int half = w.pLeft->height() / 2;
        EXPECT_EQ(library.splits[0], std::make_pair(1, int(std::nearbyint(half * 64.0 / w.pLeft->height()))));
        EXPECT_EQ(library.splits[0].second, 32);
        // The reference is this measurement's largest foot force.
        const double newtons = unit == 1 ? 10 * (20 / 10.0) : 10 * (20 * 0.09807 / 10);
        EXPECT_NEAR(w.ForceReference, newtons, 1e-6);
        const QList<QPointF> fore = w.SerieAvG->points(), rear = w.SerieArG->points();
        ASSERT_EQ(fore.size(), 3) << "every record but the maximum image's";
        EXPECT_EQ(fore[0].y(), 0) << "no surface, no force";
        EXPECT_NEAR(fore[1].y(), 4 * 100.0 / 10, 1e-4);
        EXPECT_NEAR(rear[0].y(), 6 * 100.0 / 10, 1e-4);
        EXPECT_EQ(axisMaxima(*w.chLeft).first, 2);
        EXPECT_NEAR(axisMaxima(*w.chLeft).second, fore[2].y() * 1.05, 1e-9) << "over both curves";
        // The values of the global image hide the force.
        w.ImageClick(4);
        EXPECT_FALSE(w.P_ForceL->isVisibleTo(&w));
        w.ImageClick(1);
        EXPECT_TRUE(w.P_ForceL->isVisibleTo(&w));
        EXPECT_EQ(w.edSurfL->text(), "10");
    }
}

TEST_F(Sequence, ADraggedDivisionRecomputesOnReleaseOrEveryHundredMilliseconds)
{
    TfmDyn2Zones w(m);
    w.setWindowState(Qt::WindowNoState);
    w.resize(1100, 800);
    w.show();
    QCoreApplication::processEvents();
    const int before = w.Computations;
    w.MouseDown(1);
    for (int y = 10; y < 60; ++y)
        w.MouseMove(1, y, true);
    EXPECT_EQ(w.Computations, before) << "never one per move";
    // The throttle's 100 ms, however long a busy machine takes to paint the moves meanwhile.
    norv::test::waitFor([&] { return w.Computations != before; });
    EXPECT_EQ(w.Computations, before + 1);
    w.MouseMove(1, 2000, true);
    EXPECT_EQ(w.LeftSplitY, w.PBLeft->height()) << "clamped to the print";
    w.MouseUp(1, 70);
    EXPECT_EQ(w.Computations, before + 2);
    EXPECT_EQ(w.LeftSplitY, 70);
    wait(150);
    EXPECT_EQ(w.Computations, before + 2) << "the release's computation stands for the pending one";
}

TEST_F(Sequence, TheAnimationWrapsAndClosingGivesTheSlotsBack)
{
    {
        TfmDyn2Zones w(m);
        EXPECT_EQ(m.Slots[1].ViewMode, 1);
        EXPECT_EQ(m.Slots[2].ViewMode, 1);
        EXPECT_EQ(w.Timer->interval(), 200);
        w.tbSpeed->setValue(10);
        EXPECT_EQ(w.Timer->interval(), 991);
        w.tbSpeed->setValue(-10);
        EXPECT_EQ(w.Timer->interval(), 1011);
        // The play button is the glyph of a play button, of a pause button while it plays.
        EXPECT_EQ(w.B_Anime->text(), QString("\u25B6"));
        w.AnimeClick();
        EXPECT_EQ(w.B_Anime->text(), QString("\u23F8"));
        EXPECT_EQ(w.B_Anime->toolTip(), "Pause");
        w.AnimeClick();
        EXPECT_EQ(w.B_Anime->toolTip(), "Animer");
        m.Slots[1].CurImage = 4;
        w.TimerTick();
        EXPECT_EQ(m.Slots[1].CurImage, 1);
        EXPECT_EQ(m.Slots[2].CurImage, 1) << "both feet on the same image";
        // The report of the iso view carries the slot's levels; of the normal view, none.
        m.Slots[1].IsoLevel1 = 70, m.Slots[1].IsoLevel2 = 45, m.Slots[1].IsoLevel3 = 20;
        w.ViewModeClick(2);
        EXPECT_EQ(m.Slots[2].ViewMode, 2);
        Report r = *MakeReport("ppDyn2Zones");
        FillDyn2Zones(r, w.Facts({}));
        EXPECT_TRUE(r.item("ppDyn2ZonesShapeIso2").visible);
        EXPECT_EQ(r.item("ppDyn2ZonesIso2").text, "2 : 45 %");
        w.ViewModeClick(1);
        FillDyn2Zones(r, w.Facts({}));
        EXPECT_FALSE(r.item("ppDyn2ZonesShapeIso2").visible);
        EXPECT_TRUE(r.item("ppDyn2ZonesIso2").text.isEmpty());
    }
    EXPECT_EQ(m.Slots[1].ViewMode, 3);
    EXPECT_EQ(m.Slots[2].ViewMode, 3);
    EXPECT_EQ(m.Slots[1].CurImage, 2);
    EXPECT_EQ(m.Slots[2].CurImage, 2);
}
