#include "app/exports/zipcipher.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <exception>
#include <functional>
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

// The checksum's steps four bytes at a time, each register from the one before the four alone
// (table j gives a byte's share j + 1 steps on), so that the steps of a word do not wait on one
// another.
struct Slices {
    std::uint32_t t[4][256];
    // A byte's shares in the low byte (`low8`) or the low 16 bits (`low16`) of the registers one to
    // four steps on, side by side: where the keys need no more of a register than those, the four
    // come from four lookups, each share shifted to the steps its byte is from the last.
    std::uint32_t low8[256];
    std::uint64_t low16[256];
    Slices()
    {
        const z_crc_t* base = get_crc_table();
        for (int b = 0; b < 256; ++b)
            t[0][b] = std::uint32_t(base[b]);
        for (int j = 1; j < 4; ++j)
            for (int b = 0; b < 256; ++b)
                t[j][b] = (t[j - 1][b] >> 8) ^ t[0][t[j - 1][b] & 0xff];
        for (int b = 0; b < 256; ++b) {
            low8[b] = 0;
            low16[b] = 0;
            for (int j = 0; j < 4; ++j) {
                low8[b] |= (t[j][b] & 0xff) << (8 * j);
                low16[b] |= std::uint64_t(t[j][b] & 0xffff) << (16 * j);
            }
        }
    }
    // The low bytes of the registers after each byte of `word`, the first lowest; `crc` becomes
    // the register after the four.
    inline std::uint32_t FourLow8(std::uint32_t& crc, std::uint32_t word) const
    {
        const std::uint32_t w = crc ^ word;
        const std::uint32_t a0 = w & 0xff, a1 = (w >> 8) & 0xff, a2 = (w >> 16) & 0xff, a3 = w >> 24;
        const std::uint32_t lows = low8[a0] ^ (low8[a1] << 8) ^ (low8[a2] << 16) ^ (low8[a3] << 24) ^ (crc >> 8);
        crc = t[3][a0] ^ t[2][a1] ^ t[1][a2] ^ t[0][a3];
        return lows;
    }
    // The same with 16 bits of each register.
    inline std::uint64_t FourLow16(std::uint32_t& crc, std::uint32_t word) const
    {
        const std::uint32_t w = crc ^ word;
        const std::uint32_t a0 = w & 0xff, a1 = (w >> 8) & 0xff, a2 = (w >> 16) & 0xff, a3 = w >> 24;
        const std::uint64_t before = ((crc >> 8) & 0xffff) | (std::uint64_t(crc >> 16) << 16) | (std::uint64_t(crc >> 24) << 32);
        const std::uint64_t lows = low16[a0] ^ (low16[a1] << 16) ^ (low16[a2] << 32) ^ (low16[a3] << 48) ^ before;
        crc = t[3][a0] ^ t[2][a1] ^ t[1][a2] ^ t[0][a3];
        return lows;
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
// single steps. The first stage runs ahead through a ring that the second empties, over a whole
// entry at once, so that neither waits on the other while the pieces are written.
constexpr std::size_t kChunk = 16 * 1024;
constexpr std::size_t kRing = 1 << 20; // a whole number of chunks
constexpr std::size_t kTwoStages = 256 * 1024; // below, starting a thread costs more than it saves

struct Stages {
    const std::uint8_t* plain;
    std::size_t n; // whole words
    std::unique_ptr<std::uint8_t[]> high{new std::uint8_t[kRing]}; // the second key's high bytes
    std::atomic<std::size_t> made{0}, used{0};
    std::atomic<bool> stop{false};
};

// Spins a little, then gives the processor up, until `ready` holds; false once told to stop.
template <class Ready>
bool WaitFor(const Ready& ready, const std::atomic<bool>& stop)
{
    for (int spins = 0; !ready(); ++spins) {
        if (stop.load(std::memory_order_relaxed))
            return false;
        if (spins > 64)
            std::this_thread::yield();
    }
    return true;
}

// The first stage's words: for each plain byte, the high byte of the second key after it.
void FirstWords(std::uint32_t& key0, std::uint32_t& key1, const std::uint8_t* plain, std::uint8_t* high, std::size_t n)
{
    const Slices& s = slices();
    std::uint32_t k0 = key0, k1 = key1; // in registers: the bytes written might be them
    constexpr std::uint32_t m2 = kMul * kMul, m3 = m2 * kMul, m4 = m3 * kMul;
    for (std::size_t at = 0; at < n; at += 4) {
        std::uint32_t word;
        std::memcpy(&word, plain + at, 4);
        const std::uint32_t lows = s.FourLow8(k0, word);
        // The second key after each byte, from its value before the four.
        const std::uint32_t e1 = (lows & 0xff) * kMul + 1, e2 = (e1 + ((lows >> 8) & 0xff)) * kMul + 1,
                            e3 = (e2 + ((lows >> 16) & 0xff)) * kMul + 1, e4 = (e3 + (lows >> 24)) * kMul + 1;
        const std::uint32_t h = ((k1 * kMul + e1) >> 24) | (((k1 * m2 + e2) >> 24) << 8) | (((k1 * m3 + e3) >> 24) << 16);
        k1 = k1 * m4 + e4;
        const std::uint32_t four = h | ((k1 >> 24) << 24);
        std::memcpy(high + at, &four, 4);
    }
    key0 = k0, key1 = k1;
}

// The second stage's words: each plain byte masked by the third key before it.
void SecondWords(std::uint32_t& key2, const std::uint8_t* plain, const std::uint8_t* high, std::uint8_t* out, std::size_t n)
{
    const Slices& s = slices();
    std::uint32_t k2 = key2;
    for (std::size_t at = 0; at < n; at += 4) {
        std::uint32_t word, four;
        std::memcpy(&word, plain + at, 4);
        std::memcpy(&four, high + at, 4);
        const std::uint32_t mask = std::uint32_t(KeyByte(k2));
        const std::uint64_t lows = s.FourLow16(k2, four);
        const std::uint32_t enc = word ^ (mask | (std::uint32_t(KeyByte(std::uint32_t(lows))) << 8) |
                                          (std::uint32_t(KeyByte(std::uint32_t(lows >> 16))) << 16) |
                                          (std::uint32_t(KeyByte(std::uint32_t(lows >> 32))) << 24));
        std::memcpy(out + at, &enc, 4);
    }
    key2 = k2;
}

// The first stage over whole words, a chunk at a time into the ring.
void FirstStage(std::uint32_t& k0, std::uint32_t& k1, Stages& st)
{
    for (std::size_t at = 0; at < st.n;) {
        const std::size_t end = std::min(st.n, at + kChunk);
        if (st.stop.load(std::memory_order_relaxed) ||
            !WaitFor([&] { return end <= st.used.load(std::memory_order_acquire) + kRing; }, st.stop))
            return;
        FirstWords(k0, k1, st.plain + at, st.high.get() + at % kRing, end - at);
        at = end;
        st.made.store(at, std::memory_order_release); // the plain bytes before are read
    }
}

// The second stage over words `from` to `to`, each put at `out` + its offset from `from`.
void SecondStage(std::uint32_t& k2, Stages& st, std::size_t from, std::size_t to, std::uint8_t* out)
{
    for (std::size_t at = from; at < to;) {
        std::size_t ready = 0;
        if (!WaitFor([&] { return (ready = std::min(to, st.made.load(std::memory_order_acquire))) > at; }, st.stop))
            return;
        // The ring's chunks end on its end: a batch stops there and goes on from its start.
        ready = std::min(ready, at - at % kRing + kRing);
        SecondWords(k2, st.plain + at, st.high.get() + at % kRing, out + (at - from), ready - at);
        at = ready;
        st.used.store(at, std::memory_order_release);
    }
}

// Byte after byte, from `plain` to `out` (which may be the same bytes).
void ByteAfterByte(Keys& keys, const std::uint8_t* plain, std::uint8_t* out, std::size_t n)
{
    Keys k = keys; // in registers: the bytes written might be them
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t b = plain[i];
        out[i] = b ^ KeyByte(k.k2);
        k.Update(b);
    }
    keys = k;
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
    Encrypt(bytes, n, bytes, n, [](std::size_t) { return true; });
}

bool ZipCipher::Encrypt(const std::uint8_t* plain, std::size_t n, std::uint8_t* out, std::size_t piece,
                        const std::function<bool(std::size_t)>& put)
{
    piece = std::max<std::size_t>(piece, 1);
    if (piece < n && piece >= 4) // the pieces end between words
        piece &= ~std::size_t(3);
    Keys k{get_crc_table(), k0_, k1_, k2_};
    // Pieces shorter than a word go byte after byte.
    std::size_t words = n >= kTwoStages && (piece >= n || piece % 4 == 0) ? n & ~std::size_t(3) : 0;
    std::unique_ptr<Stages> st;
    std::thread first;
    std::uint32_t k0 = k0_, k1 = k1_, k2 = k2_;
    if (words > 0) {
        try {
            st.reset(new Stages{plain, words});
            first = std::thread([&] { FirstStage(k0, k1, *st); });
        } catch (const std::exception&) {
            words = 0; // no thread or memory to be had: byte after byte
        }
    }
    // The keys after the words, once both stages are through them.
    const auto joined = [&] {
        if (first.joinable()) {
            first.join();
            k.k0 = k0, k.k1 = k1, k.k2 = k2;
        }
    };
    for (std::size_t from = 0; from < n; from += piece) {
        const std::size_t to = std::min(n, from + piece);
        std::size_t at = from;
        if (at < words) {
            SecondStage(k2, *st, at, std::min(to, words), out);
            at = std::min(to, words);
        }
        if (at < to) {
            joined();
            ByteAfterByte(k, plain + at, out + (at - from), to - at);
        }
        if (!put(to - from)) {
            if (st)
                st->stop = true;
            if (first.joinable())
                first.join();
            return false;
        }
    }
    joined();
    k0_ = k.k0, k1_ = k.k1, k2_ = k.k2;
    return true;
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
