/*
 * Decides whether a typed login is accepted. Both checks first ask the back-off how long the name
 * must still wait, then compare the password and report the result to the back-off, which doubles
 * the wait at each failure and forgets the name at a success. Entries live in memory only.
 */
#include "app/dialogs/logincheck.h"

#include "app/core/define.h"
#include "app/dialogs/loginpassword.h"
#include "app/dialogs/loginusers.h"

#include <QElapsedTimer>
#include <algorithm>

namespace norv::app {

namespace {
constexpr qint64 kFirstDelayMs = 1000;
constexpr qint64 kLongestDelayMs = 30000;
// Typed names are put in capitals before they reach the back-off, so no user name can collide with
// this lower-case key.
const QString kServiceKey = QStringLiteral("\x01service");

qint64 steadyMs()
{
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.elapsed();
}
} // namespace

TLoginBackoff::TLoginBackoff(Clock clock) : clock_(clock ? std::move(clock) : Clock(steadyMs)) {}

qint64 TLoginBackoff::Remaining(const QString& who) const
{
    const auto it = entries_.constFind(who);
    return it == entries_.cend() ? 0 : std::max<qint64>(0, it->until - clock_());
}

void TLoginBackoff::Failed(const QString& who)
{
    Entry& e = entries_[who];
    // The cap at 16 keeps the shift below bounded. Waits run 1000, 2000, 4000, 8000, 16000 ms; the
    // sixth failure would give 32000 and is held at 30000.
    e.failures = std::min(e.failures + 1, 16);
    e.until = clock_() + std::min(kLongestDelayMs, kFirstDelayMs << (e.failures - 1));
}

void TLoginBackoff::Succeeded(const QString& who) { entries_.remove(who); }

TLoginBackoff& LoginBackoff()
{
    static TLoginBackoff backoff;
    return backoff;
}

LoginOutcome TLoginCheck::User(TUsers& users, const QString& typedName, const QString& typed)
{
    const QString name = typedName.trimmed().toUpper();
    if (const qint64 wait = Backoff->Remaining(name); wait > 0)
        return {LoginVerdict::Wait, 0, wait};
    const auto row = users.Find(name);
    if (!row) {
        // A new practice has no users: its administrator chooses a password at the first login.
        if (name == kAdminName && users.Empty())
            return {LoginVerdict::NoPassword};
        // An unknown name is slowed like a wrong password.
        Backoff->Failed(name);
        return {LoginVerdict::Refused};
    }
    if (row->password.isEmpty())
        return {LoginVerdict::NoPassword, row->key};
    const PasswordMatch match = Verify ? Verify(row->password, typed) : CheckPassword(row->password, typed);
    if (match == PasswordMatch::No) {
        Backoff->Failed(name);
        return {LoginVerdict::Refused};
    }
    Backoff->Succeeded(name);
    // Only here are the typed text and its match both known, so the scrambled value is replaced
    // now.
    if (match == PasswordMatch::YesScrambled)
        users.SetPassword(row->key, typed);
    // Tested after the password, and strictly: an account whose date is today still gets in.
    if (BrandId == kBrandExpiringUsers && row->expire.isValid() && row->expire < Today())
        return {LoginVerdict::Expired, row->key};
    return {LoginVerdict::Accepted, row->key};
}

LoginOutcome TLoginCheck::Service(const QString& typed)
{
    if (const qint64 wait = Backoff->Remaining(kServiceKey); wait > 0)
        return {LoginVerdict::Wait, 0, wait};
    if (!CheckServicePassword(typed)) {
        Backoff->Failed(kServiceKey);
        return {LoginVerdict::Refused};
    }
    Backoff->Succeeded(kServiceKey);
    return {LoginVerdict::Accepted};
}

} // namespace norv::app
