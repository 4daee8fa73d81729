// The pixel work of the scan overlay on synthetic pictures: fitting, thresholds, outlines, axes,
// rotation and the blends.
#include "app/tools/scan/scanimage.h"

#include <QPainter>
#include <gtest/gtest.h>

using namespace norv::app::scan;

namespace {
// (B, G, R) as the thresholds are written.
QRgb bgr(int b, int g, int r) { return qRgb(r, g, b); }

int count(const QImage& image, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) == colour;
    return n;
}

// Black edge pairs 40 pixels apart on every row of [from, to), the midpoint at `x(row)`.
QImage band(int width, int height, int from, int to, const std::function<double(int)>& x)
{
    QImage image = Canvas(width, height, Qt::white);
    for (int y = from; y < to; ++y) {
        const int m = int(std::lround(x(y)));
        image.setPixel(m - 20, y, qRgb(0, 0, 0));
        image.setPixel(m + 20, y, qRgb(0, 0, 0));
    }
    return image;
}
} // namespace

TEST(ScanImage, NearestRoundsHalvesToEven)
{
    for (auto [v, want] : {std::pair{0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {2.4999, 2}, {2.5001, 3}})
        EXPECT_EQ(Nearest(v), want) << v;
}

TEST(ScanImage, FitKeepsTheHeightAndCentresTheWidth)
{
    // 2400 x 3300 into 400 x 400: 290 columns of scan from column 55.
    const QImage fitted = FitSquare(Canvas(2400, 3300, Qt::white), 400);
    ASSERT_EQ(fitted.size(), QSize(400, 400));
    EXPECT_EQ(fitted.pixel(54, 200), qRgb(0, 0, 0));
    EXPECT_EQ(fitted.pixel(55, 200), qRgb(255, 255, 255));
    EXPECT_EQ(fitted.pixel(344, 200), qRgb(255, 255, 255));
    EXPECT_EQ(fitted.pixel(345, 200), qRgb(0, 0, 0));

    const auto [left, right] = FitHalves(Canvas(2400, 3300, Qt::white));
    EXPECT_EQ(left.size(), QSize(500, 1000));
    EXPECT_EQ(right.size(), QSize(500, 1000));
    // 727 columns wide from column 136: the left half starts black, the right ends black.
    EXPECT_EQ(left.pixel(135, 500), qRgb(0, 0, 0));
    EXPECT_EQ(left.pixel(137, 500), qRgb(255, 255, 255));
    EXPECT_EQ(right.pixel(499, 500), qRgb(0, 0, 0));
}

TEST(ScanImage, Thresholds)
{
    struct Case {
        QRgb pixel;
        QRgb binarised, greyed;
    };
    const QRgb white = qRgb(255, 255, 255), grey = qRgb(128, 128, 128);
    const Case cases[] = {
        {bgr(200, 205, 210), white, grey},                // skin-like: white; 765 - 615 = 150 is dark
        {bgr(60, 120, 200), grey, grey},                  // coloured: grey; dark
        {bgr(200, 200, 200), white, grey},                // B + G + R = 600: 100 < 165
        {bgr(233, 233, 234), white, bgr(233, 233, 234)},  // 700 stays
        {bgr(0, 0, 0), white, grey},
    };
    for (const Case& c : cases) {
        QImage b = Canvas(1, 1, QColor(c.pixel)), g = b;
        BinariseScan(b, 100);
        GreyDarkPixels(g, 100);
        EXPECT_EQ(b.pixel(0, 0), c.binarised) << std::hex << c.pixel;
        EXPECT_EQ(g.pixel(0, 0), c.greyed) << std::hex << c.pixel;
    }
}

TEST(ScanImage, OutlineOfAnEllipseAndTheShiftThatCentresIt)
{
    // A white ellipse on grey in the right half, off the half's centre.
    QImage image = Canvas(400, 400, QColor(128, 128, 128));
    {
        QPainter p(&image);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(200 + 70, 150), 40, 100);
    }
    const Contour c = ExtractContour(image, 2);
    ASSERT_EQ(c.outline.size(), QSize(200, 400));
    EXPECT_NEAR(c.firstCol, 30, 1);
    EXPECT_NEAR(c.lastCol, 110, 1);
    EXPECT_NEAR(c.firstRow, 50, 1);
    EXPECT_NEAR(c.lastRow, 250, 1);
    EXPECT_NEAR(c.dx, 30, 1); // the box's centre from column 70 to 100
    EXPECT_NEAR(c.dy, 50, 1); // from row 150 to 200
    EXPECT_EQ(c.outline.pixel(0, 0), qRgb(128, 128, 128));
    EXPECT_EQ(c.outline.pixel(70, 150), qRgb(128, 128, 128)) << "inside is not an edge";
    EXPECT_GT(count(c.outline, qRgb(0, 0, 0)), 400);

    // The left half holds nothing: no box, no shift beyond the centring of an empty box.
    const Contour none = ExtractContour(image, 1);
    EXPECT_EQ(count(none.outline, qRgb(0, 0, 0)), 0);
}

TEST(ScanImage, PrintOutlineIsLengthenedUpwardsToTheScanFoot)
{
    QImage print = Canvas(400, 400, Qt::white);
    {
        QPainter p(&print);
        p.fillRect(QRect(60, 200, 80, 100), QColor(128, 128, 128)); // rows 200..299
    }
    const Contour plain = ExtractContour(print, 1);
    ASSERT_EQ(plain.lastRow, 300);
    ASSERT_EQ(plain.firstRow, 200);

    // Shorter than the scan foot at its zoom: lengthened; longer: kept.
    EXPECT_EQ(ExtractContour(print, 1, Lengthen{200, 0.87, false}).firstRow, 300 - 174);
    EXPECT_EQ(ExtractContour(print, 1, Lengthen{50, 0.87, false}).firstRow, 200);
    // The manual window always sets it; before any scan outline that is the last row itself.
    EXPECT_EQ(ExtractContour(print, 1, Lengthen{0, 1.09, true}).firstRow, 300);
    EXPECT_EQ(ExtractContour(print, 1, Lengthen{150, 1.09, true}).firstRow, 300 - 164); // 163.5 to even
}

TEST(ScanImage, AxisOfASlantedBand)
{
    struct Case {
        const char* name;
        std::function<double(int)> x;
        int angle;
    };
    const Case cases[] = {
        {"straight", [](int) { return 100.0; }, 0},
        {"leaning right downwards", [](int y) { return 60 + y / 5.0; }, -11},
        {"leaning left downwards", [](int y) { return 160 - y / 5.0; }, 11},
        {"steeper", [](int y) { return 20 + y / 2.0; }, -27},
    };
    for (const Case& c : cases) {
        QImage image = band(400, 300, 10, 290, c.x);
        const AxisFit fit = FitFootAxis(image, 1, 10, 0);
        ASSERT_TRUE(fit.found) << c.name;
        EXPECT_EQ(fit.angle, c.angle) << c.name;
        EXPECT_EQ(fit.pairs, 280) << c.name;
    }

    // The toes (the top rows) lie elsewhere: the skipped share leaves them out.
    QImage toes = band(400, 300, 0, 300, [](int y) { return y < 100 ? 150.0 : 60 + y / 5.0; });
    EXPECT_EQ(FitFootAxis(toes, 1, 10, 40).angle, -11);
    EXPECT_NE(FitFootAxis(toes, 1, 10, 0).angle, -11);

    // Midpoints are painted: red on the left side.
    QImage painted = band(400, 300, 10, 290, [](int) { return 100.0; });
    FitFootAxis(painted, 1, 10, 0);
    EXPECT_EQ(painted.pixel(100, 50), qRgb(255, 0, 0));

    // Edges closer than the gap make no pair; an empty side fits nothing.
    QImage narrow = band(400, 300, 10, 290, [](int) { return 100.0; });
    EXPECT_FALSE(FitFootAxis(narrow, 1, 50, 0).found);
    QImage empty = Canvas(400, 300, Qt::white);
    const AxisFit none = FitFootAxis(empty, 2, 10, 40);
    EXPECT_FALSE(none.found);
    EXPECT_EQ(none.angle, 0);
}

TEST(ScanImage, ShiftMovesTheContentAndFillsWhatIsUncovered)
{
    QImage image = Canvas(20, 10, Qt::black);
    image.setPixel(5, 5, qRgb(255, 255, 255));
    ShiftImage(image, Qt::blue, 3, -2);
    EXPECT_EQ(image.pixel(8, 3), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(1, 1), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(10, 9), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(10, 5), qRgb(0, 0, 0));
}

TEST(ScanImage, RotationBuffersAndAMarkedPixelAtNinetyDegrees)
{
    EXPECT_EQ(RotationBufferSize({500, 1000}), QSize(447, 894));
    EXPECT_EQ(RotationBufferSize({0, 0}), QSize(0, 0));
    EXPECT_EQ(RotationSource(Canvas(500, 1000, Qt::red)).size(), QSize(447, 894));

    const TrigTables trig;
    QImage source = Canvas(447, 894, Qt::black);
    source.setPixel(250, 400, qRgb(255, 255, 255));
    const int cx = 223, cy = 447;
    const QImage turned = RotateScale(source, trig, 100, 90);
    ASSERT_EQ(turned.size(), source.size());
    EXPECT_EQ(count(turned, qRgb(255, 255, 255)), 1);
    EXPECT_EQ(turned.pixel(cx + cy - 400, 250 - cx + cy), qRgb(255, 255, 255));
    // -270 is 90 again; 0 at 100 % leaves the picture as it is.
    EXPECT_EQ(RotateScale(source, trig, 100, -270), turned);
    EXPECT_EQ(RotateScale(source, trig, 100, 0), source);

    // Pixels from outside the source take its corner colour; the scale is kept to 10..200.
    QImage corner = Canvas(100, 100, Qt::white);
    corner.setPixel(0, 0, qRgb(0, 255, 0));
    const QImage small = RotateScale(corner, trig, 50, 0); // half size: the border comes from outside
    EXPECT_EQ(small.pixel(99, 99), qRgb(0, 255, 0));
    EXPECT_EQ(small.pixel(50, 50), qRgb(255, 255, 255));
    EXPECT_EQ(RotateScale(corner, trig, 1, 0), RotateScale(corner, trig, 10, 0));
    EXPECT_EQ(RotateScale(corner, trig, 900, 0), RotateScale(corner, trig, 200, 0));
}

TEST(ScanImage, TheTurnBetweenTheAxesIsLimitedToFifteenDegrees)
{
    for (auto [print, scan, turn] : {std::tuple{20, 0, 15}, {-30, 0, -15}, {5, 2, 3}, {0, 15, -15}, {-4, 11, -15}})
        EXPECT_EQ(ClampedTurn(print, scan), turn) << print << " " << scan;
    EXPECT_EQ(ScanZoom(420, 480), 87);
    EXPECT_EQ(ScanZoom(420, 0), 100);
}

TEST(ScanImage, BlendTable)
{
    struct Mix {
        int a, b, c, want;
    };
    for (const Mix& m : {Mix{100, 200, 0, 200}, {100, 200, 255, 100}, {255, 255, 128, 255}, {10, 20, 51, 18},
                         {0, 255, 128, 127}, {255, 0, 127, 127}})
        EXPECT_EQ(MixChannel(m.a, m.b, m.c), m.want) << m.a << " " << m.b << " " << m.c;

    struct Case {
        const char* name;
        QRgb scan, print;
        int alpha;
        bool white;
        QRgb result, scanAfter;
    };
    const QRgb red = qRgb(255, 0, 0), black = qRgb(0, 0, 0), white = qRgb(255, 255, 255);
    const Case cases[] = {
        {"bright scan shows the print", white, red, 1, true, red, white},
        {"dark scan is blackened and made white", qRgb(50, 50, 50), red, 1, true, white, black},
        {"without white background it stays black", qRgb(50, 50, 50), red, 1, false, black, black},
        // c = 128: R 128 + 64, G 0 + 64, B 0 + 53 (the scan's blue taken as 128 / 1.2 = 107).
        {"mid grey mixes", qRgb(128, 128, 128), red, 1, false, qRgb(192, 64, 53), qRgb(128, 128, 128)},
        // Alpha 2: c = 256 mod 256 = 0, the scan shows.
        {"the weight wraps", qRgb(128, 128, 128), red, 2, false, qRgb(128, 128, 107), qRgb(128, 128, 128)},
    };
    for (const Case& c : cases) {
        QImage scan = Canvas(4, 4, QColor(c.scan));
        const QImage result = BlendScanPrint(scan, Canvas(4, 4, QColor(c.print)), 200, c.alpha, c.white);
        EXPECT_EQ(result.pixel(1, 1), c.result) << c.name;
        EXPECT_EQ(scan.pixel(1, 1), c.scanAfter) << c.name;
    }

    // The common size only: the print beyond the scan stays.
    QImage small = Canvas(2, 2, Qt::black);
    const QImage partial = BlendScanPrint(small, Canvas(4, 4, QColor(red)), 200, 1, false);
    EXPECT_EQ(partial.pixel(1, 1), black);
    EXPECT_EQ(partial.pixel(3, 3), red);

    const QImage lit = WhiteBackground(Canvas(2, 2, QColor(60, 60, 60)), 200);
    EXPECT_EQ(lit.pixel(0, 0), white);
    EXPECT_EQ(WhiteBackground(Canvas(2, 2, QColor(70, 70, 70)), 200).pixel(0, 0), qRgb(70, 70, 70));

    // The manual blend: a bright scan shows the print, a dark one darkens it; near-white is white.
    EXPECT_EQ(BlendManual(Canvas(1, 1, Qt::white), Canvas(1, 1, QColor(red)), 1).pixel(0, 0), red);
    EXPECT_EQ(BlendManual(Canvas(1, 1, Qt::black), Canvas(1, 1, QColor(red)), 1).pixel(0, 0), black);
    EXPECT_EQ(BlendManual(Canvas(1, 1, Qt::white), Canvas(1, 1, QColor(240, 230, 230)), 1).pixel(0, 0), white);
}
