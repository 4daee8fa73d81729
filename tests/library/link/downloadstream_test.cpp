/*
 * Checks that a download buffer caps what it stores and finds the closing bytes of a recording.
 */
#include "library/link/downloadstream.h"

#include <gtest/gtest.h>

using namespace norv::link;

TEST(DownloadStream, WritesStopAtTheLimit)
{
    DownloadStream s;
    s.reset(4, 10);
    const std::uint8_t data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(s.write(data, 8), 8);
    // Only 2 of the 8 bytes fit below the limit of 10; the other 6 are counted as dropped.
    EXPECT_EQ(s.write(data, 8), 2);
    EXPECT_EQ(s.position(), 10);
    EXPECT_EQ(s.dropped(), 6);
    EXPECT_EQ(s.copy(), QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08\x01\x02", 10));
}

TEST(DownloadStream, ThreeClosingBytesAreFound)
{
    DownloadStream s;
    s.reset(100, 100);
    // Two 0xFF are not enough, and the third comes in a separate write.
    const std::uint8_t frame[4] = {0x0F, 1, 0xFF, 0xFF};
    const std::uint8_t tail[1] = {0xFF};
    EXPECT_EQ(s.endTailPosition(), -1);
    s.write(frame, 4);
    EXPECT_EQ(s.endTailPosition(), -1);
    s.write(tail, 1);
    EXPECT_EQ(s.endTailPosition(), 5);
    s.reset(10, 10);
    EXPECT_EQ(s.position(), 0);
    EXPECT_EQ(s.endTailPosition(), -1);
}
