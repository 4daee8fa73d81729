// A scan's frames put together: a device's figures that do not describe its bytes end in a
// message, never in a read past the frame or a reserve of what it announced.
#include "platform/scanner/scanframes.h"

#include <gtest/gtest.h>

using namespace norv::scanner;
using K = FrameFormat::Kind;

namespace {

// Feeds one frame of `bytes` after `format`; the error of the first step that refuses it.
QString feed(FrameAssembler& a, const FrameFormat& format, const std::vector<unsigned char>& bytes)
{
    QString error;
    if (a.begin(format, error) && a.append(bytes.data(), bytes.size(), error))
        a.end(error);
    return error;
}

} // namespace

TEST(ScanFrames, AThreePassScanPaintsEachColourOverOnePicture)
{
    FrameAssembler a;
    EXPECT_EQ(feed(a, {K::Red, 3, 3, 2, 8, false}, {10, 11, 12, 13, 14, 15}), "");
    EXPECT_EQ(feed(a, {K::Green, 3, 3, 2, 8, false}, {20, 21, 22, 23, 24, 25}), "");
    EXPECT_FALSE(a.complete());
    EXPECT_EQ(feed(a, {K::Blue, 3, 3, 2, 8, true}, {30, 31, 32, 33, 34, 35}), "");
    ASSERT_TRUE(a.complete());
    ASSERT_EQ(a.image().size(), QSize(3, 2));
    EXPECT_EQ(a.image().pixel(2, 1), qRgb(15, 25, 35));

    // 1-bit grey, its lines padded to two bytes.
    FrameAssembler mono;
    EXPECT_EQ(feed(mono, {K::Gray, 2, 9, 1, 1, true}, {0x80, 0x80}), "");
    EXPECT_EQ(mono.image().pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(mono.image().pixel(1, 0), qRgb(255, 255, 255));
    EXPECT_EQ(mono.image().pixel(8, 0), qRgb(0, 0, 0));
}

TEST(ScanFrames, FiguresThatDoNotDescribeTheBytesAreRefused)
{
    const struct {
        const char* why;
        std::vector<FrameFormat> frames; // the last one is refused
        const char* says;
    } cases[] = {
        {"a line shorter than its pixels", {{K::Rgb, 8, 3, 2, 8, true}}, "lignes de 8 octets pour 3 pixels"},
        {"16-bit samples in a line of 8-bit ones", {{K::Gray, 4, 4, 2, 16, true}}, "lignes de 4 octets"},
        {"a huge announced frame", {{K::Rgb, 96000, 32000, 32000, 8, true}}, "32000 x 32000 pixels"},
        {"a side past the bound", {{K::Gray, 40000, 40000, 1, 8, true}}, "40000 x 1 pixels"},
        {"an unknown depth", {{K::Gray, 3, 3, 1, 4, true}}, "format inconnu"},
        {"an unknown kind", {{K::Other, 3, 3, 1, 8, true}}, "format inconnu"},
        {"a later pass wider", {{K::Red, 3, 3, 2, 8, false}, {K::Green, 300, 300, 2, 8, false}}, "3 x 2 puis 300 x 2"},
        {"a later pass longer", {{K::Red, 3, 3, 2, 8, false}, {K::Green, 3, 3, 5, 8, false}}, "3 x 2 puis 3 x 5"},
        {"a pass twice", {{K::Red, 3, 3, 2, 8, false}, {K::Red, 3, 3, 2, 8, false}}, "format inconnu"},
        {"a grey frame followed by another", {{K::Gray, 3, 3, 2, 8, false}, {K::Gray, 3, 3, 2, 8, true}}, "format inconnu"},
        {"a frame after the last", {{K::Gray, 3, 3, 2, 8, true}, {K::Gray, 3, 3, 2, 8, true}}, "plus d'images"},
        {"a fourth pass", {{K::Red, 3, 3, 2, 8, false}, {K::Green, 3, 3, 2, 8, false}, {K::Blue, 3, 3, 2, 8, false},
                           {K::Red, 3, 3, 2, 8, false}}, "plus d'images"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        FrameAssembler a;
        for (std::size_t i = 0; i + 1 < c.frames.size(); ++i)
            ASSERT_EQ(feed(a, c.frames[i], std::vector<unsigned char>(6, 1)), "");
        QString error;
        EXPECT_FALSE(a.begin(c.frames.back(), error));
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.says))) << error.toStdString();
    }

    // More bytes than announced stop at the announced size.
    FrameAssembler a;
    QString error;
    ASSERT_TRUE(a.begin({K::Gray, 3, 3, 2, 8, true}, error));
    const std::vector<unsigned char> bytes(7, 1);
    EXPECT_FALSE(a.append(bytes.data(), bytes.size(), error));
    EXPECT_TRUE(error.contains("plus de données")) << error.toStdString();
}
