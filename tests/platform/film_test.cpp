// Films in and out of the program: the capture program's JPEG stream cut into pictures however its
// bytes arrive, and a film read back frame by frame at exact times.
#include "platform/video/aviwriter.h"
#include "platform/video/camera.h"
#include "platform/video/filmreader.h"

#include <QBuffer>
#include <QImageWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace norv::video;

namespace {

QByteArray jpegOf(QColor colour, QSize size = {64, 48})
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "JPG").write(image);
    return bytes;
}

const QColor kColours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan, Qt::magenta};

// The colour of a picture's centre, the nearest of kColours.
int colourIndex(const QImage& image)
{
    // JPEG loses a little colour, so the centre pixel is matched to the nearest colour instead of
    // being compared exactly.
    const QColor c = image.pixelColor(image.width() / 2, image.height() / 2);
    // The start value lies above the greatest possible distance, 3 * 255 = 765, so the first
    // colour always replaces it.
    int best = -1, bestDistance = 1 << 30;
    for (int i = 0; i < 6; ++i) {
        const QColor k = kColours[i];
        const int d = std::abs(c.red() - k.red()) + std::abs(c.green() - k.green()) + std::abs(c.blue() - k.blue());
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

} // namespace

TEST(JpegSplitter, PicturesComeWholeWhateverTheChunksAndNoise)
{
    // The leading bytes belong to no picture and must not turn up in the result.
    QByteArray stream = "noise";
    QList<QByteArray> sent;
    for (int i = 0; i < 6; ++i) {
        sent << jpegOf(kColours[i]);
        stream += sent.last();
    }
    // One byte at a time splits every marker between two calls, while the last size hands over all
    // six pictures in a single call.
    for (int chunk : {1, 7, 1000, int(stream.size())}) {
        SCOPED_TRACE(chunk);
        // A splitter carries unfinished bytes from one feed to the next, so each chunk size starts
        // with a new one.
        JpegSplitter splitter;
        QList<QByteArray> got;
        // mid() stops at the end of the stream, so the last chunk may be shorter than the others.
        for (qsizetype at = 0; at < stream.size(); at += chunk)
            got += splitter.feed(stream.mid(at, chunk));
        EXPECT_EQ(got, sent);
    }
    // A picture cut short is held back until its end comes.
    JpegSplitter splitter;
    // A JPEG ends with the two bytes FF D9; without the last one the end marker is only half
    // there.
    EXPECT_TRUE(splitter.feed(sent[0].left(sent[0].size() - 1)).isEmpty());
    EXPECT_EQ(splitter.feed(sent[0].right(1)), QList<QByteArray>{sent[0]});
}

TEST(FilmReader, FramesAtExactTimesForwardBackwardAndPastTheEnd)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("film.avi");
    AviWriter writer;
    ASSERT_TRUE(writer.open(file, {64, 48}, 25000)); // 25 pictures a second: 40 ms each
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(writer.addJpegFrame(jpegOf(kColours[i])));
    // The film is opened for reading only once close() has succeeded.
    ASSERT_TRUE(writer.close());

    FilmReader film;
    ASSERT_TRUE(film.open(file)) << film.errorString().toStdString();
    EXPECT_EQ(film.size(), QSize(64, 48));
    // Times count units of 100 ns, so 40 ms is 400000.
    EXPECT_EQ(film.frameDuration(), 400000);
    EXPECT_EQ(film.duration(), 6 * 400000);
    // The frame is the time divided by 400000, rounded down and held at the last one: 1000000
    // gives 2, and 5000000 would give 12 but stays at 5. The order matters too, since 800000 after
    // 2399999 makes the reader go back.
    const struct {
        std::int64_t time;
        int frame;
    } cases[] = {{0, 0},       {399999, 0}, {400000, 1}, {1000000, 2}, {2399999, 5},
                 {800000, 2},  {0, 0},      {5000000, 5}, {1600000, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        const QImage frame = film.frameAt(c.time);
        ASSERT_FALSE(frame.isNull());
        EXPECT_EQ(colourIndex(frame), c.frame);
        // The time reported is the start of the frame shown, not the time asked for: 1000000
        // reports 800000.
        EXPECT_EQ(film.frameTime(), c.frame * 400000);
    }
    // The same reader is used again, so a failed open must be reported even after a film was read
    // well.
    EXPECT_FALSE(film.open(dir.filePath("none.avi")));
    EXPECT_FALSE(film.errorString().isEmpty());
}
