#include "app/exports/zipcipher.h"

#include <zlib.h>

namespace norv::app {

namespace {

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
        k1 = (k1 + (k0 & 0xff)) * 134775813u + 1;
        k2 = Step(table, k2, std::uint8_t(k1 >> 24));
    }
};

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
    Keys k{get_crc_table(), k0_, k1_, k2_};
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t plain = bytes[i];
        bytes[i] = plain ^ KeyByte(k.k2);
        k.Update(plain);
    }
    k0_ = k.k0, k1_ = k.k1, k2_ = k.k2;
}

void ZipCipher::Decrypt(std::uint8_t* bytes, std::size_t n)
{
    Keys k{get_crc_table(), k0_, k1_, k2_};
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t plain = bytes[i] ^ KeyByte(k.k2);
        bytes[i] = plain;
        k.Update(plain);
    }
    k0_ = k.k0, k1_ = k.k1, k2_ = k.k2;
}

} // namespace norv::app
