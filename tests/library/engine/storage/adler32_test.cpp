// The block-wise Adler-32 against zlib's over the sizes where its runs and blocks begin and end,
// and over bytes that push its sums to their largest.
#include "library/engine/storage/adler32.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

using norv::engine::Adler32;

TEST(Adler32, GivesZlibsValueForEverySizeAndFill)
{
    // The fixed seed gives the same noise on every run, so a failing size can be repeated.
    std::mt19937 random(7);
    std::vector<std::uint8_t> noise(70000);
    for (auto& b : noise)
        b = std::uint8_t(random());
    struct Fill {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    const Fill fills[] = {
        {"all 0xFF", std::vector<std::uint8_t>(noise.size(), 0xFF)},
        {"all zero", std::vector<std::uint8_t>(noise.size(), 0)},
        {"noise", noise},
    };
    // Sizes lie on and beside multiples of 16 and of 5552, the longest run zlib sums before it
    // must reduce modulo 65521; 5536 is 5552 less 16, and 11104 is twice 5552.
    const std::size_t sizes[] = {0, 1, 15, 16, 17, 31, 32, 33, 5535, 5536, 5537, 5551, 5552, 5553, 11104, 11105, 69999};
    for (const Fill& f : fills)
        for (std::size_t size : sizes) {
            // The inner call with a null buffer returns zlib's starting value, 1, the same start
            // handed to Adler32; size 0 must therefore give 1 back.
            const uLong expected = adler32(adler32(0, nullptr, 0), f.bytes.data(), uInt(size));
            EXPECT_EQ(Adler32(1, f.bytes.data(), size), expected) << f.what << ", " << size << " bytes";
        }
}

TEST(Adler32, CarriesOnAcrossPiecesOfAnySize)
{
    std::vector<std::uint8_t> bytes(40000);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = std::uint8_t(i % 7 == 0 ? 0xFF : i * 31);
    const uLong whole = adler32(adler32(0, nullptr, 0), bytes.data(), uInt(bytes.size()));
    for (std::size_t piece : {1u, 3u, 16u, 100u, 5552u, 6000u, 39999u}) {
        std::uint32_t check = 1;
        // Each result seeds the next piece, and min shortens the last one: pieces of 6000 end with
        // 4000 bytes, pieces of 39999 with a single byte.
        for (std::size_t at = 0; at < bytes.size(); at += piece)
            check = Adler32(check, bytes.data() + at, std::min(piece, bytes.size() - at));
        EXPECT_EQ(check, whole) << "pieces of " << piece;
    }
}

} // namespace
