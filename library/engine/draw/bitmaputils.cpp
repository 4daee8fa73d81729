/*
 * Finds the part of a picture that isn't background and draws it, centred and to scale, on a white
 * canvas sized for a print resolution. The shorter StretchBitmapFile only supplies the printer's
 * resolution to the longer one, which gets its crop from BitmapContentRect and then loads the
 * picture again to draw it.
 */
#include "bitmaputils.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QtEndian>
#include <cmath>

namespace norv::engine {

namespace {

// Bits per pixel as stored: the header of a Windows bitmap tells it, other formats their decoded
// depth.
int StoredBitsPerPixel(const QString& file, const QImage& image)
{
    QFile f(file);
    if (f.open(QIODevice::ReadOnly)) {
        // Thirty bytes reach just past the 16-bit depth field at offset 28.
        const QByteArray head = f.read(30);
        if (head.size() == 30 && head.startsWith("BM"))
            return qFromLittleEndian<quint16>(head.constData() + 28);
    }
    return image.depth();
}

// One channel at 255 is enough to make a pixel background: pure red is skipped, while 254, 254,
// 254 counts as content.
bool IsContent(QRgb p) { return qRed(p) != 255 && qGreen(p) != 255 && qBlue(p) != 255; }

int Round(double v) { return int(std::nearbyint(v)); }

} // namespace

int BitmapContentRect(const QString& file, int* left, int* top, int* right, int* bottom)
{
    if (!QFileInfo::exists(file))
        return -1;
    QImage image(file);
    if (image.isNull() || StoredBitsPerPixel(file, image) < 24)
        return -1;
    image = image.convertToFormat(QImage::Format_RGB32);
    const int w = image.width();
    const int h = image.height();
    // The bounds start inverted, so a picture without content ends with right below left, which
    // StretchBitmapFile turns into -2.
    int l = w;
    int t = h;
    int r = 0;
    int b = 0;
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x)
            if (IsContent(line[x])) {
                // With content in columns 10 to 20, left becomes 9 and then 8, right 21 and then
                // 22. Bounds aren't clamped: content in column 0 gives left -1.
                l = std::min(l, x - 1);
                t = std::min(t, y - 1);
            }
    }
    for (int y = h - 1; y >= 1; --y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = w - 1; x >= 1; --x)
            if (IsContent(line[x])) {
                r = std::max(r, x + 1);
                b = std::max(b, y + 1);
            }
    }
    *left = l > 1 ? l - 1 : l;
    *top = t > 1 ? t - 1 : t;
    *right = r > 1 ? r + 1 : r;
    *bottom = b > 1 ? b + 1 : b;
    return 1;
}

int StretchBitmapFile(const QString& source, const QString& destination, int size)
{
    QPrinter printer(QPrinter::HighResolution);
    return StretchBitmapFile(source, destination, size, printer.logicalDpiX(), printer.logicalDpiY());
}

int StretchBitmapFile(const QString& source, const QString& destination, int size, double dpiX, double dpiY)
{
    if (!QFileInfo::exists(source))
        return -1;
    int left = 0, top = 0, right = 0, bottom = 0;
    if (BitmapContentRect(source, &left, &top, &right, &bottom) != 1 || right <= left || bottom <= top)
        return -2;
    const QImage picture(source);
    // The long constant is 1/254, so at 254 dpi the factor is 1.6 and a size of 100 gives 160
    // pixels.
    const double fx = dpiX * 1.6 * 0.003937007874015748;
    const double fy = dpiY * 1.6 * 0.003937007874015748;
    // Scaled by the whole picture's width, so the content keeps its share: 100 of 200 columns at
    // size 100 give 50, or 80 of those 160 pixels.
    const double contentW = double(right - left + 1) * size / picture.width();
    const double contentH = double(bottom - top + 1) * size / picture.height();
    const int outW = Round(size * fx);
    const int outH = Round(size * fy);
    const int w = Round(contentW * fx);
    const int h = Round(contentH * fy);
    if (outW <= 0 || outH <= 0)
        return -3;
    QImage out(outW, outH, QImage::Format_RGB888);
    if (out.isNull())
        return -3;
    out.fill(Qt::white);
    {
        // The inner block ends the painter before the image is saved.
        QPainter painter(&out);
        painter.drawImage(QRect((outW - w) / 2, (outH - h) / 2, w, h), picture,
                          QRect(left, top, right - left, bottom - top));
    }
    const QString suffix = QFileInfo(destination).suffix().toLower();
    // Any other extension is written as BMP data.
    const char* format = suffix == "jpg" || suffix == "jpeg" ? "JPG" : "BMP";
    return out.save(destination, format) ? 1 : -3;
}

} // namespace norv::engine
