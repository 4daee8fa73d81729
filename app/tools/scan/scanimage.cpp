/*
 * Pixel routines that turn a scan and a pressure print into comparable feet and lay one over the
 * other. A picture is first reduced to flat colours, then ExtractContour draws its black outline,
 * and FitFootAxis fits a line through the midpoints of that outline. The resulting shifts and
 * angles feed ShiftImage and RotateScale, and the blend functions mix the aligned halves. Rows are
 * accessed as 32-bit pixels, so pictures are brought to RGB32 before their pixels are touched.
 */
#include "app/tools/scan/scanimage.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

namespace norv::app::scan {

namespace {
// The alpha byte is part of the value: midpoints compares whole pixels with kBlack, so an outline
// has to be written with exactly this constant.
constexpr QRgb kBlack = 0xFF000000u;
constexpr QRgb kWhite = 0xFFFFFFFFu;
constexpr QRgb kGrey = 0xFF808080u;

QImage rgb(const QImage& image)
{
    return image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
}

// scanLine detaches a shared image, so writing through this row does not alter other copies of the
// picture.
QRgb* row(QImage& image, int y) { return reinterpret_cast<QRgb*>(image.scanLine(y)); }
const QRgb* row(const QImage& image, int y) { return reinterpret_cast<const QRgb*>(image.constScanLine(y)); }

int sum(QRgb p) { return qRed(p) + qGreen(p) + qBlue(p); }

// With an odd width the right half is one column wider: 401 gives columns 0 to 199 and 200 to 400.
int halfStart(const QImage& image, int side) { return side == 2 ? image.width() / 2 : 0; }
int halfEnd(const QImage& image, int side) { return side == 2 ? image.width() : image.width() / 2; }

// A picture stretched onto a black square canvas, centred horizontally.
QImage fitted(const QImage& image, int side)
{
    QImage out = Canvas(side, side, Qt::black);
    if (image.isNull() || image.height() == 0)
        return out;
    // The height decides the scale. At side 400, a 600x800 picture becomes 300 wide with 50 black
    // columns on each side; an 800x600 one becomes 533 wide, starts at -66 and loses both edges.
    const int width = image.width() * side / image.height();
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRect((side - width) / 2, 0, width, side), image);
    return out;
}

// The midpoints of one side's rows, as (x, -row), painting them.
std::vector<std::pair<int, int>> midpoints(QImage& image, int side, int gap, QRgb paint)
{
    std::vector<std::pair<int, int>> pairs;
    const int from = halfStart(image, side), to = halfEnd(image, side);
    for (int y = 0; y < image.height(); ++y) {
        QRgb* line = row(image, y);
        int x1 = -1;
        for (int x = from; x < to && x1 < 0; ++x)
            if (line[x] == kBlack)
                x1 = x;
        if (x1 < 0)
            continue;
        int x2 = -1;
        // The second edge is sought at least gap columns after the first, to get past the
        // thickness of the outline; with a gap of 0 it would be x1 itself. The max keeps a
        // negative gap from reading before the half.
        for (int x = std::max(x1 + gap, from); x < to && x2 < 0; ++x)
            if (line[x] == kBlack)
                x2 = x;
        if (x2 <= 0)
            continue;
        // Edges at 40 and 120 give 80. Rows lacking either edge were skipped, so there can be
        // fewer pairs than rows.
        const int m = (x1 + x2) / 2;
        line[m] = paint;
        // The row is negated so that y grows upwards, as the slope and angle of the fit expect.
        pairs.emplace_back(m, -y);
    }
    return pairs;
}
} // namespace

// In the default rounding mode halves go to the even number: 2.5 gives 2 and 3.5 gives 4.
int Nearest(double v) { return int(std::nearbyint(v)); }

QImage Canvas(int width, int height, QColor fill)
{
    QImage out(std::max(width, 0), std::max(height, 0), QImage::Format_RGB32);
    out.fill(fill);
    return out;
}

QImage Mirrored(const QImage& image) { return rgb(image).mirrored(true, false); }

QImage FitSquare(const QImage& image, int side) { return fitted(image, side); }

std::pair<QImage, QImage> FitHalves(const QImage& image) { return Halves(fitted(image, 1000)); }

std::pair<QImage, QImage> Halves(const QImage& image)
{
    const int half = image.width() / 2;
    // Both halves get the same width, so the last column of an odd width is dropped.
    return {rgb(image.copy(0, 0, half, image.height())), rgb(image.copy(half, 0, half, image.height()))};
}

QImage Joined(const QImage& left, const QImage& right)
{
    QImage out = Canvas(left.width() + right.width(), std::max(left.height(), right.height()), Qt::black);
    QPainter p(&out);
    p.drawImage(0, 0, left);
    p.drawImage(left.width(), 0, right);
    return out;
}

void BinariseScan(QImage& image, int marge)
{
    image = rgb(image);
    for (int y = 0; y < image.height(); ++y) {
        QRgb* line = row(image, y);
        for (int x = 0; x < image.width(); ++x) {
            const int r = qRed(line[x]);
            // Measures how far green and blue lie from red. With a marge of 100, (200, 150, 140)
            // gives 50 + 60 = 110 and turns grey; (120, 115, 118) gives 7 and turns white, as
            // would black.
            line[x] = std::abs(qGreen(line[x]) - r) + std::abs(qBlue(line[x]) - r) < marge ? kWhite : kGrey;
        }
    }
}

void GreyDarkPixels(QImage& image, int marge)
{
    image = rgb(image);
    for (int y = 0; y < image.height(); ++y) {
        QRgb* line = row(image, y);
        for (int x = 0; x < image.width(); ++x)
            if (marge < 765 - sum(line[x]))
                line[x] = kGrey;
    }
}

Contour ExtractContour(const QImage& source, int side, const std::optional<Lengthen>& lengthen)
{
    const QImage image = rgb(source);
    const int w = image.width() / 2, h = image.height();
    const int offset = side == 2 ? w : 0;
    Contour c;
    const QRgb b = image.isNull() ? kBlack : image.pixel(0, 0);
    c.outline = QImage(w, h, QImage::Format_RGB32);
    c.outline.fill(b);
    for (int y = 0; y < h; ++y) {
        const QRgb* src = row(image, y);
        QRgb* work = row(c.outline, y);
        // Starting at 2 keeps the comparison with the left neighbour inside this half. Red alone
        // is compared, which is enough to tell the flat grey from white.
        for (int i = 2; i < w; ++i) {
            if (qRed(src[offset + i]) == qRed(src[offset + i - 1]))
                continue;
            work[i] = kBlack;
            if (c.firstCol == 0 || i < c.firstCol)
                c.firstCol = i;
            if (c.firstRow == 0 || y < c.firstRow)
                c.firstRow = y;
            c.lastCol = std::max(c.lastCol, i);
            c.lastRow = std::max(c.lastRow, y);
        }
    }
    // The second pass compares each pixel with the one above and closes the level parts of the
    // outline, which the pass along the rows cannot see.
    for (int i = 2; i < w; ++i)
        for (int y = 2; y < h; ++y) {
            if (qRed(row(image, y)[offset + i]) == qRed(row(image, y - 1)[offset + i]))
                continue;
            row(c.outline, y)[i] = kBlack;
            c.firstCol = std::min(c.firstCol, i);
            c.firstRow = std::min(c.firstRow, y);
            c.lastCol = std::max(c.lastCol, i);
            c.lastRow = std::max(c.lastRow, y);
        }
    // Moves only the first row used for centring; the drawn outline stays as found. Without
    // always, a foot already long enough keeps its own first row.
    if (lengthen) {
        const double length = lengthen->scanLength * lengthen->factor;
        if (lengthen->always || c.lastRow - c.firstRow < length)
            c.firstRow = Nearest(c.lastRow - length);
    }
    // The shift that makes the margins equal: in a half 200 wide, a foot from column 40 to 120
    // gives (200 - 120 + 40) / 2 - 40 = 20, leaving 60 on the left and 80 - 20 = 60 on the right.
    c.dx = (w - c.lastCol + c.firstCol) / 2 - c.firstCol;
    c.dy = (h - c.lastRow + c.firstRow) / 2 - c.firstRow;
    return c;
}

void PutHalf(QImage& image, int side, const QImage& half)
{
    QPainter p(&image);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(halfStart(image, side), 0, half);
}

AxisFit FitFootAxis(QImage& image, int side, int gap, int skipPercent)
{
    image = rgb(image);
    const auto pairs = midpoints(image, side, gap, side == 1 ? qRgb(255, 0, 0) : qRgb(0, 128, 0));
    AxisFit fit;
    fit.pairs = int(pairs.size());
    // Pairs run from the top row down, so the skipped share is the upper part of the foot: 40
    // percent of 200 pairs leaves out 80. If none remain, the fit is returned as not found, which
    // also avoids dividing by zero.
    const std::size_t skip = std::size_t(std::clamp(skipPercent, 0, 100) * fit.pairs / 100);
    if (pairs.size() <= skip)
        return fit;
    double mx = 0, my = 0;
    for (std::size_t i = skip; i < pairs.size(); ++i) {
        mx += pairs[i].first;
        my += pairs[i].second;
    }
    const double n = double(pairs.size() - skip);
    mx /= n;
    my /= n;
    // Least squares around the mean. An axis moving one column right for ten rows up gives
    // atan(0.1), rounded to 6 degrees; leaning left gives a negative angle.
    double sxy = 0, sxx = 0;
    for (std::size_t i = skip; i < pairs.size(); ++i) {
        sxy += (pairs[i].first - mx) * (pairs[i].second - my);
        sxx += (pairs[i].first - mx) * (pairs[i].first - mx);
    }
    fit.found = true;
    // The lean from the vertical is atan(1 / slope); taken from the sums themselves, a straight
    // axis gives 0 and a level one 90 instead of the 45 that the stand-in slope of 1 would give.
    fit.angle = sxy == 0 ? (sxx == 0 ? 0 : 90) : Nearest(std::atan(sxx / sxy) * 180 / M_PI);
    fit.slope = sxy / (sxx == 0 ? 1 : sxx);
    // PaintAxisLine divides by the slope, so it must not leave here as 0.
    if (fit.slope == 0)
        fit.slope = 1;
    fit.intercept = my - fit.slope * mx;
    return fit;
}

void PaintAxisLine(QImage& image, int side, const AxisFit& fit, int gap, int skipPercent)
{
    if (!fit.found || fit.slope == 0)
        return;
    // midpoints paints what it finds, so it runs on a copy and only the line reaches the picture.
    QImage scratch = image.copy();
    const auto pairs = midpoints(scratch, side, gap, kBlack);
    const std::size_t skip = std::size_t(std::clamp(skipPercent, 0, 100) * int(pairs.size()) / 100);
    for (std::size_t i = skip; i < pairs.size(); ++i) {
        const int y = -pairs[i].second;
        // Solves y = slope * x + intercept for x: slope 10, intercept -1200 and row 200, that is y
        // = -200, give x = 100.
        const double x = (pairs[i].second - fit.intercept) / fit.slope;
        if (std::isfinite(x) && x >= 0 && x < image.width())
            image.setPixel(Nearest(x), y, qRgb(0, 0, 128));
    }
}

void ShiftImage(QImage& image, QColor fill, int dx, int dy)
{
    QImage out = Canvas(image.width(), image.height(), fill);
    QPainter p(&out);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    // Positive values move right and down. What leaves the canvas is lost, so the opposite shift
    // does not bring it back.
    p.drawImage(dx, dy, image);
    // The painter has to finish before its picture is assigned elsewhere.
    p.end();
    image = out;
}

TrigTables::TrigTables()
{
    // 360 has its own entry because RotateScale leaves that angle as it is.
    for (int a = 0; a <= 360; ++a) {
        sine[std::size_t(a)] = float(std::sin(a * M_PI / 180));
        cosine[std::size_t(a)] = float(std::cos(a * M_PI / 180));
    }
}

QSize RotationBufferSize(QSize image)
{
    const float w = float(image.width()), h = float(image.height());
    float d = std::sqrt(w * w + h * h);
    if (d == 0)
        d = 1;
    // Keeps the proportions and makes the new diagonal equal to the old height: 500x1000 has a
    // diagonal of about 1118 and becomes 447x894.
    return {Nearest(w * h / d), Nearest(h * h / d)};
}

QImage RotationSource(const QImage& image)
{
    const QSize size = RotationBufferSize(image.size());
    QImage out = Canvas(size.width(), size.height(), image.isNull() ? QColor(Qt::black) : QColor(image.pixel(0, 0)));
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(out.rect(), image);
    return out;
}

QImage RotateScale(const QImage& source, const TrigTables& trig, int scale, int angle)
{
    const QImage src = rgb(source);
    QImage out(src.size(), QImage::Format_RGB32);
    if (src.isNull())
        return out;
    // Inverse of the scale, because the loop goes from target to source: at 109, a pixel 109 away
    // from the centre reads one 100 away.
    const float k = 1.0f / (float(std::clamp(scale, 10, 200)) * 0.01f);
    while (angle < 0)
        angle += 360;
    while (angle > 360)
        angle -= 360;
    const float s = trig.sine[std::size_t(angle)], c = trig.cosine[std::size_t(angle)];
    const int cx = src.width() / 2, cy = src.height() / 2;
    const QRgb outside = src.pixel(0, 0);
    for (int y = 0; y < src.height(); ++y) {
        QRgb* line = row(out, y);
        const float u = float(y - cy) * k;
        for (int x = 0; x < src.width(); ++x) {
            const float v = float(x - cx) * k;
            // Looking up a source for each target pixel leaves no holes. A positive angle turns
            // clockwise: at 90, a pixel to the right of the centre reads the one equally far above
            // it.
            const int sx = cx + Nearest(v * c) + Nearest(u * s);
            const int sy = cy + Nearest(u * c) - Nearest(v * s);
            line[x] = sx >= 0 && sy >= 0 && sx < src.width() && sy < src.height() ? row(src, sy)[sx] : outside;
        }
    }
    return out;
}

// A wanted turn of 12 - (-10) = 22 is held to 15.
int ClampedTurn(int printAngle, int scanAngle) { return std::clamp(printAngle - scanAngle, -15, 15); }

int MixChannel(int a, int b, int c)
{
    // c is the share of a out of 255: a = 100, b = 200 and c = 51 give 20 + 160 = 180. The terms
    // are rounded separately, hence the clamp.
    return std::clamp(Nearest(c * a / 255.0) + Nearest((1 - c / 255.0) * b), 0, 255);
}

QImage BlendScanPrint(QImage& scanHalf, const QImage& printHalf, int limit, int alpha, bool whiteBackground)
{
    scanHalf = rgb(scanHalf);
    QImage out = rgb(printHalf).copy();
    const int w = std::min(scanHalf.width(), out.width()), h = std::min(scanHalf.height(), out.height());
    for (int y = 0; y < h; ++y) {
        QRgb* scan = row(scanHalf, y);
        QRgb* res = row(out, y);
        for (int x = 0; x < w; ++x) {
            // Written into the caller's scan half, which therefore comes back with its dark pixels
            // blackened.
            if (sum(scan[x]) < limit)
                scan[x] = kBlack;
            // The print's share grows with the scan's blue and wraps at 256: blue 200 with alpha 2
            // gives 144. The second modulo brings a negative product back into range.
            const int c = ((qBlue(scan[x]) * alpha) % 256 + 256) % 256;
            const QRgb p = res[x];
            res[x] = qRgb(MixChannel(qRed(p), qRed(scan[x]), c), MixChannel(qGreen(p), qGreen(scan[x]), c),
                          MixChannel(qBlue(p), Nearest(qBlue(scan[x]) / 1.2), c));
            // Tested on the mixed pixel, so a dark scan pixel that the print has not brightened
            // turns white.
            if (whiteBackground && sum(res[x]) < limit)
                res[x] = kWhite;
        }
    }
    return out;
}

QImage WhiteBackground(const QImage& scanHalf, int limit)
{
    QImage out = rgb(scanHalf).copy();
    for (int y = 0; y < out.height(); ++y) {
        QRgb* line = row(out, y);
        for (int x = 0; x < out.width(); ++x)
            if (sum(line[x]) < limit)
                line[x] = kWhite;
    }
    return out;
}

QImage BlendManual(const QImage& scanHalf, const QImage& printHalf, double alpha)
{
    const QImage scan = rgb(scanHalf);
    QImage out = rgb(printHalf).copy();
    const int w = std::min(scan.width(), out.width()), h = std::min(scan.height(), out.height());
    for (int y = 0; y < h; ++y) {
        const QRgb* s = row(scan, y);
        QRgb* res = row(out, y);
        for (int x = 0; x < w; ++x) {
            // A weight, whatever the multiplier: brought into 0..255.
            const int c = (Nearest(255 - alpha * qRed(s[x])) % 256 + 256) % 256;
            const QRgb p = res[x];
            res[x] = qRgb(MixChannel(0, qRed(p), c), MixChannel(0, qGreen(p), c), MixChannel(0, qBlue(p), c));
            // Nearly white results are made fully white, which clears the background of the
            // overlay.
            if (sum(res[x]) > 690)
                res[x] = kWhite;
        }
    }
    return out;
}

// Whole percent, rounded down: 420 over a plate of 400 gives 105. A plate size of 0 means no
// scaling.
int ScanZoom(int scanHeight, int plateSize) { return plateSize == 0 ? 100 : scanHeight * 100 / plateSize; }

} // namespace norv::app::scan
