#include "app/exports/zipcipher.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <exception>
#include <thread>

namespace norv::app {

namespace {

constexpr std::uint32_t kMul = 134775813u;

// One byte's step of the format's checksum, on its raw register.
inline std::uint32_t Step(const z_crc_t* table, std::uint32_t crc, std::uint8_t b)
{
    return std::uint32_t(table[(crc ^ b) & 0xff]) ^ (crc >> 8);
}

inline std::uint8_t KeyByte(std::uint32_t k2)
{
    const std::uint32_t t = (k2 | 2) & 0xffff;
    return std::uint8_t((t * (t ^ 1)) >> 8);
}

struct Keys {
    const z_crc_t* table = get_crc_table();
    std::uint32_t k0, k1, k2;

    inline void Update(std::uint8_t plain)
    {
        k0 = Step(table, k0, plain);
        k1 = (k1 + (k0 & 0xff)) * kMul + 1;
        k2 = Step(table, k2, std::uint8_t(k1 >> 24));
    }
};

// The checksum's steps four bytes at a time: the register after 1 to 4 bytes, each from the register
// before them alone (table j gives a byte's share j + 1 steps on), so that the steps of a word do
// not wait on one another.
struct Slices {
    std::uint32_t t[4][256];
    Slices()
    {
        const z_crc_t* base = get_crc_table();
        for (int b = 0; b < 256; ++b)
            t[0][b] = std::uint32_t(base[b]);
        for (int j = 1; j < 4; ++j)
            for (int b = 0; b < 256; ++b)
                t[j][b] = (t[j - 1][b] >> 8) ^ t[0][t[j - 1][b] & 0xff];
    }
    // The registers after each byte of `word` (low byte first); the last is returned whole.
    inline std::uint32_t Four(std::uint32_t crc, std::uint32_t word, std::uint32_t& r1, std::uint32_t& r2,
                              std::uint32_t& r3) const
    {
        const std::uint32_t w = crc ^ word;
        const std::uint32_t a0 = w & 0xff, a1 = (w >> 8) & 0xff, a2 = (w >> 16) & 0xff, a3 = w >> 24;
        r1 = t[0][a0] ^ (crc >> 8);
        r2 = t[1][a0] ^ t[0][a1] ^ (crc >> 16);
        r3 = t[2][a0] ^ t[1][a1] ^ t[0][a2] ^ (crc >> 24);
        return t[3][a0] ^ t[2][a1] ^ t[1][a2] ^ t[0][a3];
    }
};

const Slices& slices()
{
    static const Slices s;
    return s;
}

// Encryption in two stages, each on a processor of its own: the first two keys follow the plain
// bytes alone and give, for each byte, the one that moves the third key; the third key then gives
// the byte that masks each plain one. Over four bytes at a time, neither stage waits on a chain of
// single steps.
constexpr std::size_t kChunk = 16 * 1024;
constexpr std::size_t kTwoStages = 256 * 1024; // below, starting a thread costs more than it saves

// The first stage over whole words: the high bytes of the second key, after each plain byte.
void FirstStage(std::uint32_t& k0, std::uint32_t& k1, const std::uint8_t* plain, std::uint8_t* high, std::size_t n,
                std::atomic<std::size_t>& done)
{
    const Slices& s = slices();
    constexpr std::uint32_t m2 = kMul * kMul, m3 = m2 * kMul, m4 = m3 * kMul;
    for (std::size_t at = 0; at < n;) {
        const std::size_t end = std::min(n, at + kChunk);
        for (; at < end; at += 4) {
            std::uint32_t word, r1, r2, r3;
            std::memcpy(&word, plain + at, 4);
            k0 = s.Four(k0, word, r1, r2, r3);
            // The second key after each byte, from its value before the four.
            const std::uint32_t e1 = (r1 & 0xff) * kMul + 1, e2 = (e1 + (r2 & 0xff)) * kMul + 1,
                                e3 = (e2 + (r3 & 0xff)) * kMul + 1, e4 = (e3 + (k0 & 0xff)) * kMul + 1;
            const std::uint32_t h = ((k1 * kMul + e1) >> 24) | (((k1 * m2 + e2) >> 24) << 8) |
                                    (((k1 * m3 + e3) >> 24) << 16);
            k1 = k1 * m4 + e4;
            const std::uint32_t four = h | ((k1 >> 24) << 24);
            std::memcpy(high + at, &four, 4);
        }
        done.store(at, std::memory_order_release); // the plain bytes before are read
    }
}

void SecondStage(std::uint32_t& k2, std::uint8_t* bytes, const std::uint8_t* high, std::size_t n,
                 const std::atomic<std::size_t>& done)
{
    const Slices& s = slices();
    for (std::size_t at = 0; at < n;) {
        std::size_t ready = done.load(std::memory_order_acquire);
        for (int spins = 0; ready <= at; ready = done.load(std::memory_order_acquire))
            if (++spins > 64)
                std::this_thread::yield();
        for (; at < ready; at += 4) {
            std::uint32_t word, four, r1, r2, r3;
            std::memcpy(&word, bytes + at, 4);
            std::memcpy(&four, high + at, 4);
            const std::uint32_t mask = std::uint32_t(KeyByte(k2));
            k2 = s.Four(k2, four, r1, r2, r3);
            const std::uint32_t out = word ^ (mask | (std::uint32_t(KeyByte(r1)) << 8) |
                                              (std::uint32_t(KeyByte(r2)) << 16) | (std::uint32_t(KeyByte(r3)) << 24));
            std::memcpy(bytes + at, &out, 4);
        }
    }
}

// Decryption's keys wait on each plain byte; what shortens that wait is the second key's step
// taken straight from the index of the first key's: the first key's new low byte is a table's
// low byte at that index xor its old second byte, and that table's low bytes being linear and one
// to one, the xor moves into the index (`unlow`), so that one lookup (`times`) gives the low byte
// times the multiplier.
struct Unmasking {
    std::uint8_t unlow[256];
    std::uint32_t times[256];
    Unmasking()
    {
        const z_crc_t* base = get_crc_table();
        for (int b = 0; b < 256; ++b) {
            unlow[base[b] & 0xff] = std::uint8_t(b);
            times[b] = std::uint32_t(base[b] & 0xff) * kMul;
        }
    }
};

const Unmasking& unmasking()
{
    static const Unmasking u;
    return u;
}

} // namespace

ZipCipher::ZipCipher(QByteArrayView password)
{
    Keys k{get_crc_table(), k0_, k1_, k2_};
    for (const char c : password)
        k.Update(std::uint8_t(c));
    k0_ = k.k0, k1_ = k.k1, k2_ = k.k2;
}

void ZipCipher::Encrypt(std::uint8_t* bytes, std::size_t n)
{
    std::size_t words = n >= kTwoStages ? n & ~std::size_t(3) : 0;
    if (words > 0) {
        try {
            const std::unique_ptr<std::uint8_t[]> high(new std::uint8_t[words]);
            std::atomic<std::size_t> done{0};
            std::uint32_t k0 = k0_, k1 = k1_, k2 = k2_;
            std::thread first([&] { FirstStage(k0, k1, bytes, high.get(), words, done); });
            SecondStage(k2, bytes, high.get(), words, done);
            first.join();
            k0_ = k0, k1_ = k1, k2_ = k2;
        } catch (const std::exception&) {
            words = 0; // no thread or memory to be had: byte after byte, below
        }
    }
    Keys k{get_crc_table(), k0_, k1_, k2_};
    for (std::size_t i = words; i < n; ++i) {
        const std::uint8_t plain = bytes[i];
        bytes[i] = plain ^ KeyByte(k.k2);
        k.Update(plain);
    }
    k0_ = k.k0, k1_ = k.k1, k2_ = k.k2;
}

void ZipCipher::Decrypt(std::uint8_t* bytes, std::size_t n)
{
    const z_crc_t* table = get_crc_table();
    const Unmasking& u = unmasking();
    std::uint32_t k0 = k0_, k1 = k1_, k2 = k2_;
    for (std::size_t i = 0; i < n; ++i) {
        // Ready before the third key is: the first key's share of the index, and of the second key.
        const std::uint32_t c = bytes[i];
        const std::uint32_t low = (k0 ^ c) & 0xff, shift = u.unlow[(k0 >> 8) & 0xff], k1m = k1 * kMul + 1;
        const std::uint32_t mask = KeyByte(k2);
        const std::uint32_t index = low ^ mask; // the plain byte xor the first key's low byte
        bytes[i] = std::uint8_t(c ^ mask);
        k1 = k1m + u.times[index ^ shift];
        k0 = std::uint32_t(table[index]) ^ (k0 >> 8);
        k2 = Step(table, k2, std::uint8_t(k1 >> 24));
    }
    k0_ = k0, k1_ = k1, k2_ = k2;
}

} // namespace norv::app
