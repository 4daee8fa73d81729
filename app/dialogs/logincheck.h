#pragma once
// The login's decision, apart from its window: a user's name and password against the users table
// (or the service password while the settings dialog is open), with a back-off after failures so
// that passwords cannot be tried quickly one after the other.
#include "app/dialogs/loginpassword.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <functional>

namespace norv::app {

class TUsers;

// Failed attempts per name: the next one is checked only after 1 s, then 2, 4... up to 30 s.
class TLoginBackoff {
public:
    using Clock = std::function<qint64()>; // milliseconds, never going back
    explicit TLoginBackoff(Clock clock = {});

    qint64 Remaining(const QString& who) const;
    void Failed(const QString& who);
    void Succeeded(const QString& who);

private:
    struct Entry {
        int failures = 0;
        qint64 until = 0;
    };
    Clock clock_;
    QHash<QString, Entry> entries_;
};

// The process's back-off, shared by every login window.
TLoginBackoff& LoginBackoff();

enum class LoginVerdict {
    Accepted,
    Refused,
    Expired,    // brand 1: the account's date has passed
    Wait,       // too soon after a failure: not checked
    NoPassword, // the account has no password yet: the typed one may become its own
};

struct LoginOutcome {
    LoginVerdict verdict = LoginVerdict::Refused;
    int user = 0;       // the user's key when accepted or expired
    qint64 waitMs = 0;  // with Wait
};

class TLoginCheck {
public:
    // The name is compared in capitals, the password exactly. A password in the older scrambled
    // form is replaced by its hash once it matched.
    LoginOutcome User(TUsers& users, const QString& name, const QString& typed);
    LoginOutcome Service(const QString& typed);

    std::function<QDate()> Today = [] { return QDate::currentDate(); };
    // Compares a stored password with a typed one (CheckPassword unless replaced).
    std::function<PasswordMatch(const QString& stored, const QString& typed)> Verify;
    TLoginBackoff* Backoff = &LoginBackoff();
};

} // namespace norv::app
