// The AVI writer: the file read back chunk by chunk, and the failures that leave no file.
#include "platform/video/aviwriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

using norv::video::AviWriter;

namespace {

quint32 at(const QByteArray& data, qint64 offset) { return qFromLittleEndian<quint32>(data.constData() + offset); }

// The offset of the first chunk or list named `name` at or after `from`, walking the file's tree.
qint64 find(const QByteArray& data, const QByteArray& name, qint64 from = 12)
{
    for (qint64 p = from; p + 8 <= data.size();) {
        const QByteArray id = data.mid(p, 4);
        if (id == "LIST") {
            if (data.mid(p + 8, 4) == name)
                return p;
            const qint64 inner = find(data.left(p + 8 + at(data, p + 4)), name, p + 12);
            if (inner >= 0)
                return inner;
        } else if (id == name) {
            return p;
        }
        p += 8 + ((at(data, p + 4) + 1) & ~1u);
    }
    return -1;
}

QImage halves(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::red);
    QPainter(&image).fillRect(0, 0, size.width() / 2, size.height(), Qt::blue);
    return image;
}

} // namespace

TEST(AviWriter, FileReadBackHasItsFramesHeadersAndIndex)
{
    QTemporaryDir dir;
    const QString name = dir.filePath("v.avi");
    const QSize size(60, 40);
    AviWriter w;
    ASSERT_TRUE(w.open(name, size, 25000));
    EXPECT_FALSE(QFileInfo::exists(name)); // only once complete
    ASSERT_TRUE(w.addFrame(halves(size)));
    QImage plain(size, QImage::Format_RGB32);
    for (int i = 0; i < 2; ++i) {
        plain.fill(i ? Qt::green : Qt::white);
        ASSERT_TRUE(w.addFrame(plain));
    }
    EXPECT_EQ(w.frameCount(), 3);
    ASSERT_TRUE(w.close());

    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray d = f.readAll();
    ASSERT_EQ(d.left(4), "RIFF");
    EXPECT_EQ(at(d, 4), quint32(d.size() - 8));
    EXPECT_EQ(d.mid(8, 4), "AVI ");

    const qint64 avih = find(d, "avih");
    ASSERT_GT(avih, 0);
    EXPECT_EQ(at(d, avih + 8), 40000u); // microseconds per frame at 25 frames per second
    EXPECT_EQ(at(d, avih + 8 + 16), 3u); // frames
    EXPECT_EQ(at(d, avih + 8 + 24), 1u); // streams
    EXPECT_EQ(at(d, avih + 8 + 32), 60u);
    EXPECT_EQ(at(d, avih + 8 + 36), 40u);
    const qint64 strh = find(d, "strh");
    ASSERT_GT(strh, 0);
    EXPECT_EQ(d.mid(strh + 8, 8), "vidsMJPG");
    EXPECT_EQ(at(d, strh + 8 + 24) / double(at(d, strh + 8 + 20)), 25.0); // rate / scale
    EXPECT_EQ(at(d, strh + 8 + 32), 3u);                                   // length
    const qint64 strf = find(d, "strf");
    ASSERT_GT(strf, 0);
    EXPECT_EQ(d.mid(strf + 8 + 16, 4), "MJPG");

    const qint64 movi = find(d, "movi");
    ASSERT_GT(movi, 0);
    const qint64 idx = find(d, "idx1");
    ASSERT_EQ(idx, movi + 8 + at(d, movi + 4)); // the index follows the frames' list
    ASSERT_EQ(at(d, idx + 4), 3u * 16);
    for (int i = 0; i < 3; ++i) {
        const qint64 e = idx + 8 + 16 * i;
        EXPECT_EQ(d.mid(e, 4), "00dc");
        const qint64 chunk = movi + 8 + at(d, e + 8);
        EXPECT_EQ(d.mid(chunk, 4), "00dc") << i;
        EXPECT_EQ(at(d, chunk + 4), at(d, e + 12)) << i;
    }
    const qint64 first = movi + 8 + at(d, idx + 8 + 8);
    const QImage decoded = QImage::fromData(d.mid(first + 8, at(d, first + 4)), "JPG");
    ASSERT_EQ(decoded.size(), size);
    EXPECT_GT(qBlue(decoded.pixel(5, 20)), 200);
    EXPECT_GT(qRed(decoded.pixel(55, 20)), 200);
    EXPECT_LT(qBlue(decoded.pixel(55, 20)), 60);
}

TEST(AviWriter, FailuresLeaveNoFile)
{
    QTemporaryDir dir;
    // A frame of another size: the video is abandoned, an earlier file of that name kept.
    const QString name = dir.filePath("v.avi");
    QFile old(name);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("earlier");
    old.close();
    {
        AviWriter w;
        ASSERT_TRUE(w.open(name, QSize(50, 50), 30000));
        ASSERT_TRUE(w.addFrame(halves(QSize(50, 50))));
        EXPECT_FALSE(w.addFrame(halves(QSize(50, 40))));
        EXPECT_FALSE(w.errorString().isEmpty());
        EXPECT_FALSE(w.close());
    }
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "earlier");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"v.avi"});

    // A folder that cannot be written (a plain file stands where it should be, which holds for root too).
    const QString blocked = dir.filePath("blocked");
    QFile plainFile(blocked);
    ASSERT_TRUE(plainFile.open(QIODevice::WriteOnly));
    plainFile.close();
    AviWriter w;
    EXPECT_FALSE(w.open(blocked + "/v.avi", QSize(50, 50), 30000));
    EXPECT_FALSE(w.errorString().isEmpty());
    EXPECT_FALSE(w.addFrame(halves(QSize(50, 50))));
    EXPECT_FALSE(w.close());

    // A writer dropped before it closes leaves nothing either.
    {
        AviWriter dropped;
        ASSERT_TRUE(dropped.open(dir.filePath("dropped.avi"), QSize(50, 50), 30000));
        ASSERT_TRUE(dropped.addFrame(halves(QSize(50, 50))));
    }
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("dropped.avi")));
}
