// The video page's arithmetic: media names, the capture file renames, synchronisation offsets and
// the mapping of pressure images onto film times.
#include "app/pages/video/videorules.h"

#include <gtest/gtest.h>

using namespace norv::app;

TEST(VideoRules, MediaNames)
{
    const struct {
        int recording, foot;
        const char* source;
        const char* name;
    } cases[] = {
        {1523, 1, "/run/_left.avi", "media1523l.avi"},
        {77, 1, "/home/me/Films/marche.MP4", "media77l.MP4"}, // the extension as written
        {77, 2, "marche.mov", "media77r.mov"},
        {77, 0, "/a.b/cliché.jpeg", "media77r.jpeg"}, // not a one-foot slot: "r", stored on the left
        {5, 1, "/tmp/noext", "media5l"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MediaName(c.recording, c.foot, c.source), c.name) << c.source;
}

TEST(VideoRules, SyncPointsByFootAndClock)
{
    SyncPoints s;
    s.Set(2, 7);
    s.Set(1, 3);
    EXPECT_EQ(s.right, 7);
    EXPECT_EQ(s.left, 3);
    for (int foot : {0, 5, 255}) {
        s.Set(foot, foot + 100);
        EXPECT_EQ(s.left, foot + 100) << "foot " << foot << " is the left one";
    }
    EXPECT_EQ(s.right, 7);

    // The radio plate counts from the start of the foot's recording.
    EXPECT_EQ(SyncOffset(true, 1250, 999999), 12500000);
    // Other plates give the shared clock's low 31 bits: 1250 ms after the start whatever its value,
    // across the wrap of those bits too, and past 214.7 s without wrapping.
    const std::int64_t mask = 0x7FFFFFFF;
    for (std::int64_t start : {std::int64_t(5000), std::int64_t(0x7FFFFF00), std::int64_t(0x1234567890)}) {
        SCOPED_TRACE(start);
        EXPECT_EQ(SyncOffset(false, (start + 1250) & mask, start), 12500000);
        EXPECT_EQ(SyncOffset(false, (start + 300000) & mask, start), std::int64_t(3000000000));
    }
}

TEST(VideoRules, ImagesOntoFilmTimes)
{
    const std::int64_t offset = 5000000, stop = 20000000;
    EXPECT_EQ(ImageTarget(offset, 1, 10.0f, stop), offset);
    EXPECT_EQ(ImageTarget(offset, 11, 10.0f, stop), offset + 1000000);
    EXPECT_EQ(ImageTarget(offset, 1501, 10.0f, stop), std::nullopt) << "past the film's end";
    EXPECT_EQ(ImageTarget(offset, 1501, 10.0f, offset + 150000000), offset + 150000000) << "the end itself";

    const struct {
        std::int64_t stored;
        const char* path;
        std::int64_t offset;
    } legacy[] = {{2500, "/m/media5l.avi", 25000000},
                  {2500, "/m/MEDIA5L.AVI", 25000000},
                  {2500, "/m/media5l.mp4", 2500},
                  {10000, "/m/media5l.avi", 10000},
                  {0, "/m/media5l.avi", 0}};
    for (const auto& l : legacy)
        EXPECT_EQ(LegacyOffset(l.stored, l.path), l.offset) << l.stored << " " << l.path;

    // The film's buttons move by 10 ms and stay within the film.
    EXPECT_EQ(FilmPrevious(80000), 0);
    EXPECT_EQ(FilmPrevious(350000), 250000);
    EXPECT_EQ(FilmNext(950000, 1000000), 1000000);
    EXPECT_EQ(FilmNext(100000, 1000000), 200000);

    EXPECT_EQ(PodoTimeText(11, 100, 1000), "110 / 1000 ms ");
    EXPECT_EQ(PodoTimeText(101, 100, 1000), "") << "the maximum image has no time";
    EXPECT_EQ(VideoTimeText(12345678, 40000000), "1234 / 4000 ms ");
    EXPECT_TRUE(IsPictureMedia("media3l.JPG"));
    EXPECT_TRUE(IsPictureMedia("media3l.bmp"));
    EXPECT_FALSE(IsPictureMedia("media3l.avi"));
}

TEST(VideoRules, TheSimulatedCameraIsAGeneratedPicture)
{
    CaptureSourceSpec sim;
    sim.simulator = true;
    const QStringList a = CaptureArguments(sim);
    EXPECT_TRUE(a.contains("lavfi"));
    EXPECT_TRUE(a.contains("testsrc=size=640x480:rate=25"));
    EXPECT_EQ(a.last(), "pipe:1");
    CaptureSourceSpec camera;
    camera.device = "/dev/video2";
    const QStringList b = CaptureArguments(camera);
    EXPECT_EQ(b[b.indexOf("-i") + 1], "/dev/video2");
    EXPECT_TRUE(b.contains("v4l2"));
}
