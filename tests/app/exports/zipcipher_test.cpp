// The archives' cipher: large pieces, encrypted on two threads, give the bytes and keys the byte by
// byte encryption gives, however the entry is cut, and decrypt back.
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

QByteArray Encrypted(QByteArray bytes, const QList<qsizetype>& cuts)
{
    ZipCipher cipher("nrvechan");
    qsizetype at = 0;
    for (const qsizetype cut : cuts) {
        cipher.Encrypt(reinterpret_cast<std::uint8_t*>(bytes.data() + at), std::size_t(cut - at));
        at = cut;
    }
    cipher.Encrypt(reinterpret_cast<std::uint8_t*>(bytes.data() + at), std::size_t(bytes.size() - at));
    return bytes;
}

} // namespace

TEST(ZipCipher, LargePiecesEncryptAsByteAfterByteAndDecryptBack)
{
    const QByteArray plain = Noise(3 * 1024 * 1024 + 7, 3);
    QList<qsizetype> small; // pieces too small for two threads
    for (qsizetype at = 1000; at < plain.size(); at += 1000)
        small << at;
    const QByteArray expected = Encrypted(plain, small);
    // Whole; in pieces of odd sizes, large and small, each also stepping the keys for the next.
    for (const QList<qsizetype>& cuts : {QList<qsizetype>{}, QList<qsizetype>{3, 300001, 300002, 2000003},
                                         QList<qsizetype>{1 << 20, 2 << 20, (3 << 20) + 1}}) {
        SCOPED_TRACE(cuts.size());
        const QByteArray encrypted = Encrypted(plain, cuts);
        EXPECT_TRUE(encrypted == expected);
        QByteArray back = encrypted;
        ZipCipher cipher("nrvechan");
        qsizetype at = 0;
        for (const qsizetype cut : cuts) {
            cipher.Decrypt(reinterpret_cast<std::uint8_t*>(back.data() + at), std::size_t(cut - at));
            at = cut;
        }
        cipher.Decrypt(reinterpret_cast<std::uint8_t*>(back.data() + at), std::size_t(back.size() - at));
        EXPECT_TRUE(back == plain);
    }
}
