#pragma once
// The zip format's traditional password encryption (three keys stepped by every plain byte), the
// one the exchange archives have always used, over whole buffers: one call per piece of an entry,
// the keys kept in registers, the checksum steps from zlib's table. Large buffers are encrypted on
// two threads, four bytes at a step; decryption, whose keys wait on each plain byte it gives, stays
// byte after byte.
#include <QByteArrayView>
#include <cstddef>
#include <cstdint>
#include <functional>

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
    // `n` plain bytes left as they are, encrypted into `out` a piece of at most `piece` bytes at a
    // time (fewer, to end between words, when `piece` is four or more), each told to `put` by its
    // length, in order; false, the keys left anywhere, once `put` is. Both threads run through a
    // whole entry at once.
    bool Encrypt(const std::uint8_t* plain, std::size_t n, std::uint8_t* out, std::size_t piece,
                 const std::function<bool(std::size_t)>& put);

private:
    std::uint32_t k0_ = 0x12345678, k1_ = 0x23456789, k2_ = 0x34567890;
};

} // namespace norv::app
