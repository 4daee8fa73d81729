// Drawing targets: paint boxes and device contexts behind handles, picture files, the clipboard.
#include "platform/paint/drawtarget.h"
#include "platform/paint/paintbox.h"
#include "platform/paint/picturefile.h"
#include "support/testenv.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>
#include <memory>

namespace paint = norv::paint;
namespace wm = norv::winmsg;

namespace {

QImage Picture(int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

} // namespace

TEST(PaintBox, ShowsWhatIsDrawnIntoItsHandleAndAnswersMessages)
{
    // The box is held by pointer so that it can be destroyed midway while its handle number is
    // still at hand.
    auto box = std::make_unique<paint::PaintBox>();
    box->resize(120, 80);
    const wm::Handle h = box->handle();
    EXPECT_TRUE(wm::isWindow(h));
    ASSERT_EQ(box->image().size(), QSize(120, 80));

    {
        // The canvas lives in its own scope, so it is finished before the picture is checked and
        // the box resized.
        paint::Canvas canvas = paint::Canvas::ofWindow(h);
        ASSERT_TRUE(canvas);
        canvas.drawImage(QPoint(10, 5), Picture(20, 10, qRgb(255, 0, 0)));
    }
    // A 20 x 10 picture at (10, 5) covers x 10 to 29 and y 5 to 14, so (29, 14) is its last pixel
    // and (30, 15) lies just outside.
    EXPECT_EQ(box->image().pixel(10, 5), qRgb(255, 0, 0));
    EXPECT_EQ(box->image().pixel(29, 14), qRgb(255, 0, 0));
    EXPECT_NE(box->image().pixel(30, 15), qRgb(255, 0, 0));

    // What was drawn survives a resize.
    box->resize(200, 100);
    EXPECT_EQ(box->image().size(), QSize(200, 100));
    EXPECT_EQ(box->image().pixel(10, 5), qRgb(255, 0, 0));

    int got = 0;
    // The handler both stores the message number and returns it, so one call shows that the
    // message arrived and that the answer came back.
    box->setMessageHandler([&](std::uint32_t msg, wm::Param, wm::Param) { return wm::Param(got = int(msg)); });
    EXPECT_EQ(wm::sendMessage(h, 32530, 0, 0), 32530);

    // A device-context handle is no window, and a gone box leaves no target.
    EXPECT_FALSE(paint::Canvas::ofContext(h));
    // The handle number outlives the box, but it must no longer lead to a window or a canvas.
    box.reset();
    EXPECT_FALSE(paint::Canvas::ofWindow(h));
    EXPECT_FALSE(wm::isWindow(h));
}

// A picture of the target's own format goes straight into its pixels: a copy clipped at the edges,
// or an area drawn into in place; a painter at work, another format or an area that does not fit
// gets no pixels.
TEST(Canvas, PicturesOfTheTargetsFormatGoStraightIntoItsPixels)
{
    QImage image = Picture(40, 30, qRgb(0, 0, 0));
    paint::DeviceContext dc(&image);
    {
        paint::Canvas canvas = paint::Canvas::ofContext(dc.handle());
        // At (35, -2) a 10 x 6 picture sticks out at the top and on the right of the 40 x 30
        // target; what remains is x 35 to 39 and y 0 to 3.
        canvas.drawImage(QPoint(35, -2), Picture(10, 6, qRgb(255, 0, 0)));
        // The image returned shares the target's memory, so filling it draws x 2 to 6 and y 3 to 6
        // of the target without a further call.
        QImage area = canvas.pixels(QRect(2, 3, 5, 4), QImage::Format_RGB32);
        ASSERT_EQ(area.size(), QSize(5, 4));
        area.fill(qRgb(0, 0, 255));
        // This area would run from x 38 to 42, past the last column, 39. It is refused whole
        // instead of being cut to fit.
        EXPECT_TRUE(canvas.pixels(QRect(38, 0, 5, 4), QImage::Format_RGB32).isNull()) << "not wholly inside";
        EXPECT_TRUE(canvas.pixels(QRect(0, 0, 5, 4), QImage::Format_ARGB32).isNull()) << "another format";
    }
    // Each drawing is checked at the corners of its area and then one pixel beyond, where the
    // black ground must be untouched.
    EXPECT_EQ(image.pixel(35, 0), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(39, 3), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(34, 0), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(35, 4), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(2, 3), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(6, 6), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(7, 6), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(6, 7), qRgb(0, 0, 0));

    // The host's painter keeps its transformation: the picture goes through it.
    QImage other = Picture(20, 20, qRgb(255, 255, 255));
    QPainter host(&other);
    host.translate(5, 5);
    {
        // The device context and its canvas end with this scope, while the host's painter is still
        // active.
        paint::DeviceContext painted(&host);
        paint::Canvas canvas = paint::Canvas::ofContext(painted.handle());
        EXPECT_TRUE(canvas.pixels(QRect(0, 0, 4, 4), QImage::Format_RGB32).isNull());
        canvas.drawImage(QPoint(0, 0), Picture(4, 4, qRgb(0, 0, 255)));
    }
    // The host's painter is ended before its image is read.
    host.end();
    // The shift by (5, 5) takes the picture's origin to (5, 5), so (4, 4) stays white.
    EXPECT_EQ(other.pixel(5, 5), qRgb(0, 0, 255));
    EXPECT_EQ(other.pixel(4, 4), qRgb(255, 255, 255));
}

TEST(DeviceContext, NamesAPaintDeviceOrAPainterAtWork)
{
    QImage image = Picture(50, 50, qRgb(0, 0, 0));
    // The handle is declared outside the scope so that it can be tried again once its device
    // context is gone.
    wm::Handle h;
    {
        paint::DeviceContext dc(&image);
        h = dc.handle();
        EXPECT_GE(h, 0);
        // The same number asked for as a window must fail, since the two kinds of handle are kept
        // apart.
        EXPECT_FALSE(paint::Canvas::ofWindow(h));
        paint::Canvas canvas = paint::Canvas::ofContext(h);
        ASSERT_TRUE(canvas);
        canvas.fillRect(QRect(5, 5, 10, 10), QColor(0, 255, 0));
    }
    // A 10 x 10 area from (5, 5) ends at (14, 14), which leaves (15, 15) black.
    EXPECT_EQ(image.pixel(5, 5), qRgb(0, 255, 0));
    EXPECT_EQ(image.pixel(14, 14), qRgb(0, 255, 0));
    EXPECT_EQ(image.pixel(15, 15), qRgb(0, 0, 0));
    EXPECT_FALSE(paint::Canvas::ofContext(h));

    // A painter the host is using keeps its own pen and brush after a drawing through its handle.
    QImage other = Picture(30, 30, qRgb(255, 255, 255));
    QPainter host(&other);
    host.setPen(QColor(1, 2, 3));
    {
        paint::DeviceContext dc(&host);
        paint::Canvas canvas = paint::Canvas::ofContext(dc.handle());
        ASSERT_TRUE(canvas);
        // This pen is set through the canvas, so the host would end up with it if the canvas did
        // not put the old one back when its scope closes.
        canvas.painter()->setPen(QColor(200, 0, 0));
        canvas.drawImage(QPoint(0, 0), Picture(4, 4, qRgb(0, 0, 255)));
    }
    EXPECT_EQ(host.pen().color(), QColor(1, 2, 3));
    host.end();
    EXPECT_EQ(other.pixel(3, 3), qRgb(0, 0, 255));
    EXPECT_EQ(other.pixel(4, 4), qRgb(255, 255, 255));
}

TEST(PictureFile, FormatFollowsTheExtensionAndFailuresWriteNothing)
{
    QTemporaryDir dir;
    const QImage picture = Picture(16, 8, qRgb(10, 200, 30));
    // "BM" starts a bitmap file and FF D8 a JPEG. The extension is matched whatever its case, and
    // both ".png" and no extension at all give a JPEG.
    struct Case {
        const char* name;
        QByteArray magic;
    };
    for (const Case& c : {Case{"a.bmp", "BM"}, Case{"B.BMP", "BM"}, Case{"c.jpg", "\xFF\xD8"},
                          Case{"d.png", "\xFF\xD8"}, Case{"noext", "\xFF\xD8"}}) {
        const QString file = dir.filePath(c.name);
        ASSERT_TRUE(paint::savePicture(picture, file)) << c.name;
        const QByteArray bytes = norv::test::readFile(file);
        EXPECT_TRUE(bytes.startsWith(c.magic)) << c.name;
        const QImage back(file);
        EXPECT_EQ(back.size(), picture.size()) << c.name;
        // Exact colours are asked of bitmaps only, since JPEG does not keep them to the last
        // digit.
        if (c.magic == "BM") {
            // The file has 24 bits per pixel although the picture in memory has 32.
            EXPECT_EQ(qFromLittleEndian<quint16>(bytes.constData() + 28), 24) << c.name; // bits per pixel
            EXPECT_EQ(back.pixel(3, 3), qRgb(10, 200, 30));
        }
    }
    // The format of the caller wins over the name.
    ASSERT_TRUE(paint::savePicture(picture, dir.filePath("e.jpg"), "BMP"));
    EXPECT_TRUE(norv::test::readFile(dir.filePath("e.jpg")).startsWith("BM"));

    // The folder does not exist, and saving must fail instead of creating it.
    const QString unwritable = dir.filePath("missing/folder/x.bmp");
    EXPECT_FALSE(paint::savePicture(picture, unwritable));
    EXPECT_FALSE(QFileInfo::exists(unwritable));
    // A null picture is refused before any file appears under the name.
    EXPECT_FALSE(paint::savePicture(QImage(), dir.filePath("null.bmp")));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("null.bmp")));
    // Five files come from the loop and the sixth is e.jpg; the two failed saves add none.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 6); // no scratch files left behind
}

TEST(PictureFile, ClipboardAndTheProgramsTemporaryFolder)
{
    ASSERT_TRUE(paint::copyToClipboard(Picture(12, 7, qRgb(1, 2, 3))));
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(12, 7));
    // A null picture is refused for the clipboard as well.
    EXPECT_FALSE(paint::copyToClipboard(QImage()));

    const QString temp = paint::programTempDir();
    ASSERT_FALSE(temp.isEmpty());
    // A second call must name the same folder, not create another.
    EXPECT_EQ(paint::programTempDir(), temp);
    const QFileInfo info(temp);
    EXPECT_TRUE(info.isDir());
    // The mask keeps the read and write bits of the group and of others, and none of them may be
    // set.
    EXPECT_EQ(info.permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup),
              QFile::Permissions());
}
