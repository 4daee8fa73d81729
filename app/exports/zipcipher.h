#pragma once
// The zip format's traditional password encryption (three keys stepped by every plain byte), the
// one the exchange archives have always used, over whole buffers: one call per piece of an entry,
// the keys kept in registers, the checksum steps from zlib's table. Large pieces are encrypted on
// two threads, four bytes at a step; decryption, whose keys wait on each plain byte it gives, stays
// byte after byte.
#include <QByteArrayView>
#include <cstddef>
#include <cstdint>

namespace norv::app {

class ZipCipher {
public:
    // The encryption header before an entry's data.
    static constexpr int kHeaderSize = 12;

    // The keys the password gives.
    explicit ZipCipher(QByteArrayView password);

    // In place; the keys move on, so that consecutive pieces of an entry follow one another.
    void Encrypt(std::uint8_t* bytes, std::size_t n);
    void Decrypt(std::uint8_t* bytes, std::size_t n);

private:
    std::uint32_t k0_ = 0x12345678, k1_ = 0x23456789, k2_ = 0x34567890;
};

} // namespace norv::app
