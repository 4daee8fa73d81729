// The medio-lateral analysis over a library played by a fake: the opening image, the indices and
// their zero case, the drag and its throttle, one measurement alone, a walk whose results are
// missing, the slots given back, the spreadsheet read back by an independent reader and both
// reports read back from PDF.
#include "appenv.h"
#include "exchange/xlread.h"

#include "app/core/analysiscontrols.h"
#include "app/core/context.h"
#include "app/core/notifier.h"
#include "app/core/define.h"
#include "app/core/mesures.h"
#include "app/exchange/xlexplat.h"
#include "app/models/medialmodel.h"
#include "app/pages/graphes/graph.h"
#include "app/pages/graphes/graphespage.h"
#include "app/reports/medialreport.h"
#include "app/reports/reportrender.h"
#include "app/reports/reportset.h"
#include "app/reports/zonereport.h"
#include "app/pages/analyse/iso.h"
#include "app/tools/medial/analateral.h"
#include "app/tools/medial/medialchart.h"
#include "app/widgets/radiogroup.h"

#include <QCheckBox>
#include <QLineF>
#include <QMouseEvent>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <limits>
#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QLineEdit>
#include <QToolButton>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace norv::app;

namespace {

// Recording 7 has 4 images, recording 9 has 6. Lateral half: surface = image, maximum 10 x foot,
// mean 5; medial half: surface 2 (0 with `medialZero`), maximum 4, mean 5.
struct MedialLibrary : norv::test::FakeLibrary {
    bool medialZero = false;
    int medialCalls = 0;
    int NbImg(int h) override { return h == 7 ? 4 : h == 9 ? 6 : 0; }
    int ResultMedial(int, int image, int foot, int, int, float (&a)[3], float (&b)[3]) override
    {
        ++medialCalls;
        a[0] = float(image);
        a[1] = 10.f * float(foot);
        a[2] = 5;
        b[0] = medialZero ? 0.f : 2.f;
        b[1] = 4;
        b[2] = 5;
        return 1;
    }
    int ResultMedialSeries(int h, int foot, int firstRow, int rows, int count,
                           std::vector<std::array<float, 6>>& halves) override
    {
        halves.clear();
        for (int image = 1; image <= count; ++image) {
            float a[3] = {}, b[3] = {};
            ResultMedial(h, image, foot, firstRow, rows, a, b);
            halves.push_back({a[0], a[1], a[2], b[0], b[1], b[2]});
        }
        return 1;
    }
    bool GetTimeDyn(int, int foot, int (&t)[4]) override
    {
        t[0] = 1;
        t[1] = foot + 1;
        t[2] = 0;
        t[3] = 4;
        return true;
    }
    // A walk: `walkFails` refuses the step differences; the ratio lists are empty with `emptyRatios`.
    bool walkFails = false, emptyRatios = false;
    int ResultLUItems(int, int selector, int step, std::vector<std::array<float, 6>>& records) override
    {
        records.clear();
        if (selector == -2) {
            if (walkFails)
                return -2;
            for (int j = 0; j < 4 + step; ++j)
                records.push_back({float(j), float(j * 2), float(j * 3), 0, 0, float(j * 4)});
            return 1;
        }
        if (selector == -5 && !emptyRatios)
            for (int j = 0; j < 3; ++j)
                records.push_back({1.5f + float(j), 2.5f, 3.5f, 0, 0, 0.25f * float(j + 1)});
        return 1;
    }
    int SummaryLU(int, int& first, int& steps) override
    {
        first = 2;
        steps = 2;
        return 1;
    }
    QImage Picture(int, int, int, int, int width, int height) override
    {
        QImage i(width, height, QImage::Format_RGB32);
        i.fill(Qt::white);
        for (int y = 40; y < 160; ++y)
            for (int x = 80; x < 120; ++x)
                i.setPixel(x, y, qRgb(200, 30, 30));
        return i;
    }
    void InitDraw(int, int, int, int, int) override {}
    int Draw(int, int, int, int) override { return 1; }
    int DrawLUFoot(int, int, int, int, int) override { return 1; }
};

// Lateral / medial of the fake at an image: surfaces image / 2 (forces alike, the means being equal).
QString surfaceIndex(int image) { return MedialIndexText(image / 2.0); }

class Medial : public ::testing::Test {
protected:
    Medial()
    {
        for (int s : {1, 2}) {
            m.Slots[std::size_t(s)].Handle = 7;
            m.Slots[std::size_t(s)].NbImages = 4;
        }
        for (int s : {3, 4}) {
            m.Slots[std::size_t(s)].Handle = 9;
            m.Slots[std::size_t(s)].NbImages = 6;
        }
        for (int s = 1; s <= 4; ++s) {
            m.Slots[std::size_t(s)].TypeMes = 'D';
            m.Slots[std::size_t(s)].PlateRows = 48;
            m.Slots[std::size_t(s)].ViewMode = 1;
            m.Slots[std::size_t(s)].CurImage = 2;
            m.Slots[std::size_t(s)].FootSide = 0;
        }
        m.Slots[1].MesNote = "Pas lent\r\navec chaussures";
        m.CurSlot = 1;
        host.handles = {0, 7, 9};
        host.shown = {false, true, true};
        host.hints = {QString(), "DURAND Anne - 14/12/2026 - 10:00", "DURAND Anne - 14/12/2026 - 10:05"};
        host.colours = {QColor(), QColor(Qt::red), QColor(Qt::blue)};
    }
    norv::test::AppEnv env;
    MedialLibrary library;
    ScopedLibrary scoped{library};
    TMesures m{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    AnaLateralHost host;
};

QString pdfText(const QString& pdf)
{
    QProcess p;
    p.start(QStandardPaths::findExecutable("pdftotext"), {"-layout", pdf, "-"});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

QString outFolder()
{
    const QString dir = QDir(QCoreApplication::applicationDirPath()).filePath("medial");
    QDir().mkpath(dir);
    return dir;
}

} // namespace

TEST(MedialRules, IndicesImagesAndFields)
{
    const TMedialHalf lateral{3, 20, 6}, medial{2, 4, 3}, empty{};
    EXPECT_EQ(MedialIndexText(MedialIndex(lateral, medial, kMedialSurface, 0)), "1.500");
    EXPECT_EQ(MedialIndexText(MedialIndex(lateral, medial, kMedialMax, 0)), "5.000");
    EXPECT_EQ(MedialIndexText(MedialIndex(lateral, medial, kMedialForce, 1)), "3.000"); // 18 / 6 N
    // A medial half with nothing under it leaves the index at 0.
    for (int q = 0; q < 4; ++q)
        EXPECT_EQ(MedialIndexText(MedialIndex(lateral, empty, q, 0)), "0.000") << q;
    const struct {
        double value;
        int image;
    } drags[] = {{-3.2, 1}, {0.4, 1}, {1.5, 2}, {2.5, 2}, {7.6, 8}, {std::nan(""), 1}};
    for (const auto& d : drags)
        EXPECT_EQ(MedialImageAt(d.value), d.image) << d.value;
    EXPECT_EQ(MedialWalkField(kMedialForce), 5);
    EXPECT_EQ(MedialWalkField(kMedialSurface), 0);
    EXPECT_EQ(MedialWalkField(kMedialMean), 2);
    EXPECT_EQ(MedialWalkField(kMedialMax), 1);
}

// Of each run of points within one pixel column the line keeps the first, the lowest, the highest
// and the last, in their order, so that it strokes as the whole curve would.
TEST(MedialRules, ACurveKeepsEachColumnsEndsAndExtremesInOrder)
{
    using Points = QList<QPointF>;
    const struct {
        Points placed, kept;
    } cases[] = {
        {{}, {}},
        {{{0.5, 3}}, {{0.5, 3}}},
        {{{0.1, 5}, {1.2, 6}, {2.3, 7}}, {{0.1, 5}, {1.2, 6}, {2.3, 7}}},
        // high before low: the order of the curve, not of the values
        {{{3.0, 5}, {3.2, 9}, {3.4, 1}, {3.6, 4}, {3.9, 6}, {4.1, 2}}, {{3.0, 5}, {3.2, 9}, {3.4, 1}, {3.9, 6}, {4.1, 2}}},
        // the first and the last are the extremes: nothing twice
        {{{7.0, 1}, {7.5, 5}, {7.9, 9}}, {{7.0, 1}, {7.9, 9}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ColumnExtremes(c.placed), c.kept) << c.placed.size();
    // Points within a quarter of a pixel of the line through their neighbours go; a turn back, a
    // corner or a point off the line by more stays.
    const struct {
        Points line, kept;
    } straight[] = {
        {{{0, 0}, {5, 5}}, {{0, 0}, {5, 5}}},
        {{{0, 0}, {1, 1.1}, {2, 2}, {3, 3.2}, {4, 4}}, {{0, 0}, {4, 4}}},
        {{{0, 0}, {1, 1.5}, {2, 2}}, {{0, 0}, {1, 1.5}, {2, 2}}},
        {{{0, 0}, {4, 0}, {2, 0}}, {{0, 0}, {4, 0}, {2, 0}}},
        {{{0, 0}, {3, 0}, {3, 3}}, {{0, 0}, {3, 0}, {3, 3}}},
        {{{0, 0}, {0, 0}, {1, 0}}, {{0, 0}, {1, 0}}},
    };
    for (const auto& c : straight)
        EXPECT_EQ(WithoutStraightPoints(c.line, 0.25), c.kept) << c.line.size();
    // A flat run of a thousand points keeps one in 64 at least, the line still flat.
    Points flat;
    for (int i = 0; i < 1000; ++i)
        flat.append({i * 0.5, 7});
    const Points run = WithoutStraightPoints(flat, 0.25);
    EXPECT_LE(run.size(), 1000 / 64 + 2);
    EXPECT_EQ(run.first(), flat.first());
    EXPECT_EQ(run.last(), flat.last());
    for (const QPointF& p : run)
        EXPECT_EQ(p.y(), 7);
    // A gentle arc, a pixel apart: whatever goes stays within the tolerance of the line drawn.
    Points arc;
    for (int i = 0; i <= 300; ++i)
        arc.append({double(i), 300 - std::sqrt(300.0 * 300 - (i - 150.0) * (i - 150.0))});
    const Points drawn = WithoutStraightPoints(arc, 0.25);
    EXPECT_LT(drawn.size(), arc.size() / 4);
    for (const QPointF& p : arc) {
        double nearest = 1e9;
        for (qsizetype k = 1; k < drawn.size(); ++k) {
            const QLineF s(drawn[k - 1], drawn[k]);
            const QPointF d = s.p2() - s.p1();
            const double t = std::clamp(QPointF::dotProduct(p - s.p1(), d) / QPointF::dotProduct(d, d), 0.0, 1.0);
            nearest = std::min(nearest, QLineF(p, s.p1() + t * d).length());
        }
        EXPECT_LE(nearest, 0.25 + 1e-9) << p.x();
    }
}

// The chart places a value where it draws it, and a press there reads that value back.
TEST(MedialRules, TheChartDrawsItsCurveWhereItPlacesItsValues)
{
    TMedialChart chart("chTest");
    chart.resize(600, 300);
    chart.SetTitle("Pied gauche - Index Forces (N)");
    chart.SetRanges(4000, -40, 250);
    QList<QPointF> curve;
    for (int i = 1; i <= 4000; ++i)
        curve.append({double(i), 100 * std::sin(i / 4000.0 * 3.14159)});
    chart.SetCurve(1, kMedialForce, curve, QPen(Qt::red, 2));
    chart.ShowCurve(1, kMedialForce, true);
    EXPECT_EQ(chart.MaxX(), 4000);
    for (QSize size : {QSize(600, 300), QSize(900, 360)}) {
        chart.resize(size);
        const QImage picture = chart.Picture(size);
        for (int i : {400, 2000, 3500}) {
            const QColor drawn = picture.pixelColor(chart.ScenePoint(curve[i - 1]).toPoint());
            EXPECT_TRUE(drawn.red() > 240 && drawn.green() < 40) << size.width() << " " << i << " " << drawn.name().toStdString();
        }
        EXPECT_TRUE(QRectF(QPointF(0, 0), QSizeF(size)).contains(chart.PlotArea()));
    }
    const QPointF at = chart.ScenePoint({1234, 0});
    const double pixel = 4000.0 / chart.PlotArea().width();
    EXPECT_NEAR(chart.ValueAt(at.toPoint()), 1234, pixel);
    // The left button pressed, dragged and released over the chart tells those values.
    std::vector<double> told;
    int released = 0;
    chart.Pressed = [&](double v) { told.push_back(v); };
    chart.Moved = [&](double v) { told.push_back(-v); };
    chart.Released = [&] { ++released; };
    const QPointF to = chart.ScenePoint({3000, 0});
    const auto send = [&](QEvent::Type type, QPointF where, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent e(type, where, chart.mapToGlobal(where), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(&chart, &e);
    };
    send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton); // not held: no drag
    send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    send(QEvent::MouseButtonPress, to, Qt::RightButton, Qt::RightButton);
    ASSERT_EQ(told.size(), 2u);
    EXPECT_NEAR(told[0], 1234, pixel);
    EXPECT_NEAR(told[1], -3000, pixel);
    EXPECT_EQ(released, 1);
    chart.ShowCurve(1, kMedialForce, false);
    const QImage hidden = chart.Picture(QSize(600, 300));
    EXPECT_GT(hidden.pixelColor(chart.ScenePoint(curve[1999]).toPoint()).green(), 200);
    // Figures of nothing give a plain range, drawn as any other.
    chart.SetRanges(std::nan(""), -std::numeric_limits<double>::infinity(), 1);
    EXPECT_EQ(chart.MaxX(), 1);
    EXPECT_EQ(chart.MinY(), 0);
    EXPECT_EQ(chart.MaxY(), 1);
    EXPECT_FALSE(chart.Picture(QSize(300, 200)).isNull());
}

TEST(MedialRules, TheButtonShowsForStepsAndWalksOutsideTheCompactVariantsOtherBrands)
{
    AnalysisState s;
    s.loaded = true;
    for (char k : {'S', 'P', 'C'}) {
        s.kind = k;
        EXPECT_FALSE(ComputeAnalysisControls(s).anaLat) << k;
    }
    for (char k : {'D', 'T'}) {
        s.kind = k;
        EXPECT_TRUE(ComputeAnalysisControls(s).anaLat) << k;
    }
    s.variant = kVariantCompact;
    s.brand = 4;
    EXPECT_FALSE(ComputeAnalysisControls(s).anaLat);
    s.brand = 12;
    EXPECT_TRUE(ComputeAnalysisControls(s).anaLat);
}

TEST_F(Medial, OpensAtTheMaximumImageWithBothMeasurementsIndices)
{
    TfmAnaLateral w(m, host);
    // The larger measurement's maximum image; the smaller one's indices at its own maximum image.
    EXPECT_EQ(w.Model.ImageIndex, 7);
    EXPECT_EQ(w.Model.Measures[2].Slot, 3);
    EXPECT_EQ(w.rgGraphDyn->ItemIndex(), 0);
    EXPECT_EQ(w.eL1->text(), surfaceIndex(5));
    EXPECT_EQ(w.eR1->text(), surfaceIndex(5));
    EXPECT_EQ(w.eL2->text(), surfaceIndex(7));
    // Curves: the point 0, then every image and the maximum image.
    ASSERT_EQ(w.Model.Curves[1][1][kMedialSurface].size(), 6);
    ASSERT_EQ(w.Model.Curves[2][2][kMedialSurface].size(), 8);
    EXPECT_EQ(w.Model.Curves[1][1][kMedialSurface][3], QPointF(3, 1));
    EXPECT_EQ(w.Model.Curves[1][2][kMedialMax][1], QPointF(1, 16));
    EXPECT_EQ(w.Model.FootEvents[2][1], 3);
    EXPECT_EQ(w.lMes1->text(), "Mesure 1 : DURAND Anne - 14/12/2026 - 10:00 - Pas lent avec chaussures");
    EXPECT_EQ(w.chLeft->Title(), "Pied gauche - Index Forces (N)");
    // Both charts share one range: lowest - 1 to highest + 1 over both feet.
    const auto [low, high] = w.Model.ValueRange();
    const double newtons = 5 * 0.09807 / 10; // per cm2 of difference
    EXPECT_NEAR(low, -1 - newtons, 1e-9);
    EXPECT_NEAR(high, 1 + (7 - 2) * newtons, 1e-9);

    w.rgGraphDyn->SetItemIndex(kMedialMax);
    w.rgGraphDynClick();
    EXPECT_EQ(w.eR2->text(), "5.000");
    EXPECT_EQ(w.eL2->text(), "2.500");
    EXPECT_TRUE(w.chLeft->CurveShown(2, kMedialMax));
    EXPECT_FALSE(w.chLeft->CurveShown(2, kMedialForce));
}

TEST_F(Medial, AZeroMedialHalfShowsAZeroIndex)
{
    library.medialZero = true;
    TfmAnaLateral w(m, host);
    for (QLineEdit* e : {w.eL1, w.eR1, w.eL2, w.eR2})
        EXPECT_EQ(e->text(), "0.000") << e->objectName().toStdString();
}

TEST_F(Medial, ADragPicksAnImageAndRecomputesAtMostEveryHundredMilliseconds)
{
    TfmAnaLateral w(m, host);
    // Left of the first image: image 1.
    w.ChartDown(-3.0);
    EXPECT_EQ(w.Model.ImageIndex, 1);
    EXPECT_EQ(w.eL1->text(), surfaceIndex(1));
    const int before = w.Model.IndexComputations;
    for (int i = 2; i <= 60; ++i)
        w.ChartMove(i / 10.0 + 1);
    // Sixty moves within a few milliseconds: no recomputation until the throttle allows it.
    EXPECT_LE(w.Model.IndexComputations - before, 2);
    w.ChartUp();
    EXPECT_FALSE(w.ChartDragging);
    EXPECT_EQ(w.Model.ImageIndex, 7);
    EXPECT_EQ(w.eL1->text(), surfaceIndex(5));
    EXPECT_EQ(w.eL2->text(), surfaceIndex(7));
    // Moves without the button held pick nothing.
    w.ChartMove(3);
    EXPECT_EQ(w.Model.ImageIndex, 7);
}

TEST_F(Medial, OneMeasurementFillsOnlyTheFirstBoxesAndTheReportClearsTheSecond)
{
    host.handles = {0, 7, 0};
    host.shown = {false, true, false};
    TfmAnaLateral w(m, host);
    EXPECT_FALSE(w.eL1->text().isEmpty());
    EXPECT_FALSE(w.eR1->text().isEmpty());
    EXPECT_TRUE(w.eL2->text().isEmpty());
    EXPECT_TRUE(w.eR2->text().isEmpty());
    EXPECT_TRUE(w.P_Mes[3]->isHidden());
    EXPECT_TRUE(w.P_Mes[4]->isHidden());
    EXPECT_FALSE(w.P_Mes[1]->isHidden());
    EXPECT_EQ(w.Model.ImageIndex, 5);
    EXPECT_EQ(w.Model.Curves[2][1][0].size(), 1); // the point 0 alone

    Report r = *MakeReport("ppMedial");
    // A report filled before keeps nothing of it.
    r.setImage("ppMedial_Im_L2", QImage(10, 10, QImage::Format_RGB32));
    FillMedial(r, w.Facts({}));
    EXPECT_FALSE(r.item("ppMedial_Im_L1").image.isNull());
    EXPECT_FALSE(r.item("ppMedial_Im_R1").image.isNull());
    EXPECT_TRUE(r.item("ppMedial_Im_L2").image.isNull());
    EXPECT_TRUE(r.item("ppMedial_Im_R2").image.isNull());
    EXPECT_EQ(r.item("ppMedial_Total_L1").text, w.eL1->text());
    EXPECT_TRUE(r.item("ppMedial_Total_L2").text.isEmpty());
    EXPECT_EQ(r.item("ppMedialMes1").colour, QColor(Qt::red));
}

TEST_F(Medial, ClosingGivesBackEverySlotsImageViewAndFoot)
{
    {
        TfmAnaLateral w(m, host);
        for (int s = 1; s <= 4; ++s)
            EXPECT_EQ(m.Slots[std::size_t(s)].ViewMode, 7);
        w.sbtNormalClick(3);
        EXPECT_EQ(m.Slots[4].ViewMode, 3);
        w.setWindowState(Qt::WindowNoState);
        w.resize(1200, 800);
        w.show();
        QCoreApplication::processEvents();
        w.grab().save(QDir(outFolder()).filePath("medial_window.png")); // for a person to look at
        w.close();
        for (int s = 1; s <= 4; ++s) {
            EXPECT_EQ(m.Slots[std::size_t(s)].ViewMode, 1) << s;
            EXPECT_EQ(m.Slots[std::size_t(s)].CurImage, 2) << s;
            EXPECT_EQ(m.Slots[std::size_t(s)].FootSide, 0) << s;
        }
        m.Slots[2].CurImage = 3; // the window, closed, gives back nothing twice
    }
    EXPECT_EQ(m.Slots[2].CurImage, 3);
    EXPECT_EQ(m.CurSlot, 1);
}

TEST_F(Medial, AWalkWithoutResultsWarnsAndNeverReadsBeforeItsLists)
{
    m.Slots[1].TypeMes = 'T';
    m.Slots[1].Handle = 5;
    m.Slots[1].NbImages = 30;
    m.Slots[2] = {};
    library.walkFails = true;
    library.emptyRatios = true;
    TMedialModel model(m, library);
    QStringList warnings;
    model.Warn = [&](const QString& w) { warnings << w; };
    model.Open(5, 0);
    EXPECT_EQ(warnings.value(0), "Erreur calcul Médio lat");
    EXPECT_EQ(model.Curves[1][1][kMedialForce].size(), 1);
    EXPECT_EQ(model.IndexText(1, 1), "0.000");
    EXPECT_EQ(model.IndexText(1, 2), "0.000");
    // Past the end of the step's curve: the walk's maximum image.
    EXPECT_TRUE(model.DragTo(12));
    EXPECT_EQ(model.ImageIndex, 31);
    model.Restore();
}

TEST_F(Medial, AWalkShowsTheChosenStepsAndTheirFeet)
{
    m.Slots[1].TypeMes = 'T';
    m.Slots[1].Handle = 5;
    m.Slots[1].NbImages = 30;
    m.Slots[2] = {};
    host.handles = {0, 5, 0};
    host.shown = {false, true, false};
    TfmAnaLateral w(m, host);
    // The walk starts on the right foot: step 0 right in the upper row, step 1 left in the lower.
    EXPECT_EQ(w.chLeft->Title(), "Pied droit - Index Forces (N)");
    EXPECT_EQ(w.chRight->Title(), "Pied gauche - Index Forces (N)");
    EXPECT_TRUE(w.StepButtons[1][0]->isChecked());
    EXPECT_TRUE(w.StepButtons[2][1]->isChecked());
    EXPECT_FALSE(w.StepButtons[1][2]->isEnabled()); // two steps only
    EXPECT_FALSE(w.tb[1]->isHidden());
    // The ratio record at the image, its force field; past the list, its last record.
    EXPECT_EQ(w.eL1->text(), "0.750");
    w.rgGraphDyn->SetItemIndex(kMedialSurface);
    w.rgGraphDynClick();
    EXPECT_EQ(w.eL1->text(), "3.500");
    w.ChartDown(2);
    EXPECT_EQ(w.eL1->text(), "2.500");
    // Another step in the upper box: its curve and the title follow.
    EXPECT_EQ(w.Model.Curves[1][1][0].size(), 4);
    w.toolbarManage(w.StepButtons[1][1]);
    EXPECT_EQ(w.Model.StepChoice[1], 1);
    EXPECT_EQ(w.Model.Curves[1][1][0].size(), 5);
    EXPECT_TRUE(w.chLeft->Title().startsWith("Pied gauche - Index Surfaces ("));
}

TEST_F(Medial, TwoMeasurementsExportAndAppendBesideEarlierExports)
{
    TfmAnaLateral w(m, host);
    w.rgGraphDyn->SetItemIndex(kMedialMean);
    w.rgGraphDynClick();
    // Unequal curves: measurement 1's foot 2 stops two images early.
    TMedialModel::TCurve& shorter = w.Model.Curves[1][2][kMedialForce];
    shorter.resize(shorter.size() - 2);

    QTemporaryDir dir;
    const QString file = dir.filePath("medial.xlsx");
    TXLSession::AskFile = [&](bool, const QString&) { return file; };
    TXLSession::Launch = [](const QString&, const QStringList&) { return true; };
    TfmXLExpLat x(m, w.Model, w.QuantityItems(), &w);
    x.ShowQuantity = [&w](int q) {
        w.rgGraphDyn->SetItemIndex(q);
        w.rgGraphDynClick();
    };
    EXPECT_EQ(x.B_OKClick(), TXLResult::Written);

    const auto r = norv::test::readWorkbook(file);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.sheets, (QStringList{"Forces Médio-Latéral", "Quotients Forces", "Surfaces Médio-Latéral",
                                     "Quotients Surfaces", "P. moyennes Médio-Latéral", "Quotients P. moyennes",
                                     "P. maximales Médio-Latéral", "Quotients P. maximales"}));
    const QString g = "Forces Médio-Latéral";
    EXPECT_EQ(r.text(g, "A1"), "Nom");
    EXPECT_EQ(r.text(g, "A12"), "Notes de la mesure");
    EXPECT_EQ(r.text(g, "B7"), "Dynamique");
    EXPECT_EQ(r.text(g, "B12"), "Pas lent avec chaussures");
    EXPECT_EQ(r.text(g, "G7"), "Dynamique");
    EXPECT_EQ(r.text(g, "B14"), "Pied gauche - Index Forces (N)");
    EXPECT_EQ(r.text(g, "D14"), "Pied droit - Index Forces (N)");
    EXPECT_EQ(r.text(g, "G14"), "Pied gauche - Index Forces (N)");
    EXPECT_EQ(r.text(g, "E15"), "Y");
    EXPECT_DOUBLE_EQ(r.number(g, "B16"), 1);
    EXPECT_NEAR(r.number(g, "C16"), (1 - 2) * 5 * 0.09807 / 10, 1e-9);
    // Foot 1 of measurement 1: images 1 to 4, then the maximum image's row; foot 2 two rows less.
    EXPECT_EQ(r.text(g, "B20"), "Image globale");
    EXPECT_EQ(r.text(g, "D18"), "Image globale");
    EXPECT_TRUE(r.empty(g, "D19"));
    EXPECT_TRUE(r.empty(g, "E19"));
    EXPECT_EQ(r.text(g, "G22"), "Image globale");
    EXPECT_DOUBLE_EQ(r.number(g, "I21"), 6);

    const QString q = "Quotients Surfaces";
    EXPECT_EQ(r.text(q, "B14"), "Images");
    EXPECT_EQ(r.text(q, "C14"), "PG - Indice L/M");
    EXPECT_EQ(r.text(q, "D14"), "PD - Indice L/M");
    EXPECT_EQ(r.text(q, "F14"), "Images");
    EXPECT_DOUBLE_EQ(r.number(q, "B15"), 1);
    EXPECT_DOUBLE_EQ(r.number(q, "C17"), 1.5);
    EXPECT_EQ(r.text(q, "B19"), "Image globale");
    EXPECT_DOUBLE_EQ(r.number(q, "C19"), 2.5);
    EXPECT_DOUBLE_EQ(r.number(q, "D19"), 2.5);
    EXPECT_EQ(r.text(q, "F21"), "Image globale");
    EXPECT_DOUBLE_EQ(r.number(q, "H21"), 3.5);
    // The window shows its quantity and its image again.
    EXPECT_EQ(w.rgGraphDyn->ItemIndex(), kMedialMean);
    EXPECT_EQ(w.Model.ImageIndex, 7);

    // A second export into the same workbook goes right of the first.
    x.cbExist->setChecked(true);
    x.SelectAll(false);
    x.cbGraph[0]->setChecked(true);
    x.cbIndice[0]->setChecked(true);
    EXPECT_EQ(x.B_OKClick(), TXLResult::Written);
    const auto again = norv::test::readWorkbook(file);
    ASSERT_TRUE(again.ok) << again.error.toStdString();
    EXPECT_EQ(again.sheets.size(), 8);
    EXPECT_EQ(again.text(g, "B14"), "Pied gauche - Index Forces (N)");
    EXPECT_EQ(again.text(g, "L14"), "Pied gauche - Index Forces (N)");
    EXPECT_EQ(again.text(g, "L7"), "Dynamique");
    EXPECT_EQ(again.text("Quotients Forces", "K14"), "Images");

    // Nothing checked: no workbook is touched.
    x.SelectAll(false);
    EXPECT_EQ(x.B_OKClick(), TXLResult::NothingToDo);
    TXLSession::AskFile = nullptr;
    TXLSession::Launch = nullptr;
}

TEST_F(Medial, BothReportsPrintToPdf)
{
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    TfmAnaLateral w(m, host);
    HeaderFacts header;
    header.practice.name = "Cabinet du Parc";
    Report r = *MakeReport("ppMedial");
    EXPECT_EQ(r.paper().orientation, QPageLayout::Landscape);
    FillMedial(r, w.Facts(header));
    const QString pdf = QDir(outFolder()).filePath("medial_report.pdf");
    ASSERT_TRUE(WritePdf(r, pdf));
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains("Analyse médio-latérale")) << text.toStdString();
    EXPECT_TRUE(text.contains("Cabinet du Parc"));
    EXPECT_TRUE(text.contains("Mesure 1 : DURAND Anne")) << text.toStdString();
    EXPECT_TRUE(text.contains("Mesure 2"));
    EXPECT_TRUE(text.contains("Indice L/M " + surfaceIndex(5))) << text.toStdString();
    EXPECT_TRUE(text.contains(surfaceIndex(7)));

    ZoneFacts zone;
    zone.header = header;
    Report z = *MakeReport("ppZone");
    QImage foot(100, 200, QImage::Format_RGB32);
    foot.fill(Qt::darkGreen);
    zone.left = zone.right = foot;
    FillZone(z, zone);
    const QString zonePdf = QDir(outFolder()).filePath("zone_report.pdf");
    ASSERT_TRUE(WritePdf(z, zonePdf));
    const QString zoneText = pdfText(zonePdf);
    EXPECT_TRUE(zoneText.contains("Analyse 7 zones")) << zoneText.toStdString();
    EXPECT_TRUE(zoneText.contains("PIED GAUCHE"));
    EXPECT_TRUE(zoneText.contains("PIED DROIT"));
    EXPECT_TRUE(zoneText.contains("Cabinet du Parc"));
}

TEST_F(Medial, TheGraphsPageOpensItForItsTwoMeasurementsAndPutsTheSwitchesBack)
{
    TNotifier notifier;
    TContext ctx;
    ctx.Mesures = &m;
    ctx.Notifier = &notifier;
    TGraphesPage page;
    page.Attach(ctx);
    page.fmGraph->Attach(&m);
    page.fmGraph->UpdateSlotButtons();
    page.fmGraph->GaitLineShown = [] { return false; };
    page.fmGraph->PhaseShown = [] { return true; };
    std::array<std::int32_t, 3> handles{};
    QString secondIndex;
    bool opened = false;
    library.switches.clear();
    QTimer::singleShot(0, &page, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* medial = qobject_cast<TfmAnaLateral*>(w)) {
                opened = true;
                handles = {0, medial->Model.Measures[1].Handle, medial->Model.Measures[2].Handle};
                secondIndex = medial->eL2->text();
                medial->reject();
            }
    });
    page.B_AnaLat->click();
    ASSERT_TRUE(opened);
    EXPECT_EQ(handles[1], 7);
    EXPECT_EQ(handles[2], 9);
    EXPECT_EQ(secondIndex, surfaceIndex(7));
    // Gait line on and phases off while it is open, then as the analysis page's boxes say.
    EXPECT_TRUE(library.switches.contains(qMakePair(9, 1)));
    EXPECT_TRUE(library.switches.contains(qMakePair(27, 0)));
    EXPECT_EQ(library.switches.mid(library.switches.size() - 2),
              (QList<QPair<int, int>>{qMakePair(9, 0), qMakePair(27, 1)}));
    for (int s = 1; s <= 4; ++s)
        EXPECT_EQ(m.Slots[std::size_t(s)].ViewMode, 1) << s;
}

// Shown from the modal window, the iso window takes its levels and they repaint the modal window's
// pictures.
TEST_F(Medial, TheIsoWindowShownFromItTakesInputAndRepaintsItsPictures)
{
    struct Blocks : QObject {
        bool blocked = false;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::WindowBlocked)
                blocked = true;
            return false;
        }
    } blocks;
    // The window starts from the default levels, whatever an earlier test left.
    const std::array<std::uint8_t, 3> kept{IsoPc1, IsoPc2, IsoPc3};
    IsoPc1 = 75;
    IsoPc2 = 50;
    IsoPc3 = 0;
    TF_Iso iso;
    iso.Attach(&m);
    iso.installEventFilter(&blocks);
    int drawn = 0;
    host.drawSlot = [&drawn](QPainter&, const QRect&, int) { ++drawn; };
    host.showIso = [&iso](bool on) { iso.setVisible(on); };
    QWidget home;
    home.show();
    TfmAnaLateral lateral(m, host, &home);
    bool shown = false, repainted = false;
    int level = 0;
    QTimer::singleShot(0, &lateral, [&] {
        lateral.sbtIso->click();
        shown = iso.isVisible();
        QCoreApplication::processEvents();
        const int before = drawn;
        iso.eIso[1]->setText("40");
        for (QDeadlineTimer limit(20000); !repainted && !limit.hasExpired();) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            repainted = drawn > before;
        }
        level = m.Slots[3].IsoLevel2;
        lateral.reject();
    });
    lateral.ShowModal(QString());
    std::tie(IsoPc1, IsoPc2, IsoPc3) = std::tuple(kept[0], kept[1], kept[2]);
    EXPECT_TRUE(shown);
    EXPECT_FALSE(blocks.blocked) << "the modal window let the iso window take input";
    EXPECT_TRUE(repainted);
    EXPECT_EQ(level, 40) << "every slot takes the level";
}
