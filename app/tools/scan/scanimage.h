#pragma once
// The pixel work that lays a flat-bed scan of the feet over their pressure print: fitting the scan,
// thresholds, each foot's outline and axis, shifts, rotation with scale, and the blends. Plain
// functions over 32-bit RGB pictures (rows from the top); side 1 is the left half of a picture
// (columns 0 .. W/2 - 1), side 2 the right half. Rounding is to the nearest, halves to even.
#include <QColor>
#include <QImage>
#include <QSize>
#include <array>
#include <optional>
#include <utility>

namespace norv::app::scan {

// The nearest whole number, a half going to the even neighbour.
int Nearest(double v);

// A picture of that size filled with one colour.
QImage Canvas(int width, int height, QColor fill);
QImage Mirrored(const QImage& image);

// The picture stretched to height `side` (width W x side / H, whole division) and centred on a
// black square of `side`.
QImage FitSquare(const QImage& image, int side);
// The picture fitted into 1000 x 1000 likewise and cut into its two 500 x 1000 halves.
std::pair<QImage, QImage> FitHalves(const QImage& image);
// The two halves of a picture (the right one from column W/2).
std::pair<QImage, QImage> Halves(const QImage& image);
// The two halves side by side.
QImage Joined(const QImage& left, const QImage& right);

// Skin against background: pixels with |G - R| + |B - R| < marge white, the others grey.
void BinariseScan(QImage& image, int marge);
// Pixels darker than white by more than `marge` (on B + G + R) grey; the others stay.
void GreyDarkPixels(QImage& image, int marge);

// How a print's outline box is lengthened upwards to the scan foot's length.
struct Lengthen {
    int scanLength = 0;   // last - first row of the scan outline of the side
    double factor = 1;    // the scan's zoom over the print
    bool always = false;  // set even when the box is already longer
};

struct Contour {
    QImage outline;      // the side's half: edges black on the colour of the source's pixel (0, 0)
    int firstCol = 0, lastCol = 0, firstRow = 0, lastRow = 0; // the box of the edges
    int dx = 0, dy = 0;  // the shift that centres the box in the half
};
// The edges of one side, where the red component changes along a row or down a column.
Contour ExtractContour(const QImage& image, int side, const std::optional<Lengthen>& lengthen = std::nullopt);
// The picture with one side's half replaced.
void PutHalf(QImage& image, int side, const QImage& half);

struct AxisFit {
    bool found = false;     // no edge pair on any row: nothing fitted
    double slope = 0, intercept = 0;
    int angle = 0;          // the axis's lean from the vertical in whole degrees
    int pairs = 0;
};
// The foot's axis through the midpoints of each row's two edges (the first black pixel and the
// first one at least `gap` further), the top `skipPercent` of them (the toes) left out; midpoints
// are painted red (side 1) or green (side 2) in the picture.
AxisFit FitFootAxis(QImage& image, int side, int gap, int skipPercent);
// The fitted line's point on each row of the kept midpoints, painted navy (the manual window).
void PaintAxisLine(QImage& image, int side, const AxisFit& fit, int gap, int skipPercent);

// The content moved right by dx and down by dy; what is uncovered takes `fill`.
void ShiftImage(QImage& image, QColor fill, int dx, int dy);

// Whole-degree sines and cosines from 0 to 360.
struct TrigTables {
    std::array<float, 361> sine{}, cosine{};
    TrigTables();
};
// The rotation buffers of a W x H picture: nearest(W H / D) x nearest(H² / D), D its diagonal.
QSize RotationBufferSize(QSize image);
// The picture stretched into a rotation buffer over its pixel (0, 0) colour.
QImage RotationSource(const QImage& image);
// The source turned by `angle` degrees about its centre and scaled by `scale` percent (kept in
// 10..200); pixels from outside the source take its pixel (0, 0).
QImage RotateScale(const QImage& source, const TrigTables& trig, int scale, int angle);
// The turn that brings the scan's axis onto the print's, limited to ±15 degrees.
int ClampedTurn(int printAngle, int scanAngle);

// nearest(c a / 255) + nearest((1 - c / 255) b), kept in 0..255.
int MixChannel(int a, int b, int c);
// The print half with the scan half laid over it: bright scan pixels show the print, dark ones the
// scan. Scan pixels darker than `limit` (B + G + R) are blackened in `scanHalf` itself; with
// `whiteBackground` what stays darker than `limit` becomes white.
QImage BlendScanPrint(QImage& scanHalf, const QImage& printHalf, int limit, int alpha, bool whiteBackground);
// The scan half with its dark background white.
QImage WhiteBackground(const QImage& scanHalf, int limit);
// The manual window's blend: the print darkened by the scan's red, near-white made white.
QImage BlendManual(const QImage& scanHalf, const QImage& printHalf, double alpha);

// The scan's zoom over the print in percent: height of the scanned area over the plate size.
int ScanZoom(int scanHeight, int plateSize);

} // namespace norv::app::scan
