// Content rectangles of picture files and stretching them to a print size.
#include "library/engine/draw/bitmaputils.h"

#include "support/testenv.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace norv::engine;

// A Windows bitmap file of 8 (grey palette), 24 or 32 bits per pixel, written byte by byte so
// that the stored depth is the one asked for.
QByteArray MakeBmp(int w, int h, int bits, const std::function<QRgb(int, int)>& pixel)
{
    const int paletteBytes = bits == 8 ? 256 * 4 : 0;
    const int stride = ((w * bits + 31) / 32) * 4;
    const int offset = 14 + 40 + paletteBytes;
    QByteArray out(offset + stride * h, '\0');
    auto put16 = [&](int at, quint16 v) { qToLittleEndian(v, out.data() + at); };
    auto put32 = [&](int at, quint32 v) { qToLittleEndian(v, out.data() + at); };
    out[0] = 'B';
    out[1] = 'M';
    put32(2, quint32(out.size()));
    put32(10, quint32(offset));
    put32(14, 40);
    put32(18, quint32(w));
    put32(22, quint32(h));
    put16(26, 1);
    put16(28, quint16(bits));
    put32(34, quint32(stride * h));
    for (int i = 0; i < paletteBytes / 4; ++i)
        for (int c = 0; c < 3; ++c)
            out[54 + i * 4 + c] = char(i);
    for (int y = 0; y < h; ++y) {
        char* line = out.data() + offset + (h - 1 - y) * stride; // bottom-up
        for (int x = 0; x < w; ++x) {
            const QRgb p = pixel(x, y);
            if (bits == 8) {
                line[x] = char(qGray(p));
            } else {
                const int n = bits / 8;
                line[x * n] = char(qBlue(p));
                line[x * n + 1] = char(qGreen(p));
                line[x * n + 2] = char(qRed(p));
            }
        }
    }
    return out;
}

// White, with a dark block at columns 3-5 and rows 2-4, and pure red (not content) elsewhere.
QRgb Sample(int x, int y)
{
    if (x >= 3 && x <= 5 && y >= 2 && y <= 4)
        return qRgb(10, 20, 30);
    if (x == 8 && y == 6)
        return qRgb(255, 0, 0);
    return qRgb(255, 255, 255);
}

class BitmapTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir_.filePath(name); }
    QString write(const QString& name, const QByteArray& bytes) const
    {
        norv::test::writeFile(path(name), bytes);
        return path(name);
    }
    QTemporaryDir dir_;
};

TEST_F(BitmapTest, ContentRectangleOf24And32BitPicturesOnly)
{
    for (int bits : {24, 32}) {
        const QString file = write(QString("p%1.bmp").arg(bits), MakeBmp(10, 8, bits, Sample));
        int l = 0, t = 0, r = 0, b = 0;
        ASSERT_EQ(BitmapContentRect(file, &l, &t, &r, &b), 1) << bits;
        // One pixel of margin, one more where the bound is above 1.
        EXPECT_EQ(l, 1) << bits;
        EXPECT_EQ(t, 1) << bits;
        EXPECT_EQ(r, 7) << bits;
        EXPECT_EQ(b, 6) << bits;
    }
    int l = 0, t = 0, r = 0, b = 0;
    EXPECT_EQ(BitmapContentRect(write("p8.bmp", MakeBmp(10, 8, 8, Sample)), &l, &t, &r, &b), -1);
    EXPECT_EQ(BitmapContentRect(path("missing.bmp"), &l, &t, &r, &b), -1);

    // Content in the first row and column is found by the first pass only.
    const QString corner = write("corner.bmp", MakeBmp(6, 5, 24, [](int x, int y) {
        return x == 0 && y == 0 ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
    }));
    ASSERT_EQ(BitmapContentRect(corner, &l, &t, &r, &b), 1);
    EXPECT_EQ(l, -1);
    EXPECT_EQ(t, -1);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(b, 0);
}

TEST_F(BitmapTest, StretchCentresTheContentAtThePrintSize)
{
    const QString source = write("foot.bmp", MakeBmp(10, 8, 24, Sample));
    const QString out = path("out.bmp");
    // 300 dpi: 1.8898 pixels per unit of size.
    ASSERT_EQ(StretchBitmapFile(source, out, 100, 300, 300), 1);
    const QImage image(out);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), 189);
    EXPECT_EQ(image.height(), 189);
    // The source rectangle (columns 1-6, rows 1-5) becomes 132 x 142 pixels at (28, 23), so the
    // dark block (columns 3-5, rows 2-4) lands at x 72..137 and y 51..136.
    int minX = image.width(), minY = image.height(), maxX = -1, maxY = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255)) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    EXPECT_NEAR(minX, 72, 2);
    EXPECT_NEAR(maxX, 137, 2);
    EXPECT_NEAR(minY, 51, 2);
    EXPECT_NEAR(maxY, 136, 2);
}

TEST_F(BitmapTest, StretchAtTheCurrentPrinterResolution)
{
    const QString source = write("foot.bmp", MakeBmp(10, 8, 24, Sample));
    ASSERT_EQ(StretchBitmapFile(source, path("out.jpg"), 100), 1);
    const QImage image(path("out.jpg"));
    EXPECT_GT(image.width(), 100);
    EXPECT_EQ(image.width(), image.height());
}

TEST_F(BitmapTest, StretchFailures)
{
    EXPECT_EQ(StretchBitmapFile(path("missing.bmp"), path("out.bmp"), 100, 300, 300), -1);
    const QString white = write("white.bmp", MakeBmp(6, 6, 24, [](int, int) { return qRgb(255, 255, 255); }));
    EXPECT_EQ(StretchBitmapFile(white, path("out.bmp"), 100, 300, 300), -2);
    EXPECT_EQ(StretchBitmapFile(write("grey.bmp", MakeBmp(6, 6, 8, Sample)), path("out.bmp"), 100, 300, 300), -2);
    // Nothing written is a failure, not a success.
    const QString source = write("foot.bmp", MakeBmp(10, 8, 24, Sample));
    EXPECT_EQ(StretchBitmapFile(source, path("no/such/folder/out.bmp"), 100, 300, 300), -3);
    EXPECT_FALSE(QFile::exists(path("no/such/folder/out.bmp")));
}

} // namespace
