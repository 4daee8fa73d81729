// The archives' cipher: large pieces, encrypted on two threads, give the bytes and keys the byte by
// byte encryption gives, however the entry is cut or put out, and decrypt back.
#include "app/exports/zipcipher.h"

#include <QByteArray>
#include <gtest/gtest.h>

using norv::app::ZipCipher;

namespace {

QByteArray Noise(qsizetype n, quint32 seed)
{
    QByteArray b(n, '\0');
    for (char& c : b)
        c = char((seed = seed * 1103515245 + 12345) >> 16);
    return b;
}

// The bytes through one cipher, one call per piece between the cuts.
QByteArray InPieces(QByteArray bytes, const QList<qsizetype>& cuts, void (ZipCipher::*step)(std::uint8_t*, std::size_t))
{
    ZipCipher cipher("nrvechan");
    const QList<qsizetype> ends = QList<qsizetype>(cuts) << bytes.size();
    qsizetype at = 0;
    for (const qsizetype cut : ends) {
        (cipher.*step)(reinterpret_cast<std::uint8_t*>(bytes.data() + at), std::size_t(cut - at));
        at = cut;
    }
    return bytes;
}

} // namespace

TEST(ZipCipher, LargePiecesEncryptAsByteAfterByteAndDecryptBack)
{
    const QByteArray plain = Noise(3 * 1024 * 1024 + 7, 3);
    QList<qsizetype> small; // pieces too small for two threads
    for (qsizetype at = 1000; at < plain.size(); at += 1000)
        small << at;
    const QByteArray expected = InPieces(plain, small, &ZipCipher::Encrypt);
    // Whole; in pieces of odd sizes, large and small, each also stepping the keys for the next.
    for (const QList<qsizetype>& cuts : {QList<qsizetype>{}, QList<qsizetype>{3, 300001, 300002, 2000003},
                                         QList<qsizetype>{1 << 20, 2 << 20, (3 << 20) + 1}}) {
        SCOPED_TRACE(cuts.size());
        const QByteArray encrypted = InPieces(plain, cuts, &ZipCipher::Encrypt);
        EXPECT_TRUE(encrypted == expected);
        const QByteArray back = InPieces(encrypted, cuts, &ZipCipher::Decrypt);
        EXPECT_TRUE(back == plain);
    }
}

// Bytes left where they lie, encrypted into pieces of a buffer of their own: the same bytes, the
// keys going on to what follows; a piece refused stops at once.
TEST(ZipCipher, BytesLeftInPlaceEncryptIntoPiecesAsByteAfterByte)
{
    const QByteArray plain = Noise(3 * 1024 * 1024 + 7, 5);
    const QByteArray after = Noise(1001, 6);
    const QByteArray expected = InPieces(plain + after, {plain.size()}, &ZipCipher::Encrypt);
    // Shorter than a word, small, of words or not, larger than the ring the first stage runs ahead
    // in, and whole.
    for (const std::size_t piece :
         {std::size_t(3), std::size_t(1000), std::size_t(65536), std::size_t(1500001), std::size_t(8 << 20)}) {
        SCOPED_TRACE(piece);
        ZipCipher cipher("nrvechan");
        QByteArray out, room(qsizetype(piece), '\0');
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(plain.constData());
        auto* buffer = reinterpret_cast<std::uint8_t*>(room.data());
        ASSERT_TRUE(cipher.Encrypt(bytes, std::size_t(plain.size()), buffer, piece, [&](std::size_t n) {
            EXPECT_LE(n, piece);
            out.append(room.constData(), qsizetype(n));
            return true;
        }));
        QByteArray tail = after;
        cipher.Encrypt(reinterpret_cast<std::uint8_t*>(tail.data()), std::size_t(tail.size()));
        EXPECT_TRUE(out + tail == expected);

        ZipCipher stopped("nrvechan");
        const bool several = piece < std::size_t(plain.size());
        int pieces = 0;
        EXPECT_EQ(stopped.Encrypt(bytes, std::size_t(plain.size()), buffer, piece, [&](std::size_t) {
            return ++pieces < 2;
        }), !several);
        EXPECT_EQ(pieces, several ? 2 : 1);
    }
}
