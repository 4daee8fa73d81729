/*
 * Stores passwords as one-way hashes and checks typed ones against either a hash or the older
 * scrambled text, telling the two apart by the prefix.
 */
#include "app/dialogs/loginpassword.h"

#include <sodium.h>

namespace norv::app {

namespace {
// Stored scrambled passwords depend on both addends: changing either would stop them matching.
constexpr int kEvenAddend = 0x2F;
constexpr int kOddAddend = 0x51;

bool ready()
{
    static const bool ok = sodium_init() >= 0;
    return ok;
}

// The mask wraps within 8 bits: 0xE9 + 0x2F = 0x118 becomes 0x18, and 0x18 - 0x2F masked gives
// 0xE9 again.
QString shifted(const QString& text, int sign)
{
    QString out(text.size(), QChar());
    for (int i = 0; i < text.size(); ++i) {
        const int addend = i % 2 == 0 ? kEvenAddend : kOddAddend;
        out[i] = QChar((text[i].unicode() + sign * addend) & 0xFF);
    }
    return out;
}
} // namespace

// The result carries its own random salt and cost settings, so hashing the same password twice
// gives different texts; compare through CheckPassword, not by equality.
QString HashPassword(const QString& plain)
{
    if (!ready())
        return {};
    const QByteArray bytes = plain.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, bytes.constData(), quint64(bytes.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                              crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0)
        return {};
    return QString::fromLatin1(out);
}

bool IsPasswordHash(const QString& stored) { return stored.startsWith("$argon2id$"); }

PasswordMatch CheckPassword(const QString& stored, const QString& typed)
{
    // Without this test an empty typed password would scramble to an empty text and match.
    if (stored.isEmpty())
        return PasswordMatch::No;
    if (IsPasswordHash(stored)) {
        if (!ready())
            return PasswordMatch::No;
        const QByteArray hash = stored.toLatin1();
        const QByteArray bytes = typed.toUtf8();
        return crypto_pwhash_str_verify(hash.constData(), bytes.constData(), quint64(bytes.size())) == 0
                   ? PasswordMatch::Yes
                   : PasswordMatch::No;
    }
    return stored == ScramblePassword(typed) ? PasswordMatch::YesScrambled : PasswordMatch::No;
}

QString ScramblePassword(const QString& text) { return shifted(text, 1); }
QString UnscramblePassword(const QString& text) { return shifted(text, -1); }

} // namespace norv::app
