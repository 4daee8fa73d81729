#pragma once
// The users' passwords: salted slow hashes (Argon2id). Rows written before hashing hold the older
// scrambled form; it is still accepted, once, so that the login can store the hash in its place.
#include <QString>

namespace norv::app {

// The hash to store for a password; empty when hashing failed (out of memory).
QString HashPassword(const QString& plain);
// Whether a stored value is a hash (anything else is the scrambled form or empty).
bool IsPasswordHash(const QString& stored);

enum class PasswordMatch { No, Yes, YesScrambled };
// Compares a typed password with a stored value, letter case counting. An empty stored value
// matches nothing: the account has no password yet.
PasswordMatch CheckPassword(const QString& stored, const QString& typed);

// The older reversible form: each 8-bit code moved by one addend on even positions, another on odd.
QString ScramblePassword(const QString& text);
QString UnscramblePassword(const QString& text);

} // namespace norv::app
