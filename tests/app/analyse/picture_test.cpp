// Pictures of a measurement: the file format follows the extension whatever its case, a failed save
// says so and leaves nothing, the picture sizes by kind and plate, and the real-size crop.
#include "app/pages/analyse/picture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace norv::app;

TEST(Picture, FormatFollowsTheExtensionWhateverItsCase)
{
    QTemporaryDir dir;
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    const struct {
        const char* name;
        QByteArray magic;
    } cases[] = {{"a.PNG", "\x89PNG"}, {"b.png", "\x89PNG"}, {"c.jpg", "\xFF\xD8\xFF"},
                 {"d.JPEG", "\xFF\xD8\xFF"}, {"e.Bmp", "BM"}, {"f.tif", "\xFF\xD8\xFF"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(c.name);
        QString error;
        ASSERT_TRUE(SavePicture(picture, path, &error)) << qPrintable(error);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.read(4).startsWith(c.magic));
    }
}

TEST(Picture, AFailedSaveSaysSoAndLeavesNothing)
{
    QTemporaryDir dir;
    QImage picture(10, 10, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QString error;
    EXPECT_FALSE(SavePicture(picture, dir.filePath("missing/folder/x.png"), &error));
    EXPECT_FALSE(error.isEmpty());
    // A folder where the file should go: the rename into place fails.
    ASSERT_TRUE(QDir(dir.path()).mkdir("taken.jpg"));
    error.clear();
    EXPECT_FALSE(SavePicture(picture, dir.filePath("taken.jpg"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 0) << "no file left behind";
    EXPECT_FALSE(SavePicture(QImage(), dir.filePath("y.png"), &error)) << "nothing drawn";
    EXPECT_FALSE(QFile::exists(dir.filePath("y.png")));
}

TEST(Picture, Sizes)
{
    EXPECT_EQ(PictureSize('T', 13), QSize(1200, 400));
    EXPECT_EQ(PictureSize('S', 13), QSize(800, 400));
    EXPECT_EQ(PictureSize('D', 15), QSize(500, 500));
    // 3.78 pixels per mm, halves to even; a third of the width on type 12, half on 13.
    EXPECT_EQ(RealSize(500, 0), QSize(1890, 1890));
    EXPECT_EQ(RealSize(600, 12), QSize(2268, 756));
    EXPECT_EQ(RealSize(600, 13), QSize(2268, 1134));
    EXPECT_EQ(RealSize(0, 0), QSize(4, 4)) << "an unknown width counts as 1 mm";
}

TEST(Picture, RealSizeCropScalesEachAxisAndStaysInside)
{
    const QSize picture(2268, 756); // a plate three times wider than high
    const QSize drawing(600, 200);
    EXPECT_EQ(RealSizeCrop(QRect(QPoint(100, 50), QPoint(399, 149)), drawing, picture),
              QRect(378, 189, 1134, 378));
    EXPECT_EQ(RealSizeCrop(QRect(500, 150, 300, 300), drawing, picture), QRect(1890, 567, 378, 189))
        << "a selection past the drawing is cut at the picture's edge";
    EXPECT_TRUE(RealSizeCrop(QRect(0, 0, 10, 10), QSize(), picture).isNull());
}
