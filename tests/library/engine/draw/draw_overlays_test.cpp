// The overlays of the pressure view: frame decoration, heel lines, traces, label, load shares,
// peak ratio band, the measuring tool's marks, the icons and the foot geometry.
#include "engine/draw/draw_testutil.h"

#include "library/base/datamodule.h"
#include "library/engine/draw/overlays.h"
#include "library/engine/draw/viewstate.h"
#include "library/engine/recording/mesures.h"
#include "library/engine/results/calcresults.h"
#include "sim/scene.h"

#include <QPainter>
#include <QRegularExpression>
#include <algorithm>

namespace {

using namespace norv;
using namespace norv::engine;
using norv::test::DrawFixture;

// Runs the overlay painter over blank pictures and checks both the pixels and the journal of
// drawing operations it hands back. The set up turns the display switches off, so that a test sees
// just the overlays it switches on itself. Draw then paints one image index into picture_ and
// returns the journal, which the small filters below search by kind or by text. Tests that go
// through Render instead check the overlays as part of the whole view.
class Overlays : public DrawFixture {
protected:
    void SetUp() override
    {
        DrawFixture::SetUp();
        // A number that has no switch byte gives null and is skipped, and switch 25 keeps the
        // value it had.
        for (int n = 3; n <= 31; ++n)
            if (std::uint8_t* b = lib::SwitchByte(n); b && n != 25)
                *b = 0;
        // Set after the loop, so that its clearing cannot undo them.
        lib::gOverlays = 1;
        lib::gShowImageCount = 0;
        lib::gCoPTicks = 0;
    }

    // Replaces picture_ on each call, so pixel checks belong to the latest Draw. At the default
    // 400 x 400 a 10 x 10 recording has 40 pixels a sensor, which is where most expected
    // coordinates below come from.
    std::vector<OverlayOp> Draw(TAcqui& a, int index, int labelStyle = 1, const TMesures* marks = nullptr,
                                int w = 400, int h = 400)
    {
        picture_ = QImage(w, h, QImage::Format_RGB32);
        picture_.fill(Colour(0));
        std::vector<OverlayOp> ops;
        DrawOverlays(a, picture_, index, {0, 0, w, h}, labelStyle, marks, &ops);
        return ops;
    }

    static std::vector<OverlayOp> OfKind(const std::vector<OverlayOp>& ops, OverlayOp::Kind kind)
    {
        std::vector<OverlayOp> out;
        std::copy_if(ops.begin(), ops.end(), std::back_inserter(out), [&](const OverlayOp& o) { return o.kind == kind; });
        return out;
    }

    // Keeps the order of drawing, so a test can compare the whole list and catch an extra or
    // misplaced text as well as a lacking one.
    static QStringList Texts(const std::vector<OverlayOp>& ops)
    {
        QStringList out;
        for (const OverlayOp& o : OfKind(ops, OverlayOp::Text))
            out << o.text;
        return out;
    }

    // The result points into the caller's vector: it is null when no text matches exactly, and it
    // dangles once that vector is assigned again. Callers assert it before reading its
    // coordinates.
    static const OverlayOp* TextOp(const std::vector<OverlayOp>& ops, const QString& text)
    {
        for (const OverlayOp& o : ops)
            if (o.kind == OverlayOp::Text && o.text == text)
                return &o;
        return nullptr;
    }

    QImage picture_;
};

TEST_F(Overlays, SwitchSixteenOffDrawsNothingThroughTheView)
{
    auto a = Recording(kAcqDynamic, 8, 8, 4);
    a->Frequence = 100;
    lib::gImageLabel = 1;
    lib::gFrameDecoration = 1;
    // A value away from 0.5 gives the tool line something to show, so the two pictures are sure to
    // differ.
    ViewOf(*a).ToolValue = 0.35f;
    const QImage with = Render(*a, 0, 1, 100, 100);
    lib::gOverlays = 0;
    const QImage without = Render(*a, 0, 1, 100, 100);
    EXPECT_NE(with, without);
    // The recording has no loaded cell, so with the overlays off the picture must be background in
    // every pixel.
    QImage blank(100, 100, QImage::Format_RGB32);
    blank.fill(Colour(0));
    EXPECT_EQ(without, blank);
}

TEST_F(Overlays, ToolLineAndCrossByLabelStyle)
{
    auto a = Recording(kAcqStatic, 10, 10, 1);
    lib::gFrameDecoration = 1;
    ViewOf(*a).ToolValue = 0.5f;
    auto ops = Draw(*a, 0);
    // At 0.5 a static recording gets neither the tool line nor its percentage; a tool line would
    // make three lines here.
    EXPECT_EQ(OfKind(ops, OverlayOp::Line).size(), 2u); // the dotted cross alone
    EXPECT_TRUE(Texts(ops).isEmpty());

    ViewOf(*a).ToolValue = 0.35f;
    ops = Draw(*a, 0);
    const int y = 140; // Round(400 x 0.35)
    const OverlayOp* label = TextOp(ops, "35");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->x1, 5);
    EXPECT_EQ(label->y1, y - 12);
    // The line is checked in the picture as well as in the journal, well to the right of the label
    // that starts at x = 5.
    EXPECT_EQ(picture_.pixel(200 + 50, y), Colour(kColMarks));

    // A coupled recording: the tool line even at 0.5, and no cross.
    auto coupled = Recording(kAcqCoupled, 10, 10, 2);
    ViewOf(*coupled).ToolValue = 0.5f;
    ops = Draw(*coupled, 0);
    ASSERT_EQ(OfKind(ops, OverlayOp::Line).size(), 1u);
    // 400 x 0.5 = 200, so the one line left is the tool line and not an arm of the cross.
    EXPECT_EQ(OfKind(ops, OverlayOp::Line)[0].y1, 200);
    EXPECT_TRUE(TextOp(ops, "50"));

    // Grid cells get the grey frame and no cross.
    ops = Draw(*a, 0, 3);
    EXPECT_TRUE(OfKind(ops, OverlayOp::Line).empty());
    EXPECT_EQ(OfKind(ops, OverlayOp::Rect).size(), 1u);
}

TEST_F(Overlays, ImageLabelWithCountMarkerAndTime)
{
    auto a = Recording(kAcqDynamic, 8, 8, 120);
    a->Foot = 2;
    a->I6 = 11;
    a->Frequence = 100;
    lib::gImageLabel = 1;
    lib::gShowImageCount = 1;
    // The 120 images are 60 to a foot, so index 70 is number 70 - 60 + 1 = 11 of the second foot.
    // At 100 images a second, eleven images make 110 ms.
    auto ops = Draw(*a, 70);
    EXPECT_TRUE(TextOp(ops, "11/60 - T2")) << Texts(ops).join('|').toStdString();
    const OverlayOp* time = TextOp(ops, "110 ms");
    ASSERT_TRUE(time);
    // The time stands against the right edge, at 8 pixels for each of the six characters of "110
    // ms": x = 352.
    EXPECT_EQ(time->x1, 400 - 8 * 6);

    // A maximum image: "G" and no time; no frequency: no time either.
    ops = Draw(*a, 121);
    EXPECT_EQ(Texts(ops), QStringList{"G/60"});
    a->Frequence = 0;
    lib::gShowImageCount = 0;
    ops = Draw(*a, 3);
    // The number shown counts from 1, so index 3 reads "4"; with the count switched off the "/60"
    // goes too.
    EXPECT_EQ(Texts(ops), QStringList{"4"});
}

TEST_F(Overlays, HeelLinesOfASingleFrameAreGreenOnOneRowRedOtherwise)
{
    lib::gHeelLines = 1;
    struct Case {
        int rightRow;
        QRgb colour;
    };
    // The left heel stays on row 6. With the right one also on row 6 both lines are green; one row
    // apart is already enough for red.
    for (const Case& c : {Case{6, qRgb(0, 128, 0)}, Case{5, qRgb(255, 0, 0)}}) {
        auto a = Recording(kAcqFrame, 10, 10, 1);
        test::Set(*a, 0, 6, 2, 50);
        test::Set(*a, 0, c.rightRow, 7, 50);
        const auto ops = Draw(*a, 0);
        const auto lines = OfKind(ops, OverlayOp::Line);
        // One line for each foot, both in the colour of the comparison.
        ASSERT_EQ(lines.size(), 2u);
        for (const OverlayOp& l : lines) {
            EXPECT_EQ(l.colour, c.colour);
            EXPECT_EQ(l.width, 2);
        }
        // Heel row 7 (1-based): y = Round(7 x 40 + 20).
        EXPECT_EQ(lines[0].y1, 300);
        // x = 100 lies in column 2 (80 to 119), under the left foot's only loaded cell.
        EXPECT_EQ(picture_.pixel(100, 300), c.colour);
        // The ruler: ten digits.
        EXPECT_EQ(Texts(ops).size(), 10);
    }
}

TEST_F(Overlays, PeakRatioBandColourAndZeroRearPeak)
{
    lib::gPeakRatioBand = 1;
    lib::gUnitFactorPressure = 1;
    struct Case {
        int front, rear;
        QRgb band;
        QString ratio;
    };
    // The colour turns at a ratio of 2: 30 / 15 is red, while 29 / 15 = 1.93 is green. A rear peak
    // of 0 must not divide; it is written as "--" and counts as red.
    const Case cases[] = {{30, 15, qRgb(255, 0, 0), "Ratio Pied Diabétique = 2.00"},
                          {29, 15, qRgb(0, 128, 0), "Ratio Pied Diabétique = 1.93"},
                          {30, 0, qRgb(255, 0, 0), "Ratio Pied Diabétique = --"}};
    for (const Case& c : cases) {
        auto a = Recording(kAcqDynamic, 8, 8, 10);
        a->MaxLoadSum = 1000;
        // Ten images and the two maximum images, one for each foot, make twelve results; index 10
        // is the first foot's maximum.
        a->Results.assign(12, TResults(a.get()));
        TResults& t = a->Results[10];
        t.WeightFactor = 1000;
        t.FrontMaxValue = std::uint8_t(c.front);
        t.RearMaxValue = std::uint8_t(c.rear);
        const auto ops = Draw(*a, 10);
        EXPECT_TRUE(TextOp(ops, c.ratio)) << Texts(ops).join('|').toStdString();
        // The ten images are five to a foot. The count appears here although the set up switched
        // gShowImageCount off.
        EXPECT_TRUE(TextOp(ops, "G/5"));
        EXPECT_EQ(picture_.pixel(200, 10), c.band) << c.front;
    }
}

TEST_F(Overlays, LoadSharesAndAnEmptyImage)
{
    lib::gLoadShares = 1;
    auto a = Recording(kAcqStatic, 10, 10, 1);
    ViewOf(*a).ToolValue = 0.5f;
    test::Set(*a, 0, 2, 2, 100); // left, above the split
    test::Set(*a, 0, 8, 2, 100); // left, below
    test::Set(*a, 0, 8, 7, 200); // right, below
    auto ops = Draw(*a, 0);
    // For each side the texts are above the split, below it and the side's total, as shares of the
    // whole load of 400. Left: 100, 100 and 200 give 25, 25 and 50 %. Right: 0, 200 and 200 give
    // 0, 50 and 50 %.
    EXPECT_EQ(Texts(ops), (QStringList{"25 %", "25 %", "50 %", "0 %", "50 %", "50 %"}));

    auto empty = Recording(kAcqStatic, 10, 10, 1);
    ops = Draw(*empty, 0);
    // With a total load of 0 there is no share to compute, so all six places show "--" and nothing
    // is divided.
    EXPECT_EQ(Texts(ops), QStringList(6, "--"));
}

TEST_F(Overlays, MarksByKind)
{
    lib::gMeasureMarks = 1;
    auto a = Recording(kAcqStatic, 10, 10, 1);
    TMesures marks;
    // 40 pixels a sensor.
    marks.Add(TMesureItem(0, 0, "L", {1, 3, 0, 1, 1, 0}));
    // The six numbers are three x and then three y, in sensors: this angle goes through (1, 1),
    // (2, 2) and (3, 1), with its middle point at the corner.
    marks.Add(TMesureItem(1, 2, "A", {1, 2, 3, 1, 2, 1}));
    marks.Add(TMesureItem(2, 0, "S", {1, 3, 0, 4, 6, 0}));
    // The text mixes "\r\n", a lone "\r" and a trailing blank line, and each break must start a
    // new line of the label.
    marks.Add(TMesureItem(6, 2, "Surf.\r\nP.Max.\rTemps\r ", {5, 7, 0, 5, 7, 0}));
    marks.Add(TMesureItem(5, QIcon(), "I", {8, 0, 0, 8, 0, 0}));
    marks.Add(TMesureItem(0, 0, "far", {-1e6, 1e6, 0, -1e6, 1e6, 0}));
    const auto ops = Draw(*a, 0, 1, &marks);
    const auto lines = OfKind(ops, OverlayOp::Line);
    // One for the distance, two for the sides of the angle and one for the far line; the ellipse,
    // the rectangle and the icon add none.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ((std::array{lines[0].x1, lines[0].y1, lines[0].x2, lines[0].y2}), (std::array{40, 40, 120, 40}));
    // The angle's second side, from its corner (2, 2) to (3, 1) at 40 pixels a sensor.
    EXPECT_EQ((std::array{lines[2].x1, lines[2].y1, lines[2].x2, lines[2].y2}), (std::array{80, 80, 120, 40}));
    const OverlayOp* angle = TextOp(ops, "A");
    ASSERT_TRUE(angle);
    EXPECT_TRUE(angle->rightAligned);
    EXPECT_EQ(angle->x1, 80);
    EXPECT_EQ(OfKind(ops, OverlayOp::Ellipse).size(), 1u);
    EXPECT_EQ(OfKind(ops, OverlayOp::Rect).size(), 1u);
    const OverlayOp* temps = TextOp(ops, "Temps");
    ASSERT_TRUE(temps);
    // The label hangs from the rectangle's far corner, 7 x 40 = 280. "Temps" is its third line, so
    // it sits two line heights of 13 pixels lower.
    EXPECT_EQ(temps->x1, 280);
    EXPECT_EQ(temps->y1, 280 + 26);
    // An icon mark is drawn as its picture alone; its text goes nowhere.
    EXPECT_FALSE(TextOp(ops, "I"));
    ASSERT_EQ(OfKind(ops, OverlayOp::Icon).size(), 1u);
    // A line from far outside is clipped to the picture: drawn across it, nothing else harmed.
    EXPECT_EQ(picture_.pixel(200, 200), Colour(kColMarks));
    EXPECT_FALSE(TextOp(ops, "far")->rightAligned);
}

// A two-foot stance with its results, as the results pass makes them.
std::unique_ptr<TAcqui> Stance()
{
    auto a = test::MakeRecording(kAcqStatic, 48, 48, 1);
    a->Plate.DimCapX = a->Plate.DimCapY = 8;
    a->Poids = 70;
    a->Valid = 1;
    sim::SceneParams p;
    p.kind = sim::SceneKind::StaticStance;
    sim::SceneGenerator(p).render(0.0, a->Image(0));
    // Comes last, because the results are worked out from the image just rendered; the geometry
    // tests read them from Results[0].
    CalcResults(*a);
    return a;
}

TEST_F(Overlays, StaticIconsWithoutGeometry)
{
    auto a = Stance();
    lib::gCoPIconWhole = lib::gCoPIconLeft = lib::gCoPIconRight = lib::gMaxIcon = 1;
    const auto ops = Draw(*a, 0);
    const auto icons = OfKind(ops, OverlayOp::Icon);
    // The maximum and the three centres of pressure (whole, left and right), with the maximum
    // first in the journal.
    ASSERT_EQ(icons.size(), 4u);
    EXPECT_EQ(icons[0].text, "Max");
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(icons[std::size_t(i)].text, "CoP");
    EXPECT_EQ(icons[0].colour, qRgb(255, 255, 255));
    EXPECT_EQ(OfKind(ops, OverlayOp::Line).size(), 1u); // left-right line
    EXPECT_TRUE(Texts(ops).isEmpty());

    // Pictures for files get black icons.
    ScopedValue<std::uint8_t> file(gDrawToFile, 1);
    EXPECT_EQ(OfKind(Draw(*a, 0), OverlayOp::Icon)[0].colour, qRgb(0, 0, 0));
}

TEST_F(Overlays, CoPGeometryWithLettersByLanguage)
{
    auto a = Stance();
    const TResults& t = a->Results[0];
    float angle = 0;
    // The angle is asked for here so that the text expected below is formed from the same number
    // the results hold.
    ASSERT_EQ(t.AxisAngle(2, &angle), 1);
    lib::gMaxIcon = 1;
    lib::gCoPTracePlate = 1;
    // The main form is global and holds the dictionary that decides the language, so each pass
    // puts in its own; the first one goes back after the loop.
    auto saved = std::move(lib::gMain);
    for (int language : {3, 1}) {
        lib::gMain = std::make_unique<lib::TfmMain>();
        lib::gMain->IvMainDico.load(QStringLiteral("/nonexistent"), language);
        const auto ops = Draw(*a, 0);
        const QStringList texts = Texts(ops);
        const QString l = language == 3 ? "g" : "l", r = language == 3 ? "d" : "r";
        // Four distances for each foot make eight. Just their letters follow the language: g and d
        // for 3, l and r for 1.
        EXPECT_EQ(texts.filter(QRegularExpression("^[" + l + r + "][1-4]=\\d+\\.\\d cm$")).size(), 8)
            << texts.join('|').toStdString();
        // dG and dD keep their letters in both languages.
        EXPECT_TRUE(texts.filter(QRegularExpression("^dG=\\d+\\.\\d cm$")).size() == 1) << texts.join('|').toStdString();
        EXPECT_TRUE(texts.filter(QRegularExpression("^dD=")).size() == 1);
        EXPECT_TRUE(TextOp(ops, QString::asprintf("Angle=%2.1f °", double(angle))));
        const auto icons = OfKind(ops, OverlayOp::Icon);
        // gMaxIcon is on, yet the centre-of-pressure geometry leaves the maximum icon out.
        EXPECT_TRUE(std::none_of(icons.begin(), icons.end(), [](const OverlayOp& o) { return o.text == "Max"; }));
        EXPECT_GE(std::count_if(icons.begin(), icons.end(), [](const OverlayOp& o) { return o.text == "CoP"; }), 4);
        EXPECT_GE(OfKind(ops, OverlayOp::Line).size(), 4u + 2u + 2u + 4u);
        // The distance in the text depends on the scene, so the full text is first found by its
        // prefix.
        const OverlayOp* g1 = TextOp(ops, texts.filter(QRegularExpression("^" + l + "1=")).value(0));
        ASSERT_TRUE(g1);
        EXPECT_EQ(g1->x1, 10);
        EXPECT_EQ(g1->y1, 400 - 91);
    }
    lib::gMain = std::move(saved);

    // The maxima instead: maximum icons at the quadrant maxima, the axes through cell centres.
    lib::gCoPTracePlate = 0;
    lib::gMaxPath = 1;
    const auto ops = Draw(*a, 0);
    const auto icons = OfKind(ops, OverlayOp::Icon);
    EXPECT_GE(std::count_if(icons.begin(), icons.end(), [](const OverlayOp& o) { return o.text == "Max"; }), 4);
    // The saved main form is back, so the letters are g and d again.
    EXPECT_EQ(Texts(ops).filter(QRegularExpression("^[gd][1-4]=")).size(), 8);

    // The whole view, for a person to look at: the print under its maxima geometry, then under
    // its centre-of-pressure geometry.
    lib::gCellRectangles = lib::gCellFullSize = 1;
    Render(*a, 0, 1, 480, 480).save(RenderFile("overlays_maxima.png"));
    lib::gMaxPath = 0;
    lib::gCoPTracePlate = 1;
    Render(*a, 0, 1, 480, 480).save(RenderFile("overlays_cop_axes.png"));
}

// A long trace asks again and again for the lines it already has (images on the same pixel, paths
// back and forth): the picture is the one painting every line asked for, in order, would give.
TEST_F(Overlays, TracesAskingAgainForTheirLinesPaintAsEveryLineWould)
{
    // Points in sensors: runs of one point, back and forth between two, a point revisited later.
    const double path[][2] = {{1, 1}, {1, 1}, {1, 1}, {2, 1}, {2, 1}, {2, 3}, {2, 1}, {2, 3}, {4, 5},
                              {4, 5}, {4, 5}, {4, 5}, {1, 1}, {2, 1}, {2, 1}, {6, 6}, {6, 6}, {3, 2}, {3, 2}};
    // Drawing index 38, the first foot's maximum image, covers that foot's half of the images:
    // exactly the 19 points of the path.
    const int images = int(std::size(path)) * 2;
    auto a = Recording(kAcqDynamic, 8, 8, images);
    a->Results.assign(std::size_t(images + 2), TResults(a.get()));
    for (std::size_t i = 0; i < std::size(path); ++i) {
        a->Results[i].CoP.Set(path[i][0] + 0.25, path[i][1] + 0.5);
        // The coordinates go in the other way round and without the offset, so the two traces run
        // along different lines.
        a->Results[i].MaxPoint.Set(path[i][1], path[i][0]);
    }
    lib::gCoPTracePlate = lib::gMaxPath = lib::gJoinedTraces = 1;
    for (const std::uint8_t ticks : {0, 1}) {
        lib::gCoPTicks = ticks;
        // With a journal every line goes through the canvas; without one, it paints as it would
        // for a window.
        const std::vector<OverlayOp> ops = Draw(*a, images, 0);
        const QImage journalled = picture_;
        QImage fast(picture_.size(), QImage::Format_RGB32);
        fast.fill(Colour(0));
        DrawOverlays(*a, fast, images, {0, 0, fast.width(), fast.height()}, 0, nullptr);
        QImage every(picture_.size(), QImage::Format_RGB32);
        every.fill(Colour(0));
        {
            // Replays the journal without leaving out repeats. The pen has to match the painter's
            // exactly, since the pictures are compared pixel by pixel, and the block ends the
            // painter before they are.
            QPainter p(&every);
            for (const OverlayOp& o : ops) {
                QPen pen{QColor(o.colour), 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin};
                pen.setCosmetic(true);
                p.setPen(pen);
                if (o.kind == OverlayOp::Line)
                    p.drawLine(QPointF(o.x1, o.y1), QPointF(o.x2, o.y2));
                else if (o.kind == OverlayOp::Pixel)
                    p.drawPoint(o.x1, o.y1);
            }
        }
        EXPECT_GT(std::count_if(ops.begin(), ops.end(), [](const OverlayOp& o) { return o.kind == OverlayOp::Line; }),
                  int(std::size(path)));
        QImage blank(every.size(), QImage::Format_RGB32);
        blank.fill(Colour(0));
        // Three blank pictures would also be equal, so this makes sure the comparisons below mean
        // something.
        EXPECT_NE(every, blank) << "nothing drawn";
        EXPECT_EQ(journalled, every) << "ticks " << int(ticks);
        EXPECT_EQ(fast, every) << "ticks " << int(ticks);
    }
}

TEST_F(Overlays, WalkwayGoesToItsHookOnly)
{
    auto a = Recording(kAcqWalkway, 8, 8, 2);
    lib::gFrameDecoration = 1;
    // Static, so that the hook can count its calls without a capture; it is reset by hand because
    // it outlives one run of the test.
    static int calls = 0;
    calls = 0;
    ScopedValue<WalkwayOverlayFn> hook(gWalkwayOverlayHook, [](TAcqui&, QImage&, int, const TDrawRect&, const TMesures*) {
        ++calls;
        return true;
    });
    // The frame decoration is switched on, yet the journal stays empty: once the hook has returned
    // true, none of the ordinary overlays are drawn.
    EXPECT_TRUE(Draw(*a, 0).empty());
    EXPECT_EQ(calls, 1);
}

} // namespace
