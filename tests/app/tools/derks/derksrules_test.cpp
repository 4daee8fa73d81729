// The morphology points' construction and lengths, their file, and the blueprint's framing.
#include "app/core/define.h"
#include "app/tools/derks/blueprintrules.h"
#include "app/tools/derks/derksrules.h"

#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace norv::app;

namespace {

// A set of the first `count` points of `points` (1-based positions; {-1, -1} is a skipped point).
TDerksSet setOf(const std::vector<QPoint>& points, int count = kDerksPoints)
{
    TDerksSet s;
    for (int i = 0; i < count; ++i) {
        const QPoint p = i < int(points.size()) ? points[std::size_t(i)] : QPoint(590, 590);
        if (p == QPoint(-1, -1))
            s.Skip();
        else
            s.Place(p);
    }
    return s;
}

// Points whose axis runs at 45 degrees, and whose lengths were worked out by hand (pixels over a
// 600-pixel box of 40 cm).
const std::vector<QPoint> kSlanted{{50, 150},  {250, 350}, {150, 50},  {350, 250}, {200, 100}, {290, 220},
                                   {290, 280}, {300, 200}, {400, 100}, {480, 440}, {100, 400}, {130, 440},
                                   {352, 282}, {262, 462}, {232, 202}, {335, 255}, {500, 500}};

struct Row {
    const char* name;
    std::vector<QPoint> points;
    QPoint e, h;
    std::vector<std::pair<const char*, double>> lengths; // the first few, in order
};

double valueOf(const QList<TDerksLength>& lengths, const QString& label)
{
    for (const TDerksLength& l : lengths)
        if (l.Label == label)
            return l.Value;
    return -1;
}

QStringList labels(const QList<TDerksLength>& lengths)
{
    QStringList l;
    for (const TDerksLength& x : lengths)
        l << x.Label;
    return l;
}

} // namespace

TEST(DerksConstruction, PointsGiveEHAndTheLengths)
{
    const Row rows[] = {
        // A vertical axis: its slope is the rise over 0.001; E's x is 252.5, rounded to the even 252.
        {"vertical", {{200, 100}, {200, 500}, {300, 100}, {300, 500}, {240, 300}, {240, 360}, {250, 390}, {260, 420}},
         {252, 375}, {255, 390}, {{"P1-P3", 100 * 40 / 600.0}, {"P5-P6", 60 * 40 / 600.0}}},
        {"slanted", kSlanted, {262, 162}, {275, 175},
         {{"P1-P3", 141.421 * 40 / 600}, {"P5-P6", 10.0}, {"P6-P7", 4.0}, {"P7-P8", 80.6226 * 40 / 600},
          {"P8-P3", 212.132 * 40 / 600}, {"P8-P5", 141.421 * 40 / 600}, {"P8-P10", 20.0}, {"P11-P12", 50 * 40 / 600.0},
          {"P13-(E)", 10.0}, {"P14-(E)", 20.0}, {"P15-(E)", 50 * 40 / 600.0}, {"P16-(H)", 100 * 40 / 600.0}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const TDerksSet s = setOf(row.points);
        const TDerksConstruction c = DerksConstruction(s, 600);
        ASSERT_TRUE(c.E && c.H);
        EXPECT_EQ(*c.E, row.e);
        EXPECT_EQ(*c.H, row.h);
        const QList<TDerksLength> lengths = DerksLengths(s, c, 600);
        EXPECT_EQ(lengths.size(), 12);
        for (std::size_t i = 0; i < row.lengths.size(); ++i) {
            EXPECT_EQ(lengths[int(i)].Label, row.lengths[i].first);
            EXPECT_NEAR(lengths[int(i)].Value, row.lengths[i].second, 1e-3) << row.lengths[i].first;
        }
    }
    // The slanted set's last segment runs from H to where the line P3-P4 meets the perpendicular
    // through E.
    const TDerksConstruction c = DerksConstruction(setOf(kSlanted), 600);
    EXPECT_TRUE(c.Lines.contains(QLine(QPoint(275, 175), QPoint(262, 162))));
    // Every construction line ends inside the 600-pixel box's width, from 3W/4 to W/4 and the like.
    EXPECT_TRUE(c.Lines.contains(DerksSegment(DerksLineThrough({50, 150}, {250, 350}), 450, 150)));
}

TEST(DerksConstruction, VerticalLinesAndPerpendicularsFollowTheirRule)
{
    const TDerksLine vertical = DerksLineThrough({100, 100}, {100, 300});
    EXPECT_DOUBLE_EQ(vertical.B, 200 / 0.001);
    EXPECT_DOUBLE_EQ(DerksPerpendicular(0, {10, 20}).B, 0);
    EXPECT_EQ(DerksIntersection({0, 2}, {5, 2}), QPoint(1, 2)); // parallel lines meet at x = 1
    EXPECT_EQ(DerksMidpoint({1, 3}, {2, 6}), QPoint(2, 4)); // 1.5 and 4.5 to the even neighbour
}

TEST(DerksConstruction, LengthsAppearAsTheirPointsArePlaced)
{
    const auto at = [](int count) { return labels(DerksLengths(setOf(kSlanted, count), DerksConstruction(setOf(kSlanted, count), 600), 600)); };
    EXPECT_TRUE(at(2).isEmpty());
    EXPECT_EQ(at(3), QStringList{"P1-P3"});
    EXPECT_EQ(at(8).size(), 6);
    // The thirteenth point shows P11-P12 and no P13-(E) yet; the fourteenth brings it.
    EXPECT_EQ(at(13).last(), "P11-P12");
    EXPECT_FALSE(at(13).contains("P13-(E)"));
    EXPECT_EQ(at(14).last(), "P13-(E)");
    EXPECT_EQ(at(17).size(), 12);
    // No perpendicular before the eighth point, so no E or H.
    EXPECT_FALSE(DerksConstruction(setOf(kSlanted, 7), 600).E);

    const QStringList memo = DerksResultLines(2, DerksLengths(setOf(kSlanted, 3), DerksConstruction(setOf(kSlanted, 3), 600), 600), "cm");
    ASSERT_EQ(memo.size(), 3);
    EXPECT_EQ(memo[0], QString::fromUtf8("Résultats Pied Droit"));
    EXPECT_EQ(memo[1], "");
    EXPECT_EQ(memo[2], "Longueur P1-P3: " + QLocale().toString(9.4, 'f', 1) + " cm");
}

TEST(DerksConstruction, ASkippedPointIsLeftOutRatherThanTakenAtTheCorner)
{
    std::vector<QPoint> points = kSlanted;
    points[4] = {-1, -1}; // P5 skipped
    const TDerksSet s = setOf(points);
    EXPECT_TRUE(s.Complete());
    EXPECT_FALSE(s.P(5));
    const TDerksConstruction c = DerksConstruction(s, 600);
    // Without P5 there is no M, so neither E nor H, nor what hangs on them.
    EXPECT_FALSE(c.E);
    EXPECT_FALSE(c.H);
    for (const QLine& l : c.Lines) {
        EXPECT_NE(l.p1(), QPoint(0, 0));
        EXPECT_NE(l.p2(), QPoint(0, 0));
    }
    const QStringList l = labels(DerksLengths(s, c, 600));
    EXPECT_EQ(l, (QStringList{"P1-P3", "P6-P7", "P7-P8", "P8-P3", "P8-P10", "P11-P12"}));
    EXPECT_NEAR(valueOf(DerksLengths(s, c, 600), "P8-P10"), 20.0, 1e-4);
}

TEST(DerksPointsFile, ASetReopensAsItWasSaved)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("data/derks/1_2_3.ini");
    std::vector<QPoint> partial(kSlanted.begin(), kSlanted.begin() + 9);
    partial[3] = {-1, -1}; // P4 skipped
    const TDerksSet left = setOf(partial, 9);
    const TDerksSet right = setOf(kSlanted);
    ASSERT_TRUE(SaveDerksPoints(file, 1, left)); // the folder is made
    ASSERT_TRUE(SaveDerksPoints(file, 2, right));

    const TDerksSet l = LoadDerksPoints(file, 1);
    EXPECT_EQ(l.Count, 9) << "a partial set does not reopen as complete";
    EXPECT_FALSE(l.Complete());
    EXPECT_FALSE(l.P(4));
    EXPECT_EQ(l.P(9), QPoint(400, 100));
    const TDerksSet r = LoadDerksPoints(file, 2);
    EXPECT_TRUE(r.Complete());
    EXPECT_EQ(r.Points, right.Points);
    // A reopened complete set gives its twelve lengths at once, E and H from the loaded points.
    EXPECT_EQ(DerksLengths(r, DerksConstruction(r, 600), 600).size(), 12);

    // Saving a cleared set clears the foot; the other foot stays.
    ASSERT_TRUE(SaveDerksPoints(file, 1, TDerksSet{}));
    EXPECT_TRUE(LoadDerksPoints(file, 1).Empty());
    EXPECT_TRUE(LoadDerksPoints(file, 2).Complete());
    EXPECT_TRUE(LoadDerksPoints(dir.filePath("absent.ini"), 1).Empty());

    // A file without a count, as older ones: positions at 0 were skipped, the set ends at its last point.
    const QString old = dir.filePath("old.ini");
    QFile f(old);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Result left]\r\nx0=50\r\ny0=150\r\nx1=0\r\ny1=0\r\nx2=150\r\ny2=50\r\n");
    f.close();
    const TDerksSet o = LoadDerksPoints(old, 1);
    EXPECT_EQ(o.Count, 3);
    EXPECT_FALSE(o.P(2));
    EXPECT_EQ(o.P(3), QPoint(150, 50));
}

TEST(DerksModel, GuidePositionsAndLabelsFollowTheFoot)
{
    EXPECT_EQ(DerksModelPoint(1, 1), QPoint(37, 245));
    EXPECT_EQ(DerksModelPoint(2, 17), QPoint(66, 397));
    EXPECT_EQ(DerksLabelPosition(1, 1, {100, 100}), QPoint(80, 93));
    EXPECT_EQ(DerksLabelPosition(1, 3, {100, 100}), QPoint(110, 93));
    EXPECT_EQ(DerksLabelPosition(2, 1, {100, 100}), QPoint(110, 93));
}

TEST(BlueprintFraming, TheZoomBarFitsThePictureAndNeverReachesZero)
{
    struct Case {
        QSize picture;
        double fit;
        int factor, max;
    };
    for (const Case& c : {Case{{2000, 1000}, 0.4, 10, 4}, Case{{300, 200}, 2.0, 1, 2}, Case{{8000, 8000}, 0.05, 100, 5}}) {
        SCOPED_TRACE(c.picture.width());
        const TBlueprintZoom z = BlueprintZoomRange(c.picture);
        EXPECT_DOUBLE_EQ(z.Fit, c.fit);
        EXPECT_EQ(z.Factor, c.factor);
        EXPECT_EQ(z.Min, -c.max);
        EXPECT_EQ(z.Max, c.max);
        EXPECT_DOUBLE_EQ(BlueprintZoomAt(z, 0), c.fit) << "starts at the fitted size";
        for (int p = z.Min; p <= z.Max; ++p)
            EXPECT_GT(BlueprintZoomAt(z, p), 0.0) << p;
        EXPECT_GT(BlueprintZoomAt(z, z.Min), BlueprintZoomAt(z, z.Max));
    }
    // Centred: a 2000 x 1000 picture at 0.4 is 800 x 400, overflowing the box by 200 on each side.
    EXPECT_EQ(BlueprintFitRect({2000, 1000}, 0.4), QRect(-200, 0, 800, 400));

    // Only pictures whose drawn size stays a screen's are framed at all.
    for (const auto& [picture, fits] : {std::pair{QSize(2000, 1000), true}, {QSize(1, 1), true}, {QSize(8000, 8000), true},
                                        {QSize(20, 400), true}, {QSize(15000000, 1), false}, {QSize(1, 15000000), false},
                                        {QSize(30, 1000), false}, {QSize(0, 10), false}})
        EXPECT_EQ(BlueprintPictureFits(picture), fits) << picture.width() << " x " << picture.height();
}

TEST(BlueprintFraming, HandlesDragTheirEdgesAndTheRectangleStaysInTheBox)
{
    const QRect crop(100, 100, 200, 200);
    EXPECT_EQ(BlueprintHandle(crop, 4), QRect(97, 97, 6, 6));
    EXPECT_EQ(BlueprintHandleAt(crop, {300, 300}), 7);
    EXPECT_EQ(BlueprintHandleAt(crop, {200, 99}), 0);
    EXPECT_EQ(BlueprintHandleAt(crop, {20, 20}), -1);
    // The top-left handle dragged up and left enlarges it.
    EXPECT_EQ(BlueprintDrag(crop, 4, {-30, -20}), QRect(70, 80, 230, 220));
    EXPECT_EQ(BlueprintDrag(crop, 3, {15, 40}), QRect(100, 100, 215, 200));
    // The whole rectangle moved past the left edge stops at 0 with its size.
    EXPECT_EQ(BlueprintDrag(crop, -1, {-150, 10}), QRect(0, 110, 200, 200));
    // An edge dragged past its opposite is put the right way round; a flat one frames nothing.
    const QRect inverted = BlueprintDrag(crop, 2, {250, 0});
    ASSERT_TRUE(BlueprintNormalised(inverted));
    EXPECT_EQ(*BlueprintNormalised(inverted), QRect(300, 100, 50, 200));
    EXPECT_FALSE(BlueprintNormalised(BlueprintDrag(crop, 1, {0, -200})));
}

TEST(BlueprintFraming, TheSavedPictureIsExactlyTheFramedRegion)
{
    // A white 1000 x 500 picture with a red square at (500, 200)-(600, 300): fitted at 0.8 it is
    // drawn 800 x 400 from x = -200, so the square shows at (200, 160), 80 pixels a side.
    QImage picture(1000, 500, QImage::Format_RGB32);
    picture.fill(Qt::white);
    for (int y = 200; y < 300; ++y)
        for (int x = 500; x < 600; ++x)
            picture.setPixelColor(x, y, Qt::red);
    const double zoom = BlueprintZoomRange(picture.size()).Fit;
    ASSERT_DOUBLE_EQ(zoom, 0.8);

    const QImage exact = BlueprintCrop(picture, zoom, QRect(200, 160, 80, 80));
    EXPECT_EQ(exact.size(), QSize(600, 600));
    for (QPoint p : {QPoint(4, 4), QPoint(300, 300), QPoint(595, 595), QPoint(4, 595)})
        EXPECT_EQ(exact.pixelColor(p), QColor(Qt::red)) << p.x() << "," << p.y();

    // Framed twice as wide to the right: the square is the left half.
    const QImage wider = BlueprintCrop(picture, zoom, QRect(200, 160, 160, 80));
    EXPECT_EQ(wider.pixelColor(150, 300), QColor(Qt::red));
    EXPECT_EQ(wider.pixelColor(450, 300), QColor(Qt::white));
    // At another zoom the same on-screen frame holds what is shown there.
    const double zoomed = BlueprintZoomAt(BlueprintZoomRange(picture.size()), -3); // larger
    const QRect fit = BlueprintFitRect(picture.size(), zoomed);
    const QRect square(fit.left() + int(std::ceil(500 * zoomed)), fit.top() + int(std::ceil(200 * zoomed)),
                       int(100 * zoomed) - 2, int(100 * zoomed) - 2);
    const QImage again = BlueprintCrop(picture, zoomed, square);
    EXPECT_EQ(again.pixelColor(10, 10), QColor(Qt::red));
    EXPECT_EQ(again.pixelColor(590, 590), QColor(Qt::red));
}
